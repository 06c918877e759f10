/*
 * Builds one tab-separated line for a character: its ID and tag name, its bounds when its kind has
 * an extent and "-" otherwise, then the distinct IDs of the characters it uses, or "-" for none.
 */
#include "swf/chars/char_line.h"

#include <algorithm>
#include <vector>

#include "swf/core/tag.h"
#include "swf/core/tag_names.h"
#include "swf/core/tag_table.h"

namespace quintra {

std::string CharLine(Tag& chr) {
  std::string line = std::to_string(chr.ChrID) + "\t" + GetTagName(chr.Code) + "\t";
  if (ChrFactsOf(chr.Code).HasExtent) {
    auto r = MakeObj<SwfRect>(nullptr);
    chr.GetBounds(*r);
    line += std::to_string(r->Xmin) + " " + std::to_string(r->Ymin) + " " + std::to_string(r->Xmax) + " " +
            std::to_string(r->Ymax);
  } else {
    line += "-";
  }
  line += "\t";
  chr.CollectUsedChrIDs();
  std::vector<uint16_t> used(chr.UsedChrIDs->Items, chr.UsedChrIDs->Items + chr.UsedChrIDs->Count);
  std::sort(used.begin(), used.end());
  // Sorting and then erasing adjacent repeats leaves each used ID once, in ascending order: 7 3 7
  // gives 3 7.
  used.erase(std::unique(used.begin(), used.end()), used.end());
  if (used.empty()) return line + "-";
  for (size_t i = 0; i < used.size(); ++i) line += (i ? " " : "") + std::to_string(used[i]);
  return line;
}

}  // namespace quintra
