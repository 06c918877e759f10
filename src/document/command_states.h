// Which of the document window's commands are enabled, from what the window
// has selected and what its movie holds. The window computes this whenever
// the program is idle and only applies it to its actions.
#pragma once

#include <cstdint>
#include <optional>

namespace quintra {

class BaseObj;
class SheetRowLists;

struct CommandInput {
  // The view selection's objects.
  BaseObj* ScriptObject = nullptr;
  BaseObj* SaveObject = nullptr;
  BaseObj* SelectedRow = nullptr;
  bool ScriptShown = false;    // the script pane holds lines
  bool SpecialView = false;    // the window shows a special view of a symbol
  bool SymbolBuilder = false;  // a symbol can be built into a movie
  bool SymbolSaver = false;    // a symbol can be saved as a movie
  bool ValueSelected = false;  // a property with a value is selected
  int32_t TimelineLayers = 0;
  // Set while the Actionscripts sheet's menu is up: its row is a button's.
  std::optional<bool> ScriptMenuRowIsButton;
};

struct CommandStates {
  bool ScriptText = false;  // Copy and Save Actionscript (as Text)
  bool OpenSelectedNew = false;
  bool OpenSelectedNewSpecial = false;
  // The Actionscripts menu's Open in New Window Special: for buttons only.
  bool OpenSpecialFromScriptMenu = false;
  bool TraceSelected = false;
  bool CopyName = false;  // of an instance name or a frame label
  bool SaveSelected = false;
  bool CopyValue = false;
  bool TimelineOptions = false;  // Colorize Animations, Colorize Symbol Types, View/Hide Legend
  bool HexView = false;
};

CommandStates CommandStatesOf(const CommandInput& in);

// The main window's Save Swf Data as Text for this window: a sheet the text
// report writes has a row (frames alone give it nothing to write).
bool OffersTextReport(const SheetRowLists& rows);

}  // namespace quintra
