// The document window: one movie, opened from a file or built from a
// selection of another window. It owns the movie and everything derived from
// it (its own extraction selection, the timeline model, the sheets' rows and
// the view selection), shows the seven sheets, the script pane and the
// property list, keeps its layout and view options in the section [Swf] of
// qtr30.ini, and runs the document commands.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/property_rows.h"
#include "document/sheet_rows.h"
#include "document/trace.h"
#include "document/view_selection.h"
#include "platform/file_dialogs.h"
#include "runtime/baseobj.h"
#include "runtime/errors.h"
#include "runtime/switch_scope.h"
#include "ui/document/swf_window.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeView;
class QTreeWidget;
class QWidget;
class QColor;
class QString;
class QFont;

namespace quintra {

class Flash;
class IdleWork;
class Layer;
class Tag;
class IniFile;
class FocusEntry;
class ScriptView;
class SheetModel;
class TtlForm;
class ttimelineinfo;

// The window's tab of a sheet, and the sheet a tab shows. The tabs are the
// Timeline, Frames (which shows the Layers list too), Library, Instance
// names, Frame Labels, Actionscripts and Special Tags; none outside them.
int TabOf(Sheet sheet);
std::optional<Sheet> SheetOfTab(int tab);

// Character tag codes whose special form opens as a view of its own, and
// those that Save Selected as Swf writes in the special form (the taken-apart
// symbols); both from the tag table's symbol form.
bool OpensAsSpecialView(uint16_t tagCode);
bool SavesInSpecialForm(uint16_t tagCode);

// Builds a symbol's movie into `target` (mode 1 normal, 2 special form), and
// saves a symbol as a movie, scripts kept. Both run the symbol builder; a
// tool or test may put its own in their place. Unset, the symbol commands
// stay disabled.
using SymbolMovieBuilder = std::function<void(Flash& target, Tag* tag, int mode)>;
using SymbolMovieSaver = std::function<void(Tag* tag, const std::string& fileName, int mode)>;
extern SymbolMovieBuilder BuildSymbolMovie;
extern SymbolMovieSaver SaveSymbolMovie;

// The window's commands. Each keeps its object name ("ActionShowMC" for the
// first library filter, "ActionPcode", ...): the member name is that name
// without "Action".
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

// The timeline's selection rectangle as the pane reports it: frames X to X2,
// layer rows Y to Y2, either way round; all 0 before anything was chosen.
struct TimelineRect {
  int32_t X = 0, Y = 0, X2 = 0, Y2 = 0;
};

// The window's pop-up menus, with their object names.
struct SwfPopupMenus {
  QMenu* Frames = nullptr;         // PopupMenuFrames
  QMenu* Layers = nullptr;         // PopupMenuLayers
  QMenu* Timeline = nullptr;       // PopupMenuTimeline
  QMenu* Library = nullptr;        // PopupMenuLib
  QMenu* Scripts = nullptr;        // PopupMenuAS
  QMenu* InstanceNames = nullptr;  // PopupMenuInsNam
  QMenu* FrameLabels = nullptr;    // PopupMenuFrLab
  QMenu* SpecialTags = nullptr;    // PopupMenuSpeTag
  QMenu* ScriptPane = nullptr;     // PopupMenuRichEdit
  QMenu* Properties = nullptr;     // PopupMenuInfo
};

class TSwfForm : public SwfWindow {
 public:
  explicit TSwfForm(QWidget* parent = nullptr);
  ~TSwfForm() override;

  // ---- the main window's side ----
  bool LoadSwf(const std::string& fileName) override;
  void OpenFlash(Flash* flash) override;
  void SaveSwf(const std::string& fileName) override;
  void SaveSwfDataAsText() override;
  void ShowExtractSymbols() override;
  void ShowExtractLayers() override;
  bool HasReportRows() const override;
  int LibraryRowCount() const override;
  int TimelineLayerCount() const override;
  void ReleaseTimelineMouse() override;
  void RefreshSelection(int mask) override { UpdateSelection(mask); }
  void SaveOptionsAsDefault() override { ActionSaveOptionsExecute(); }
  void LoadDefaultOptions() override;
  std::vector<QMenu*> MergedMenus() const override;
  QSize InitialSize() const override { return initialSize_; }
  void Activated() override;
  Flash* Movie() const override { return flash_; }
  // The answers this movie's load gave (a movie built from another window's
  // selection holds that window's).
  const AnswerBook& Answers() const { return answers_; }

  // ---- the window's own parts ----
  ViewSelection& View() { return *view_; }
  ttimelineinfo& Timeline() { return *timeline_; }
  QTabWidget* Tabs() const { return tabs_; }
  ScriptView* ScriptPane() const { return script_; }
  TtlForm* TimelinePane() const { return tlForm1_; }
  QLabel* InfoCaption() const { return infoCap_; }
  QLabel* InfoImage() const { return infoImage_; }
  QTreeWidget* InfoList() const { return infoList_; }
  // A sheet's list view; nil for the Timeline. The property list, which
  // shows no sheet, is InfoList().
  QTreeView* ListView(Sheet sheet) const { return HasRows(sheet) ? sheetLists_[Slot(sheet)].View : nullptr; }
  QLineEdit* InstanceEdit() const { return instanceEdit_; }
  QLineEdit* FrameLabelsEdit() const { return frameLabelsEdit_; }
  QToolBar* ToolBar() const { return toolBar_; }
  QToolBar* LibraryToolBar() const { return libraryToolBar_; }
  QMenu* UtilityMenu() const { return utilityMenu_; }
  QMenu* OptionsMenu() const { return optionsMenu_; }
  const SwfActions& Actions() const { return actions_; }
  const SwfPopupMenus& PopupMenus() const { return popups_; }
  FileDialog& SaveASDialog() { return saveASDialog_; }
  int SavedWindowState() const { return savedState_; }
  // Column widths as last read or shown.
  int ColumnWidth(Sheet sheet, int column) const;
  void SetColumnWidth(Sheet sheet, int column, int width);
  QSplitter* BottomSplitter() const { return bottomSplit_; }
  QSplitter* MainSplitter() const { return mainSplit_; }
  QSplitter* FramesSplitter() const { return framesSplit_; }
  SheetRowLists& Rows() { return rows_; }
  // The model behind a sheet's list; nil for the Timeline.
  SheetModel* ListModel(Sheet sheet) const { return HasRows(sheet) ? models_[Slot(sheet)] : nullptr; }
  // The row selected in a sheet's list, and selecting one there as a click
  // does, the list taking the focus unless `takeFocus` is off (nil clears
  // the selection; false when the row is not listed).
  BaseObj* SelectedRowOf(Sheet sheet) const;
  bool SelectRowIn(Sheet sheet, const BaseObj* row, bool takeFocus = true);
  int InfoIcon() const { return infoIcon_; }

  // The timeline's selection as last reported; setting it changes no view
  // (UpdateSelection does).
  const TimelineRect& TimelineSelection() const { return timelineSel_; }
  void SetTimelineSelection(const TimelineRect& rect) { timelineSel_ = rect; }

  // ---- loading, filling, saving (the document commands) ----
  void ClearAll();
  void UpdateAll();
  void UpdateTimeline();
  void UpdateSelection(int mask);
  void UpdateTimelineSelection();
  // The display-list entry of timeline row `layerRow` at `frame`, or none.
  Layer* LayerEntryAt(int32_t frame, int32_t layerRow);
  // A copy of that entry, held by the view selection; nil when none.
  Layer* OwnedEntryAt(int32_t frame, int32_t row);
  void TabsChange();
  // Brings the sheet's tab to the front, or runs its change again when it
  // is there already.
  void SetActivePage(Sheet sheet);

  // ---- settings ----
  void LoadSettings();
  void SaveSettings();

  // ---- commands ----
  // The parts of the save commands after their dialogs.
  void SaveSelectedAs(const std::string& fileName);
  void SaveScriptText(const std::string& fileName);
  void ActionLoadOptionsExecute();
  void ActionSaveOptionsExecute();
  void ActionSaveSelectedExecute();
  void ActionOpenSelectedNewExecute(bool special);
  void ActionCopyTextExecute();
  void ActionSaveTextExecute();
  void ActionMovieInfoExecute();
  void ActionHexViewExecute();
  void ActionBkgColorExecute();
  void ActionChangeFontExecute();
  void ActionTraceSelectedExecute();
  void ActionCopyValueExecute();
  // The view options; each checkable one flips its own mark first.
  void LibraryFilterChanged();
  void ShowUnmodFramesChanged();
  void ShowUnmodLayersChanged();
  void ShowLongChanged();
  void WordWrapChanged();
  void ColorizeChanged();
  void PcodeChanged();
  void F5ModeChanged();
  void PreviewActionsChanged(QAction* flipped);
  // Enabling of the commands (run whenever the program is idle).
  void ActionListUpdate();

  // ---- the sheets ----
  void UpdateFrames();
  void UpdateLayers(int32_t frame);
  void UpdateLibrary();
  void UpdateInstanceNames();
  void UpdateFrameLabels();
  void UpdateActionScripts();
  void UpdateSpecialTags();
  // Refills the frames list and selects the selected frame or the next one
  // listed after it.
  void RefillFramesKeepingPlace();
  // Runs the frame selection again for the selected frame row.
  void FramesListViewSelectItem();
  // Selects the first frame (only when none is selected, unless `always`).
  void FocusFirstFrame(bool always);
  void TraceSelected(BaseObj* row, bool alternative);
  void CopyNameOfRow();
  void PopupMenuASPopup();
  std::string FrameLabelText(int32_t frame) const;
  void TimelineFrameRightClick(int mouseX, int mouseY, int32_t x, int32_t y, int32_t x2, int32_t y2,
                               int32_t clickX, int32_t clickY);
  void TimelineLayerRightClick(int mouseX, int mouseY, int32_t x, int32_t y, int32_t x2, int32_t y2,
                               int32_t clickY);
  // The SWF version of the movie, 0 before one was read.
  uint8_t MovieVersion() const;
  // The window itself, or the frame around it inside the main window.
  QWidget* Frame() const;
  int PanelBotHeight() const;
  int PanelRightWidth() const;
  int FramesListViewWidth() const;
  const std::string& FontName() const { return fontName_; }
  int FontHeight() const { return fontHeight_; }
  int FontStyle() const { return fontStyle_; }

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

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildActions();
  void BuildLayout();
  void BuildMenus();
  void BuildPopupMenus();
  void ApplySavedState();
  // A list view with the widths of its columns as last read or shown.
  struct ListColumns {
    const char* Name = "";  // the view's object name, which its settings keys start with
    const std::vector<SheetColumn>* Columns = nullptr;
    std::vector<int> FallbackWidths;  // taken when the settings cannot be read
    QTreeView* View = nullptr;
    std::vector<int> Widths;
  };
  static size_t Slot(Sheet sheet) { return static_cast<size_t>(sheet); }
  // The sheets' lists, then the property list: the order in which the
  // settings keep their widths.
  std::array<ListColumns*, kRowSheetCount + 1> ListsInSettingsOrder();
  static void ApplyColumnWidths(const ListColumns& list);
  void ReadColumnWidths(const IniFile& ini);
  void SetFallbackSettings();
  void SyncColumnWidths();
  void SetPanelSizes(int panelBotHeight, int panelRightWidth, int framesWidth);
  // Runs a view-option command: the log is shown at the end, also after an
  // ended operation.
  void RunOption(const std::function<void()>& body);
  // The movie is there to work on; otherwise says so and returns false.
  bool RequireMovie();
  // Says so and returns false when `fileName` exists and cannot be written.
  bool RequireWritable(const std::string& fileName);
  // Runs a command that writes files: failures end in a message, and the
  // window stays as it was.
  void RunFileCommand(const std::string& what, const std::function<void()>& body);
  // What the list views are asked: the selected row, selecting a row (nil:
  // clear the selection), listing the rows anew, the number listed.
  void ShowRows(Sheet sheet);
  // The handlers of the sheets' lists: a new selection, a double click, the
  // list entered, a search box's text changed.
  void ConnectLists();
  void ListSelectionChanged(Sheet sheet);
  void ListDoubleClicked(Sheet sheet);
  void ListEntered(Sheet sheet);
  void PropertyListEntered();
  void SearchList(Sheet sheet, const QString& text);
  // Widens the columns of a shown list whose texts on screen are cut off;
  // never narrows one.
  void FitColumns(Sheet sheet);
  int ShownCount(Sheet sheet) const;
  // Collects a sheet's rows once per movie and lists them; hides a sheet
  // without rows.
  void FillList(Sheet sheet, const char* caption, int32_t frame = -1);
  void ShowProperties(ViewSelection& v);
  void ShowPropertyList(const PropertyList& list);
  LibraryFilterSet LibraryFilters() const;
  void SetLibraryFilters(const LibraryFilterSet& set);
  // Empties the list views and the row lists.
  void ClearSheets();
  void ClearRows();
  // The sheet whose selection the views show: the one whose list has the
  // focus, else the one in front (on the Frames sheet, the list of the two
  // that last had the focus); none while that is not known.
  std::optional<Sheet> SelectionSource() const;
  // Fills the view selection from the row selected in a sheet's list.
  void SelectionFromList(Sheet sheet);
  // LoadSwf and OpenFlash without the error log that ends them.
  // The log of a load or a take-over, its lines and answers marked as shown.
  void ShowLoadLog();
  void LoadAndShow(const std::string& fileName, bool& failed);
  void ShowTakenOver(Flash* flash);
  bool BuildSelectionMovie(Flash& movie, ExtractionSelection& selection, bool special);
  bool BuildSpecialSymbol(Flash& movie, ExtractionSelection& selection, Tag* chr);
  // While the scope lives, a question this movie's load answered is not
  // asked again: the window's steps read the same data.
  SwitchScope<const AnswerBook*> Answering() const { return {KnownAnswers, &answers_}; }
  QAction* AddAction(const char* name, const char* caption, const QKeySequence& key, const char* hint,
                     bool checkable, std::function<void()> run);
  // The options of the Show keys of the settings, in the order they are
  // read and written.
  std::array<std::pair<const char*, QAction*>, kLibraryFilterCount + 5> ShowKeyActions() const;

  // Owned objects, in the order they are made.
  Flash* flash_ = nullptr;
  AnswerBook answers_;
  std::unique_ptr<ttimelineinfo> timeline_;
  SheetRowLists rows_;
  int infoIcon_ = 47;
  ViewSelection* view_ = nullptr;
  bool loaded_ = false;  // a load or take-over read a header
  bool timelineCollected_ = false;  // the timeline model was built since the last clearing
  TimelineRect timelineSel_;
  // Depth of the layer row last selected on the Frames sheet; -1 none.
  int32_t selectedDepth_ = -1;
  // Which list of the Frames sheet last had the focus (Frames or Layers);
  // none before either had it.
  std::optional<Sheet> lastList_;
  // The list and row whose selection the views were last asked to show: a
  // list entered again with that row selected reads nothing new.
  std::optional<Sheet> shownSheet_;
  const BaseObj* shownRow_ = nullptr;
  // The window is being maximized, restored or minimized.
  bool stateChanging_ = false;

  QToolBar* toolBar_ = nullptr;
  QToolBar* libraryToolBar_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QSplitter* mainSplit_ = nullptr;
  QSplitter* bottomSplit_ = nullptr;
  QSplitter* framesSplit_ = nullptr;
  QWidget* panelBot_ = nullptr;
  QWidget* panelRight_ = nullptr;
  ScriptView* script_ = nullptr;
  TtlForm* tlForm1_ = nullptr;
  QLabel* infoCap_ = nullptr;
  QLabel* infoImage_ = nullptr;
  QTreeWidget* infoList_ = nullptr;
  std::array<ListColumns, kRowSheetCount> sheetLists_;
  ListColumns propertyList_;
  FocusEntry* focusEntry_ = nullptr;
  std::array<SheetModel*, kRowSheetCount> models_{};
  QLineEdit* instanceEdit_ = nullptr;
  QLineEdit* frameLabelsEdit_ = nullptr;
  QMenu* utilityMenu_ = nullptr;
  QMenu* optionsMenu_ = nullptr;
  SwfActions actions_;
  SwfPopupMenus popups_;
  FileDialog saveASDialog_;
  QSize initialSize_{520, 440};
  int savedState_ = 0;
  bool stateApplied_ = false;
  std::unique_ptr<IdleWork> idle_;
  std::vector<std::pair<QAction*, QAction*>> proxies_;  // pop-up item, its command
  QAction* traceInLibrary_ = nullptr;
  // The timeline menu's save item, named after what a right click chose.
  QAction* saveTimelineSelection_ = nullptr;
  QAction* openSpecialScript_ = nullptr;
  std::optional<bool> scriptRowIsButton_;  // set while the script menu is up
  int panelBotHeight_ = 183, panelRightWidth_ = 211, framesWidth_ = 182;
  std::string fontName_ = "MS Sans Serif";
  int fontHeight_ = -11, fontCharset_ = 1, fontStyle_ = 0;
};

}  // namespace quintra
