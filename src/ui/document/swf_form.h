// The document window: one movie, opened from a file or built from a
// selection of another window. It owns the movie and what is derived from it
// (its own extraction selection, the timeline model and the view selection),
// makes the actions, menus and panes, and composes three parts: the sheet
// panel (the lists and their rows, ui/document/sheet_panel.h), the document
// commands (ui/document/swf_commands.h) and the layout it keeps in the
// section [Swf] of qtr30.ini (ui/document/window_layout.h), whose keys it
// reads and writes with its view options.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/property_rows.h"
#include "document/sheet_rows.h"
#include "document/view_selection.h"
#include "runtime/baseobj.h"
#include "runtime/errors.h"
#include "runtime/switch_scope.h"
#include "ui/document/sheet_panel.h"
#include "ui/document/swf_actions.h"
#include "ui/document/swf_commands.h"
#include "ui/document/swf_window.h"
#include "ui/document/window_layout.h"

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;
class QTreeView;
class QTreeWidget;
class QWidget;

namespace quintra {

class Flash;
class IdleWork;
class Layer;
class Tag;
class FocusEntry;
class ScriptView;
class SheetModel;
class TtlForm;
class ttimelineinfo;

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
  // Shows the selection again, the preview built anew (the options it is
  // built with may have changed).
  void RefreshSelection(int mask) override;
  void SaveOptionsAsDefault() override;
  void LoadDefaultOptions() override;
  std::vector<QMenu*> MergedMenus() const override;
  QSize InitialSize() const override;
  void Activated() override;
  Flash* Movie() const override { return flash_; }

  // ---- the parts ----
  SheetPanel& Sheets() { return *sheets_; }
  SwfCommands& Commands() { return *commands_; }
  WindowLayout& Layout() { return *layout_; }

  // ---- the window's own views and state ----
  ViewSelection& View() { return *view_; }
  ttimelineinfo& Timeline() { return *timeline_; }
  QTabWidget* Tabs() const { return tabs_; }
  ScriptView* ScriptPane() const { return script_; }
  TtlForm* TimelinePane() const { return tlForm1_; }
  QLabel* InfoCaption() const { return infoCap_; }
  QTreeWidget* InfoList() const { return infoList_; }
  QMenu* UtilityMenu() const { return utilityMenu_; }
  QMenu* OptionsMenu() const { return optionsMenu_; }
  const SwfActions& Actions() const { return actions_; }
  const SwfPopupMenus& PopupMenus() const { return popups_; }
  // The sheet panel's lists, which the main window's tools and the tests
  // walk: a sheet's list view and model (nil for the Timeline; the property
  // list, which shows no sheet, is InfoList()), the row selected in it and
  // selecting one there.
  QTreeView* ListView(Sheet sheet) const;
  SheetModel* ListModel(Sheet sheet) const;
  BaseObj* SelectedRowOf(Sheet sheet) const;
  bool SelectRowIn(Sheet sheet, const BaseObj* row, bool takeFocus = true);
  // While the scope lives, a question this movie's load answered is not
  // asked again: the window's steps read the same data.
  SwitchScope<const AnswerBook*> Answering() const { return {KnownAnswers, &answers_}; }

  // The timeline's selection as last reported; setting it changes no view
  // (UpdateSelection does).
  const TimelineRect& TimelineSelection() const { return timelineSel_; }
  void SetTimelineSelection(const TimelineRect& rect) { timelineSel_ = rect; }

  // ---- loading, filling, the selection ----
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

  // ---- settings: the layout's keys and the view options between them ----
  void LoadSettings();
  void SaveSettings();

  // ---- the view options; each checkable one flips its own mark first ----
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

  // ---- menus ----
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

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildActions();
  void BuildLayout();
  void BuildMenus();
  void BuildPopupMenus();
  // The command a double click on a sheet's row runs.
  void RowActivated(Sheet sheet);
  void PropertyListEntered();
  void ShowProperties(ViewSelection& v);
  void ShowPropertyList(const PropertyList& list);
  // Fills the view selection from the row selected in a sheet's list.
  void SelectionFromList(Sheet sheet);
  // LoadSwf and OpenFlash without the error log that ends them.
  // The log of a load or a take-over, its lines and answers marked as shown.
  void ShowLoadLog();
  void LoadAndShow(const std::string& fileName, bool& failed);
  void ShowTakenOver(Flash* flash);
  QAction* AddAction(const char* name, const char* caption, const QKeySequence& key, const char* hint,
                     bool checkable, std::function<void()> run);
  // The options of the Show keys of the settings, in the order they are
  // read and written.
  std::array<std::pair<const char*, QAction*>, kLibraryFilterCount + 5> ShowKeyActions() const;

  // Owned objects, in the order they are made.
  Flash* flash_ = nullptr;
  AnswerBook answers_;
  std::unique_ptr<ttimelineinfo> timeline_;
  ViewSelection* view_ = nullptr;
  std::unique_ptr<WindowLayout> layout_;
  std::unique_ptr<SwfCommands> commands_;
  bool timelineCollected_ = false;  // the timeline model was built since the last clearing
  TimelineRect timelineSel_;
  // The window is being maximized, restored or minimized.
  bool stateChanging_ = false;

  QToolBar* toolBar_ = nullptr;
  QToolBar* libraryToolBar_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  std::unique_ptr<SheetPanel> sheets_;
  QWidget* panelBot_ = nullptr;
  QWidget* panelRight_ = nullptr;
  ScriptView* script_ = nullptr;
  TtlForm* tlForm1_ = nullptr;
  QLabel* infoCap_ = nullptr;
  QLabel* infoImage_ = nullptr;
  QTreeWidget* infoList_ = nullptr;
  FocusEntry* focusEntry_ = nullptr;
  QMenu* utilityMenu_ = nullptr;
  QMenu* optionsMenu_ = nullptr;
  SwfActions actions_;
  SwfPopupMenus popups_;
  std::unique_ptr<IdleWork> idle_;
  std::vector<std::pair<QAction*, QAction*>> proxies_;  // pop-up item, its command
  QAction* traceInLibrary_ = nullptr;
  // The timeline menu's save item, named after what a right click chose.
  QAction* saveTimelineSelection_ = nullptr;
  QAction* openSpecialScript_ = nullptr;
  std::optional<bool> scriptRowIsButton_;  // set while the script menu is up
};

}  // namespace quintra
