// Reads a written movie record by record, on its own, and lists every
// reference to a character that no earlier record defined (placements and
// removals, sound starts, video frames, export names, a character's special
// tags and a button's sounds), and every character defined twice. Builders
// must leave both lists empty. References inside a character's own records
// are checked through the model by ModelReferences.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "swf/core/tag_codes.h"
#include "swf/core/tag_table.h"

namespace quintra::test {

class DefinitionOrder {
 public:
  std::vector<std::string> Problems;

  // `file` is a whole uncompressed movie file.
  void CheckFile(const std::vector<uint8_t>& file) {
    if (file.size() < 9 || file[0] != 'F') {
      Problems.push_back("not an uncompressed movie");
      return;
    }
    const int nbits = file[8] >> 3;
    const size_t rectBytes = (5 + 4 * static_cast<size_t>(nbits) + 7) / 8;
    CheckRecords(file, 8 + rectBytes + 4, file.size(), 0);
  }

 private:
  std::set<uint16_t> defined_;

  static uint16_t Word(const std::vector<uint8_t>& b, size_t at) {
    return at + 1 < b.size() ? static_cast<uint16_t>(b[at] | (b[at + 1] << 8)) : 0xFFFF;
  }

  void Use(uint16_t id, const std::string& where) {
    if (id != 0xFFFF && !defined_.count(id))
      Problems.push_back(where + " uses character " + std::to_string(id) + " before it is defined");
  }

  // The four transition sounds, each an ID and, unless 0, its sound info.
  void ButtonSounds(const std::vector<uint8_t>& b, size_t p, size_t end, const std::string& where) {
    for (int slot = 0; slot < 4 && p + 2 <= end; ++slot) {
      const uint16_t id = Word(b, p);
      p += 2;
      if (id == 0) continue;
      Use(id, where);
      if (p >= end) return;
      const uint8_t flags = b[p++];
      if (flags & 0x01) p += 4;
      if (flags & 0x02) p += 4;
      if (flags & 0x04) p += 2;
      if (flags & 0x08) {
        if (p >= end) return;
        p += 1 + 8 * static_cast<size_t>(b[p]);
      }
    }
  }

  void CheckRecords(const std::vector<uint8_t>& b, size_t at, size_t end, int nesting) {
    while (at + 2 <= end) {
      const uint16_t head = Word(b, at);
      const auto code = static_cast<TagCode>(head >> 6);
      size_t length = head & 0x3F;
      at += 2;
      if (length == 0x3F) {
        if (at + 4 > end) break;
        length = static_cast<size_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) |
                 (static_cast<size_t>(b[at + 3]) << 24);
        at += 4;
      }
      if (at + length > end) {
        Problems.push_back("record runs past its end");
        return;
      }
      const std::string where = "record " + std::to_string(static_cast<int>(code));
      switch (code) {
        case TagCode::PlaceObject:
        case TagCode::RemoveObject:
          Use(Word(b, at), where);
          break;
        case TagCode::PlaceObject2:
          if (length > 0 && (b[at] & 0x02)) Use(Word(b, at + 3), where);
          break;
        case TagCode::StartSound:
        case TagCode::VideoFrame:
          Use(Word(b, at), where);
          break;
        case TagCode::DefineButtonSound:
          Use(Word(b, at), where);
          ButtonSounds(b, at + 2, at + length, where);
          break;
        case TagCode::ExportAssets: {
          const uint16_t count = Word(b, at);
          size_t p = at + 2;
          for (uint16_t i = 0; i < count && p + 2 <= at + length; ++i) {
            Use(Word(b, p), where);
            p += 2;
            while (p < at + length && b[p] != 0) ++p;
            ++p;
          }
          break;
        }
        default:
          if (length >= 2 && FilingOf(code) == TagFiling::Related) Use(Word(b, at), where);
          if (length >= 2 && FilingOf(code) == TagFiling::Character) {
            const uint16_t id = Word(b, at);
            if (code == TagCode::DefineSprite && nesting == 0 && length >= 4)
              CheckRecords(b, at + 4, at + length, nesting + 1);
            if (!defined_.insert(id).second) Problems.push_back("character " + std::to_string(id) + " defined twice");
          }
          break;
      }
      at += length;
      if (code == TagCode::End && nesting > 0) return;
    }
  }
};

// The problems DefinitionOrder finds in a whole uncompressed movie file.
inline std::vector<std::string> OrderProblems(const std::vector<uint8_t>& file) {
  DefinitionOrder order;
  order.CheckFile(file);
  return order.Problems;
}

}  // namespace quintra::test
