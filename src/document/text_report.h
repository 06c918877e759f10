// "Save Swf Data as Text": one plain-text report of a whole movie: its facts,
// every script decompiled under a heading that says where it lives, and the
// tables of frame labels, instance names, library and special tags. Built
// from the rows a document window's sheets collected; changes nothing.
//
// Lines end with CR LF, table fields are separated by one tab, and the text
// is the movie's own bytes. The report is written section by section into a
// file beside the chosen name, which takes that name only once it is whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decompiler/print_options.h"
#include "document/sheet_rows.h"

namespace quintra {

class BaseObj;
class ExtractionSelection;
class Flash;
class ObjList;
class ScriptItem;
class Tag;

using ReportLines = std::vector<std::string>;

// Everything a report is made of. Row lists may be null (no rows).
struct ReportInput {
  std::string Title;                             // the application title
  Flash* Movie = nullptr;
  const ExtractionSelection* Selection = nullptr;  // the window's own
  PrintOptions Print;                              // how its scripts are written
  ObjList* Scripts = nullptr;
  ObjList* FrameLabels = nullptr;
  ObjList* InstanceNames = nullptr;
  ObjList* Library = nullptr;
  ObjList* SpecialTags = nullptr;
};

// The sheets whose rows the report writes.
constexpr Sheet kReportSheets[] = {Sheet::ActionScripts, Sheet::FrameLabels, Sheet::InstanceNames, Sheet::Library,
                                   Sheet::SpecialTags};

// The input of a window's report: its movie and selection, how it writes
// scripts, and the rows of the five sheets the report reads, collected into
// `rows` unless they were.
ReportInput MakeReportInput(const std::string& title, Flash* flash, const ExtractionSelection* selection,
                            const PrintOptions& print, SheetRowLists& rows);

constexpr char kReportSeparator[] =
    "----------------------------------------------------------------------";

// The thirteen header lines (fewer when building one failed).
ReportLines ReportHeaderLines(const ReportInput& in);
// Where a script row lives, as its heading says it, and the object whose
// scripts are decompiled under it (nil when the row names none).
std::string ScriptHeading(const ScriptItem& row);
BaseObj* ScriptObjectOf(const ScriptItem& row, Flash* flash);
// One script section: separator, heading, separator, the decompiled text,
// and "!!!ERROR" after what was printed when decompiling failed.
ReportLines ScriptSectionLines(const ReportInput& in, const ScriptItem& row);

// Each table: nothing for no rows, else separator, title, separator and one
// line per row. A row that cannot be written drops the rest of the table.
void WriteFrameLabelsText(ObjList* rows, ReportLines& lines);
void WriteInstanceNamesText(ObjList* rows, ReportLines& lines);
void WriteLibraryText(ObjList* rows, ReportLines& lines);
void WriteSpecialTagsText(ObjList* rows, ReportLines& lines);

// The place of a row: "Frame 3" on the main timeline, the sprite's caption,
// " Frame " and the number in a sprite.
std::string RowPlaceText(Tag* owner, int32_t frame);

// Writes the report to `path` under the busy caption "Saving Swf Data...".
// The file replaces an existing one only when it was written whole; a
// failure to create or write it raises std::runtime_error naming the file.
void WriteSwfDataAsText(const std::string& path, const ReportInput& in);

}  // namespace quintra
