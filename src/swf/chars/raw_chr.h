// Characters whose payload the model never decodes: the identifier, then the
// rest of the body kept as read and written back unchanged; and the rule by
// which a record writes the identifier of a character it refers to.
#pragma once

#include <cstdint>

#include "swf/core/tag.h"

namespace quintra {

// `Body` holds the bytes after the identifier; `ChrID` is the identifier.
class RawChrTag : public GenericTag {
 public:
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

// The identifier to write for a reference to `chr` kept with `keptId`: the
// character's identifier in `dict`; when it is not there, `keptId`, with the
// warning `recovering` (type, operation, ":recovering ...") unless the
// reference named no character at all.
uint16_t RefChrID(CharacterDict* dict, const Tag* chr, uint16_t keptId, const char* recovering);

// Whether RefChrID would warn for this reference.
bool RefChrIDRecovers(CharacterDict* dict, const Tag* chr, uint16_t keptId);

// The character `id` names in `dict`; none for a missing dictionary or ID.
Tag* ResolveChr(CharacterDict* dict, uint16_t id);

// Links a reference that found no character when it was read.
void RelinkChr(CharacterDict* dict, Tag*& chr, uint16_t id);

}  // namespace quintra
