// A movie's dictionary: every character tag and special tag, the header, and
// the bookkeeping that writes each tag once, characters before their first use.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "runtime/baseobj.h"
#include "runtime/bitstream.h"
#include "runtime/lists.h"
#include "swf/records.h"

namespace quintra {

class Tag;

// Export routines nest at most this deep whatever the user answers: beyond it
// the call stack itself would be at risk.
constexpr int32_t kHardMaxRecursion = 1000;

class Dict : public BaseObj {
 public:
  ObjList* ChrList = nullptr;  // character tags, in the order read
  ObjList* SpeList = nullptr;  // special tags, in the order read
  SwfHeader* Header = nullptr;
  int32_t Depth = 0;           // nesting of the export routines now running
  int32_t MaxRecursion = 50;
  // Index (1-based) of the first character not yet swept by
  // ExportPrecedingChrsTo during the current export.
  int32_t SweepMark = 1;

  void Init() override;
  void Clear() override;
  void Done() override;

  Tag* ChrTag(int32_t n) const;
  Tag* SpeTag(int32_t n) const;

  // Takes ownership. Critical errors for nil, a non-tag and ChrID 0xFFFF.
  void AddChrTag(Tag* tag);
  void AddSpeTag(Tag* tag);

  Tag* FindChrTag(const Tag* chr);
  uint16_t GetChrID(const Tag* chr);
  Tag* GetChr(uint16_t id);
  Tag* FindSpeTag(uint16_t code) const;
  Tag* FindRelatedTag(uint16_t code, const Tag* chr) const;

  void ResetExportMarks();
  void ExportVirtualTagTo(Tag* chr, SwfStream& s);
  void ExportSpecialTagTo(uint16_t code, SwfStream& s, bool warn);
  void ExportSpecialTagsTo(uint16_t code, SwfStream& s);
  void ExportRelatedTagTo(uint16_t code, Tag* chr, SwfStream& s);
  void ExportRelatedPreTagTo(uint16_t code, Tag* chr, SwfStream& s, bool warn);
  // Writes, in list order, every character before `chr` in the character list
  // that the current export has not swept yet (for characters whose bodies are
  // kept raw and may refer to any earlier character). Each character is swept
  // at most once per export.
  void ExportPrecedingChrsTo(Tag* chr, SwfStream& s);

  void ResolveRelatedTags();
  std::string GetBkgColorText() const;
  std::string GetExportNames(const Tag* chrTag) const;

  // 1-based position of a character tag in ChrList, 0 when it is not there.
  int32_t ChrIndexOf(const Tag* tag);
  // Rebuilds the lookup index; needed only after ChrList was changed other than
  // through AddChrTag, or after a character's ChrID was changed.
  void RebuildIndex();

 private:
  // Lookup index over ChrList items 1..indexed_: first tag per ChrID, first tag
  // per Chr, and each tag's position.
  std::unordered_map<uint16_t, Tag*> byId_;
  std::unordered_map<const Tag*, Tag*> byChr_;
  std::unordered_map<const Tag*, int32_t> position_;
  int32_t indexed_ = 0;
  void IndexNew();
  void IndexOne(Tag* tag, int32_t pos);
  bool IndexStale(const Tag* hit) const;
};

// Keeps a dictionary's export depth for the lifetime of one export routine, and
// asks (or stops) when it runs too deep.
class ExportDepthGuard {
 public:
  explicit ExportDepthGuard(Dict& dict);
  ~ExportDepthGuard() { --dict_.Depth; }
  ExportDepthGuard(const ExportDepthGuard&) = delete;
  ExportDepthGuard& operator=(const ExportDepthGuard&) = delete;

 private:
  Dict& dict_;
};

}  // namespace quintra
