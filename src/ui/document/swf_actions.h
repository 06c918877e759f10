// The document window's commands as actions, shared by the window that makes
// them and the parts that read or set their marks (the sheet panel reads the
// list options and the library filters).
#pragma once

#include <array>

#include "document/sheet_columns.h"

class QAction;

namespace quintra {

// Each keeps its object name ("ActionShowMC" for the first library filter,
// "ActionPcode", ...): the member name is that name without "Action".
struct SwfActions {
  QAction* LoadOptions = nullptr;
  QAction* SaveOptions = nullptr;
  // ActionShowMC, ActionShowBut, ... ActionShowVid, by filter.
  std::array<QAction*, kLibraryFilterCount> LibraryFilter{};
  QAction* ShowUnmodFrames = nullptr;
  QAction* ShowUnmodLayers = nullptr;
  QAction* ShowLong = nullptr;
  QAction* WordWrap = nullptr;
  QAction* Colorize = nullptr;
  QAction* ChangeFont = nullptr;
  QAction* Pcode = nullptr;
  QAction* F5Mode = nullptr;
  QAction* EnaActs = nullptr;
  QAction* StopActs = nullptr;
  QAction* BkgColor = nullptr;
  QAction* MovieInfo = nullptr;
  QAction* CopyText = nullptr;
  QAction* SaveText = nullptr;
  QAction* OpenSelectedNew = nullptr;
  QAction* OpenSelectedNewSpecial = nullptr;
  QAction* SaveSelected = nullptr;
  QAction* HexView = nullptr;
  QAction* TraceSelected = nullptr;
  QAction* CopyInsNam = nullptr;
  QAction* CopyFrLab = nullptr;
  QAction* CopyValue = nullptr;
  QAction* ColAni = nullptr;
  QAction* ColSymTyp = nullptr;
  QAction* Legend = nullptr;
};

}  // namespace quintra
