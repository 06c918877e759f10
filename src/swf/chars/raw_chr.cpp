/*
 * Raw characters read their 2-byte identifier and pass the rest of the body to GenericTag; the
 * helpers turn a kept character reference into the ID to write, or back into its tag.
 */
#include "swf/chars/raw_chr.h"

#include "runtime/errors.h"

namespace quintra {

void RawChrTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  ChrID = s.ReadWord();
  GenericTag::ImportBodyFrom(s, length - 2);
}

void RawChrTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(ChrID);
  GenericTag::ExportBodyTo(s);
}

uint16_t RefChrID(CharacterDict* dict, const Tag* chr, uint16_t keptId, const char* recovering) {
  const uint16_t id = dict ? dict->GetChrID(chr) : kNoChrID;
  // Example: a chr missing from dict with keptId 7 writes 7 and warns; with keptId kNoChrID it
  // writes kNoChrID without a warning.
  if (id != kNoChrID || keptId == kNoChrID) return id;
  Warning(recovering);
  return keptId;
}

bool RefChrIDRecovers(CharacterDict* dict, const Tag* chr, uint16_t keptId) {
  return keptId != kNoChrID && (dict ? dict->GetChrID(chr) : kNoChrID) == kNoChrID;
}

Tag* ResolveChr(CharacterDict* dict, uint16_t id) { return dict ? dict->GetChr(id) : nullptr; }

void RelinkChr(CharacterDict* dict, Tag*& chr, uint16_t id) {
  if (!chr) chr = ResolveChr(dict, id);
}

}  // namespace quintra
