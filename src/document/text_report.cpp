#include "document/text_report.h"

#include <cstdio>
#include <stdexcept>

#include "builders/extraction_selection.h"
#include "decompiler/decompile.h"
#include "decompiler/text/mytext.h"
#include "document/sheet_rows.h"
#include "runtime/atomic_file.h"
#include "runtime/errors.h"
#include "runtime/lists.h"
#include "runtime/numtext.h"
#include "swf/movie/sprite.h"
#include "swf/core/records.h"
#include "swf/core/tag.h"
#include "swf/core/tag_codes.h"
#include "swf/core/tag_names.h"
#include "swf/display/placements.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"

namespace quintra {

namespace {

constexpr char kTab = '\t';
// Appended after every line, the last one included.
constexpr char kLineEnd[] = "\r\n";

// A header line that cannot be made ends the header.
struct HeaderGap {};

// A null pointer throws HeaderGap, which ReportHeaderLines swallows, so the header keeps the lines
// made so far; with no dictionary header, only title, selection name and details remain.
template <class T>
T* Need(T* p) {
  if (!p) throw HeaderGap{};
  return p;
}

// 20 twips make a pixel, so 11000 twips print as 550.
std::string Pixels(double twips) { return FloatToDotStr(twips / 20.0); }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Nil unless the owner is a DefineSprite, so the cast below only ever sees sprite tags.
DefineSpriteTag* SpriteOf(Tag* owner) {
  return owner && owner->Code == TagCode::DefineSprite ? static_cast<DefineSpriteTag*>(owner) : nullptr;
}

// Runs a table writer; a row that fails drops the rest of the table only.
template <class Row, class Line>
void WriteTable(ObjList* rows, const char* title, ReportLines& lines, Line&& lineOf) {
  // A null or empty list adds nothing, not even the separator and title.
  if (!rows || rows->Count == 0) return;
  lines.push_back(kReportSeparator);
  lines.push_back(title);
  lines.push_back(kReportSeparator);
  try {
    // Rows are 1-based; a row that is not of type Row ends the table.
    for (int32_t i = 1; i <= rows->Count; ++i) {
      Row* row = rows->Get<Row>(i);
      if (!row) break;
      lines.push_back(lineOf(*row));
    }
  } catch (const std::exception&) {
    // The lines made so far stay; no report is written out of memory.
    if (!IsDamage(std::current_exception())) throw;
  }
}

}  // namespace

ReportInput MakeReportInput(const std::string& title, Flash* flash, const ExtractionSelection* selection,
                            const PrintOptions& print, SheetRowLists& rows) {
  ReportInput in;
  in.Title = title;
  in.Movie = flash;
  in.Selection = selection;
  in.Print = print;
  // Collect skips sheets already built for this movie, so an earlier window build is reused; the
  // lists stay owned by `rows`.
  for (Sheet sheet : kReportSheets) rows.Collect(sheet, flash);
  in.Scripts = rows.List(Sheet::ActionScripts);
  in.FrameLabels = rows.List(Sheet::FrameLabels);
  in.InstanceNames = rows.List(Sheet::InstanceNames);
  in.Library = rows.List(Sheet::Library);
  in.SpecialTags = rows.List(Sheet::SpecialTags);
  return in;
}

// Main timeline gives "Frame 3"; a sprite owner gives its caption followed by " Frame 3".
std::string RowPlaceText(Tag* owner, int32_t frame) {
  if (owner) return GetSymbolCaption(owner) + " Frame " + std::to_string(frame);
  return "Frame " + std::to_string(frame);
}

ReportLines ReportHeaderLines(const ReportInput& in) {
  ReportLines lines;
  try {
    lines.push_back(in.Title);
    lines.push_back(Need(in.Selection)->GetName());
    lines.push_back(in.Selection->Details(false));
    Flash* flash = Need(in.Movie);
    // The dictionary and its header are both required; either missing leaves three lines after the
    // title fails nothing.
    SwfHeader* header = Need(Need(flash->DictObj)->Header);
    const SwfRect& r = *Need(header->FrameSize);
    lines.push_back("SWF version : " + std::to_string(header->Version));
    lines.push_back(std::string("Compressed  : ") + (flash->WasCompressed ? "Yes" : "No"));
    // The cast makes the subtraction happen in double, so extreme coordinates cannot overflow an
    // int; Xmin 0, Xmax 11000 prints 550.
    lines.push_back("Width       : " + Pixels(static_cast<double>(r.Xmax) - r.Xmin));
    lines.push_back("Height      : " + Pixels(static_cast<double>(r.Ymax) - r.Ymin));
    // The SWF frame rate is 8.8 fixed point: 6144 / 256 prints 24.
    lines.push_back("Frame rate  : " + FloatToDotStr(header->FrameRate / 256.0));
    lines.push_back("Frame count : " + std::to_string(Need(flash->MovieObj)->Count));
    auto* bkg = static_cast<SetBkgColorTag*>(flash->DictObj->FindSpeTag(TagCode::SetBackgroundColor));
    if (bkg && bkg->Color) {
      char rgb[8];
      // Eight bytes hold six hex digits and the terminator.
      std::snprintf(rgb, sizeof rgb, "%02X%02X%02X", bkg->Color->R, bkg->Color->G, bkg->Color->B);
      lines.push_back(std::string("Background color   : #") + rgb);
    } else {
      lines.push_back("Background color   : unknown");
    }
    lines.push_back("Bounding rectangle : (" + Pixels(r.Xmin) + "," + Pixels(r.Ymin) + ") (" + Pixels(r.Xmax) + "," +
                    Pixels(r.Ymax) + ")");
    // The midpoint in pixels is (min + max) / 2 / 20; Xmin 0, Xmax 11000 gives 275.
    lines.push_back("Center             : (" + FloatToDotStr((static_cast<double>(r.Xmin) + r.Xmax) / 40.0) + "," +
                    FloatToDotStr((static_cast<double>(r.Ymin) + r.Ymax) / 40.0) + ")");
    // The blank line closes a complete header of thirteen lines.
    lines.push_back("");
  } catch (const HeaderGap&) {
  } catch (const std::exception&) {
    if (!IsDamage(std::current_exception())) throw;
  }
  return lines;
}

std::string ScriptHeading(const ScriptItem& row) {
  switch (row.Kind) {
    case kScriptFrame:
      return RowPlaceText(row.Owner, row.Frame);
    case kScriptClip: {
      // Gives e.g. Instance of <caption> "name" in Frame 3; the quoted name only when the
      // PlaceObject2 carries one.
      std::string text = "Instance of " + (row.Chr ? GetSymbolCaption(row.Chr) : std::string("?"));
      if (row.PlaceTag && row.PlaceTag->Code == TagCode::PlaceObject2) {
        auto* place = static_cast<PlaceObject2Tag*>(row.PlaceTag);
        if (place->Flags & kPlaceHasName) text += " " + Quoted(place->Name);
      }
      return text + " in " + RowPlaceText(row.Owner, row.Frame);
    }
    case kScriptButton:
      return GetSymbolCaption(row.Button);
    default:
      return "?";
  }
}

BaseObj* ScriptObjectOf(const ScriptItem& row, Flash* flash) {
  auto frameOf = [&row](Movie* movie) -> BaseObj* {
    // Frames outside 1 .. Count, or no movie, give nil rather than an out-of-range lookup.
    return movie && row.Frame >= 1 && row.Frame <= movie->Count ? movie->FrameAt(row.Frame) : nullptr;
  };
  switch (row.Kind) {
    case kScriptFrame: {
      if (!row.Owner) return frameOf(flash ? flash->MovieObj : nullptr);
      DefineSpriteTag* sprite = SpriteOf(row.Owner);
      if (!sprite) return nullptr;
      if (BaseObj* frame = frameOf(sprite->Frames)) return frame;
      // A sprite with an InitClip has a row for frame 1 even without any
      // frame (compilers put whole classes there): the sprite itself carries
      // the InitClip's script then.
      return row.Frame == 1 && sprite->HasInitClip() ? sprite : nullptr;
    }
    case kScriptClip: return row.PlaceTag;
    case kScriptButton: return row.Button;
    default: return nullptr;
  }
}

ReportLines ScriptSectionLines(const ReportInput& in, const ScriptItem& row) {
  StringListOutput out;
  out.Lines.push_back(kReportSeparator);
  out.Lines.push_back(ScriptHeading(row));
  out.Lines.push_back(kReportSeparator);
  try {
    BaseObj* object = ScriptObjectOf(row, in.Movie);
    Dict* dict = in.Movie ? in.Movie->DictObj : nullptr;
    if (!object) throw std::runtime_error("no script object");
    DecompileObjTo(object, &out, in.Print, dict);
  } catch (const std::exception&) {
    if (!IsDamage(std::current_exception())) throw;
    // Text printed before the failure stays above the marker.
    out.Lines.push_back("!!!ERROR");
  }
  return std::move(out.Lines);
}

void WriteFrameLabelsText(ObjList* rows, ReportLines& lines) {
  WriteTable<FrameLabelItem>(rows, "Frame Labels", lines, [](FrameLabelItem& row) {
    // An anchor label gets "#" before its quoted label, then a tab and the place.
    return (row.IsAnchor ? "#" : "") + Quoted(row.Label) + kTab + RowPlaceText(row.Owner, row.Frame);
  });
}

void WriteInstanceNamesText(ObjList* rows, ReportLines& lines) {
  WriteTable<InstanceNameItem>(rows, "Instance Names", lines, [](InstanceNameItem& row) {
    return Quoted(row.Name) + kTab + RowPlaceText(row.Owner, row.Frame) + kTab +
           (row.Chr ? GetSymbolCaption(row.Chr) : std::string());
  });
}

void WriteLibraryText(ObjList* rows, ReportLines& lines) {
  WriteTable<LibraryItem>(rows, "Library", lines, [](LibraryItem& row) {
    std::string line = GetSymbolCaption(row.Tag) + kTab;
    if (!row.Uses.empty()) line += "Uses:" + row.Uses + kTab;
    if (!row.UsedBy.empty()) line += "Used by:" + row.UsedBy + kTab;
    return line;
  });
}

void WriteSpecialTagsText(ObjList* rows, ReportLines& lines) {
  WriteTable<SpecialTagItem>(rows, "Special Tags", lines, [](SpecialTagItem& row) {
    // Throwing here, rather than dereferencing, lets WriteTable decide whether the table is cut
    // short.
    if (!row.Tag) throw std::runtime_error("special tag row without a tag");
    std::string place;
    if (row.Owner) place = GetSymbolCaption(row.Owner);
    else if (row.Frame != 0) place = "Timeline";
    if (row.Frame != 0) place += " Frame " + std::to_string(row.Frame);
    return GetTagName(row.Tag->Code) + kTab + place + kTab + GetTagSummary(row.Tag);
  });
}

void WriteSwfDataAsText(const std::string& path, const ReportInput& in) {
  WriteResult result;
  {
    BusyGuard busy("Saving Swf Data...");
    // The callback returns false to abort as soon as a put fails, leaving any existing file
    // untouched.
    result = WriteFileReplacing(path, [&in](const PieceSink& put) {
      auto write = [&put](const ReportLines& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + kLineEnd;
        return put(text.data(), text.size());
      };
      if (!write(ReportHeaderLines(in))) return false;
      const int32_t n = in.Scripts ? in.Scripts->Count : 0;
      for (int32_t i = 1; i <= n; ++i) {
        if (auto* row = in.Scripts->Get<ScriptItem>(i))
          if (!write(ScriptSectionLines(in, *row))) return false;
        // The 64-bit product avoids overflow; script 3 of 4 reports 3 * 90 / 4 = 67.
        SetProgress(static_cast<int>(int64_t{i} * 90 / n));
      }
      SetProgress(95);
      using TableWriter = void (*)(ObjList*, ReportLines&);
      const std::pair<TableWriter, ObjList*> tables[] = {
          {WriteFrameLabelsText, in.FrameLabels},
          {WriteInstanceNamesText, in.InstanceNames},
          {WriteLibraryText, in.Library},
          {WriteSpecialTagsText, in.SpecialTags},
      };
      for (const auto& [writer, rows] : tables) {
        // Each table is preceded by a blank line, which is written even when the table itself is
        // empty.
        ReportLines lines{""};
        writer(rows, lines);
        if (!write(lines)) return false;
      }
      SetProgress(99);
      return true;
    });
  }
  // The busy caption is already closed by its scope when the error is raised.
  if (result != WriteResult::Ok) throw std::runtime_error("File write error: " + path);
}

}  // namespace quintra
