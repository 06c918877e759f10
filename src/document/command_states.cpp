/*
 * Works out every command's enabled state from one snapshot of the window's selection and movie,
 * with no state of its own, and tells whether the text report has anything to write.
 */
#include "document/command_states.h"

#include <algorithm>
#include <iterator>

#include "document/selection.h"
#include "document/sheet_rows.h"
#include "document/text_report.h"
#include "swf/core/tag.h"

namespace quintra {

CommandStates CommandStatesOf(const CommandInput& in) {
  CommandStates s;
  s.ScriptText = in.ScriptObject && in.ScriptShown;
  BaseObj* save = in.SaveObject;
  // Symbols are built only once the symbol builder is there.
  const bool isTag = save && save->ObjID == kTag;
  // A tag's symbol opens only once the symbol builder is there; any other object opens whenever no
  // special view is shown.
  s.OpenSelectedNew = save && !in.SpecialView && (!isTag || in.SymbolBuilder);
  s.OpenSelectedNewSpecial = save && !in.SpecialView && in.SymbolBuilder;
  // With no Actionscripts menu up the optional is empty, so this equals OpenSelectedNewSpecial.
  s.OpenSpecialFromScriptMenu = s.OpenSelectedNewSpecial && in.ScriptMenuRowIsButton.value_or(true);
  s.TraceSelected = s.CopyName = in.SelectedRow != nullptr;
  s.SaveSelected = save && (!isTag || in.SymbolSaver);
  s.CopyValue = in.ValueSelected;
  s.TimelineOptions = in.TimelineLayers > 0;
  Tag* tag = TagOfRow(in.SelectedRow);
  // A row with no tag gives null, which leaves HexView off.
  s.HexView = tag && tag->ObjID == kTag;
  return s;
}

bool OffersTextReport(const SheetRowLists& rows) {
  return std::any_of(std::begin(kReportSheets), std::end(kReportSheets),
                     [&rows](Sheet sheet) { return rows.List(sheet)->Count > 0; });
}

}  // namespace quintra
