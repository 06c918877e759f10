// The document commands of a document window: saving the movie, the
// selection and the script text, opening the selection in a new window,
// copying, tracing, the movie information, the background colour, the script
// font, the hex view, the batch dialogs and the text report, and loading and
// saving the options. They act on the window through its public side (its
// movie, selection, views and sheets); the window's actions and menus run
// them.
#pragma once

#include <functional>
#include <string>

#include "platform/file_dialogs.h"

class QColor;
class QFont;

namespace quintra {

class BaseObj;
class ExtractionSelection;
class Flash;
class SheetPanel;
class Tag;
class TSwfForm;
class ViewSelection;

class SwfCommands {
 public:
  explicit SwfCommands(TSwfForm& window);

  // The movie saved as `fileName`.
  void SaveSwf(const std::string& fileName);
  void ActionSaveSelectedExecute();
  // The part of Save Selected as Swf after its dialog.
  void SaveSelectedAs(const std::string& fileName);
  void ActionOpenSelectedNewExecute(bool special);
  void ActionCopyTextExecute();
  void ActionSaveTextExecute();
  // The part of Save Actionscript after its dialog.
  void SaveScriptText(const std::string& fileName);
  void ActionMovieInfoExecute();
  void ActionBkgColorExecute();
  void ActionChangeFontExecute();
  void ActionHexViewExecute();
  void ActionCopyValueExecute();
  // Copies the selected instance name or frame label.
  void CopyNameOfRow();
  void ActionTraceSelectedExecute();
  // Shows where `row` is used, on the sheet its kind traces to (the
  // alternative one when `alternative`).
  void TraceSelected(BaseObj* row, bool alternative);
  void ShowExtractSymbols();
  void ShowExtractLayers();
  void SaveSwfDataAsText();
  void ActionLoadOptionsExecute();
  void ActionSaveOptionsExecute();
  // Runs a view-option command: the log is shown at the end, also after an
  // ended operation.
  void RunOption(const std::function<void()>& body);

  // The dialog of the script text and the text report (it keeps its folder).
  FileDialog& SaveASDialog() { return saveASDialog_; }

  // The colour the background command offers and the font the font command
  // offers; tests and tools replace them.
  std::function<bool(QColor& color)> ChooseColor;
  std::function<bool(QFont& font)> ChooseFont;
  // The batch dialogs, the text report, the hex view and the preview's
  // background: unset, the program's own dialogs and windows are used; tests
  // and tools put theirs in their place.
  static inline std::function<void(TSwfForm&)> ExtractSymbolsDialog;
  static inline std::function<void(TSwfForm&)> ExtractLayersDialog;
  static inline std::function<void(TSwfForm&)> SwfDataAsTextReport;
  static inline std::function<void(TSwfForm&, Tag*)> HexViewDialog;
  // The preview window's background (six hexadecimal digits, red first).
  static inline std::function<void(const std::string&)> SetPreviewBackground;

 private:
  // The movie is there to work on; otherwise says so and returns false.
  bool RequireMovie();
  // Says so and returns false when `fileName` exists and cannot be written.
  bool RequireWritable(const std::string& fileName);
  // Runs a command that writes files: failures end in a message, and the
  // window stays as it was.
  void RunFileCommand(const std::string& what, const std::function<void()>& body);
  bool BuildSelectionMovie(Flash& movie, ExtractionSelection& selection, bool special);
  bool BuildSpecialSymbol(Flash& movie, ExtractionSelection& selection, Tag* chr);
  // The window's movie, view selection, selection and sheets.
  Flash* Movie() const;
  ViewSelection& View() const;
  ExtractionSelection& Selection() const;
  SheetPanel& Sheets() const;

  TSwfForm& w_;
  FileDialog saveASDialog_;
};

}  // namespace quintra
