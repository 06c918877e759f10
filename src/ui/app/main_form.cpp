/*
 * Runs the program's main window: an area of SwfWindow frames under a File, Window and Help menu
 * bar, with a tool bar and a four-panel status bar whose first panel and progress bar are handed
 * to the shared hooks. The constructor makes the form the global MainForm and MainHost, then
 * builds actions, menus, bars and hooks, in that order. Create then checks for another instance
 * and loads the recent-files list and the settings, and the first show opens the command-line
 * files. Save, report and batch commands go through the active SwfWindow, whose own menus are
 * merged into the bar whenever another frame becomes active. Closing asks through CloseQuery,
 * FormClose saves the settings and frees every frame, and the destructor gives the hooks and
 * globals back to what they held before.
 */
#include "ui/app/main_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <filesystem>
#include <new>
#include <system_error>

#include "platform/confirm.h"
#include "platform/cursor.h"
#include "platform/desktop.h"
#include "platform/messages.h"
#include "platform/modal.h"
#include "platform/screen_place.h"
#include "runtime/appdir.h"
#include "runtime/errors.h"
#include "runtime/options.h"
#include "runtime/text.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "ui/dialogs/about_form.h"
#include "ui/dialogs/error_form.h"
#include "ui/dialogs/pref_form.h"
#include "ui/dialogs/selswf_form.h"
#include "ui/document/deferred_update.h"
#include "ui/document/swf_form.h"
#include "ui/document/swf_window.h"
#include "ui/document/window_layout.h"
#include "ui/preview/preview_form.h"

namespace quintra {

// The live main window. The constructor sets it, and the destructor or a failed build hands it
// back to the form that held it before.
TMainForm* MainForm = nullptr;

namespace {

// The starting size. A kept place from the settings, or the first-start fit, replaces it.
constexpr int kDesignWidth = 696, kDesignHeight = 480;
constexpr int kPanelWidth = 150;
// The position in the File menu where recent_.Init puts the recent-files entries.
constexpr int kRecentInsertPos = 8;
// Looked up in AppDir by ActionHelpExecute; when it is absent the README is offered instead.
constexpr char kHelpFile[] = "qtr30.chm";
// The README of the sources the program was built from.
constexpr char kReadme[] = QUINTRA_README;

// Tool bar pictures for the arrangement commands: small window frames.
QIcon ArrangeIcon(int kind) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QColor(0x20, 0x20, 0x60));
  // Each frame is a white box with an outline and a two-pixel coloured title strip just inside its
  // top edge.
  auto frame = [&p](QRect r) {
    p.fillRect(r, Qt::white);
    p.drawRect(r);
    p.fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 1, 2), QColor(0x30, 0x50, 0xB0));
  };
  // Kind 0 draws two overlapping frames for Cascade, kind 1 two stacked frames for Tile
  // Horizontally, and any other value two frames side by side.
  if (kind == 0) {
    frame(QRect(1, 1, 9, 8));
    frame(QRect(6, 6, 9, 8));
  } else if (kind == 1) {
    frame(QRect(1, 1, 14, 6));
    frame(QRect(1, 9, 14, 6));
  } else {
    frame(QRect(1, 1, 6, 14));
    frame(QRect(9, 1, 6, 14));
  }
  return QIcon(pm);
}

// A white bold question mark on a blue disc, drawn antialiased at 16 by 16.
QIcon HelpIcon() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x20, 0x50, 0xB0));
  p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(12);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, "?");
  return QIcon(pm);
}

// Gives the folder that the open and save dialogs remember from a chosen file's name.
std::string FolderOf(const std::string& fileName) { return ExtractDirOrDot(fileName); }

}  // namespace

// Keeps the previous main form, so that the destructor or a failed build can put it back as
// MainForm and MainHost.
TMainForm::TMainForm() {
  previousMain_ = MainForm;
  MainForm = this;
  MainHost = this;
  try {
    Build();
  } catch (...) {
    // Nothing is left pointing at a window half made.
    if (&Hooks() == &hooks_) {
      // Only when Build got as far as installing hooks_ are the modal hook and the hooks taken
      // back. An oldHooks_ that is hooks_ itself is replaced by nullptr rather than left pointing
      // at this form.
      SetBeforeModal(nullptr);
      SetHooks(oldHooks_ == &hooks_ ? nullptr : oldHooks_);
    }
    MainForm = previousMain_;
    MainHost = previousMain_;
    // The caller still sees the failure; only the globals have been restored.
    throw;
  }
}

void TMainForm::Build() {
  setWindowTitle(kAppTitle);
  resize(kDesignWidth, kDesignHeight);
  setMinimumSize(400, 300);

  mdi_ = new QMdiArea(this);
  mdi_->setBackground(palette().color(QPalette::Dark));
  // The filter lets a double-click on the empty document area run Open (see eventFilter).
  mdi_->viewport()->installEventFilter(this);
  setCentralWidget(mdi_);
  // Every change of active frame re-merges the document window's menus into the bar.
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) { MergeMenus(); });

  // Ticks every 100 ms while running. It is given to the hooks, and each tick calls TimerProc only
  // when one is set.
  mainTimer_ = new QTimer(this);
  mainTimer_->setInterval(100);
  connect(mainTimer_, &QTimer::timeout, this, [this] {
    if (TimerProc) TimerProc();
  });

  openDialog_.Title = "Open SWF File";
  // The filter is written as pairs of description and pattern, separated by bars.
  openDialog_.Filter = "Flash Movie (*.swf) |*.swf|Projector Files (*.exe)|*.exe|All files|*.*";
  saveDialog_.Title = "Save SWF File";
  saveDialog_.Filter = "Flash Movie (*.swf) |*.swf|All files|*.*";
  saveDialog_.DefaultExt = "swf";
  saveDialog_.Save = true;

  // Menus and tool bar add the actions made here, and BuildBars creates the status panels and
  // progress bar that the hooks receive below, so this order must hold.
  BuildActions();
  BuildMenus();
  BuildBars();

  hooks_.SetOwner(this);
  hooks_.SetTimer(mainTimer_);
  hooks_.SetStatusPanel(panels_[0]);
  hooks_.SetProgressBar(progress_);
  hooks_.SetChooser(ChooseEmbeddedMovie);
  // SetHooks returns the hooks that were installed before; the destructor and a failed constructor
  // restore them from oldHooks_.
  oldHooks_ = SetHooks(&hooks_);
  // Before any modal dialog, the active document releases the timeline mouse and the error log is
  // shown.
  SetBeforeModal([this] { PrepareActiveSwfWindow(); });
  // UpdateActions is handed to the idle work, so the enabled states follow the windows without
  // each command refreshing them.
  idle_ = std::make_unique<IdleWork>([this] { UpdateActions(); });
  // Sets the first states, with no document open: the save, close and arrange commands start
  // disabled.
  UpdateActions();
}

TMainForm::~TMainForm() {
  // Idle work and the timer stop first, so neither calls back into the form while it is being
  // taken apart.
  idle_.reset();
  mainTimer_->stop();
  TimerProc = nullptr;
  // Document windows go before the hooks they report through.
  UnmergeMenus();
  for (QMdiSubWindow* sub : mdi_->subWindowList()) delete sub;
  SetStatusBar(false);
  SetProgressBar(false);
  SetBeforeModal(nullptr);
  // The same rule as the failed constructor: never leave the hooks pointing at this form's own
  // hooks_.
  SetHooks(oldHooks_ == &hooks_ ? nullptr : oldHooks_);
  SetAppCursor(Cursor::Arrow);
  // The globals go back only if they still name this form; a main form made later keeps its place.
  if (MainForm == this) MainForm = previousMain_;
  if (MainHost == this) MainHost = previousMain_;
}

bool TMainForm::Create() {
  // No timer callback may run before the settings are read.
  TimerProc = nullptr;
  // AppDir is set once; a caller that already set it keeps its value.
  if (AppDir.empty()) InitAppDir();
  // A false result means the start ends: another instance is running and the preferences forbid or
  // decline a second one.
  if (!CheckSingleInstance()) return false;
  try {
    // Recent-file entries open through OpenFile when picked.
    recent_.Init(SettingsFilePath(), fileMenu_, kRecentInsertPos,
                 [this](const std::string& name) { OpenFile(name); });
  } catch (const std::bad_alloc&) {
    throw;  // no internal error: the start ends out of memory
  } catch (const std::exception&) {
    // Any other failure of the recent list is reported, and the start goes on without it.
    ShowMessage(this, kAppTitle, "MRUinit: internal error");
  }
  SetStatusBar(true);
  SetProgressBar(true);
  UpdateStatus();
  setWindowTitle(kAppTitle);
  // false means the window place and state are read as well as the preferences.
  LoadSettings(false);
  return true;
}

// ---- building ----

void TMainForm::BuildActions() {
  // One row per command. Each row names the member that receives the action, its caption,
  // shortcut, hint and handler.
  struct Def {
    QAction** slot;
    const char* caption;
    QKeySequence key;
    const char* hint;
    void (TMainForm::*run)();
  };
  const Def defs[] = {
      {&aOpen_, "&Open...", QKeySequence(Qt::Key_F3), "Open SWF file", &TMainForm::ActionOpenExecute},
      {&aSave_, "Save &as...", QKeySequence(Qt::Key_F2), "Save as SWF file", &TMainForm::ActionSaveExecute},
      {&aSaveText_, "Save Swf Data as &Text", {}, nullptr, &TMainForm::ActionSaveTextExecute},
      {&aClose_, "&Close", {}, "Close SWF file", &TMainForm::ActionCloseExecute},
      // Its own access key: "Save &as..." has the A.
      {&aCloseAll_, "Close A&ll", {}, "Close All SWF Files", &TMainForm::ActionCloseAllExecute},
      {&aSaveSymbols_, "Save All Library &Symbols as Swf...", {}, nullptr, &TMainForm::ActionSaveSymbolsExecute},
      {&aSaveLayers_, "Save All &Layers as Swf", {}, nullptr, &TMainForm::ActionSaveLayersExecute},
      {&aPref_, "&Preferences...", {}, nullptr, &TMainForm::ActionPrefExecute},
      {&aExit_, "E&xit", {}, "Exit Application", &TMainForm::ActionExitExecute},
      {&aPreview_, "&Preview Window", QKeySequence(Qt::Key_F5), "Open/Close Preview Window",
       &TMainForm::ActionPreviewExecute},
      {&aCascade_, "&Cascade", {}, "Cascade", &TMainForm::Cascade},
      {&aTileH_, "Tile &Horizontally", {}, "Tile Horizontal", &TMainForm::TileHorizontally},
      {&aTileV_, "&Tile Vertically", {}, "Tile Vertical", &TMainForm::TileVertically},
      {&aMinimizeAll_, "&Minimize All", {}, "Minimize All", &TMainForm::MinimizeAll},
      {&aHelp_, "&Contents", QKeySequence(Qt::Key_F1), "Help Contents", &TMainForm::ActionHelpExecute},
      {&aAbout_, "&About", {}, nullptr, &TMainForm::ActionAboutExecute},
  };
  // Shortcuts are application-wide, so F2, F3, F5 and F1 work while the focus is inside a document
  // frame.
  for (const Def& d : defs) {
    auto* a = new QAction(d.caption, this);
    if (!d.key.isEmpty()) {
      a->setShortcut(d.key);
      a->setShortcutContext(Qt::ApplicationShortcut);
    }
    if (d.hint) {
      a->setToolTip(d.hint);
      a->setStatusTip(d.hint);
    }
    // The member pointer is copied out of the table, because the lambda outlives the loop's Def.
    auto run = d.run;
    connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
    *d.slot = a;
    // Action() looks commands up by this exact caption, ampersands included.
    actions_.emplace_back(d.caption, a);
  }
  aPreview_->setCheckable(true);
  QStyle* s = style();
  aOpen_->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
  aSave_->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
  aPreview_->setIcon(s->standardIcon(QStyle::SP_MediaPlay));
  // In the menu the check mark shows whether the preview is open.
  aPreview_->setIconVisibleInMenu(false);
  aCascade_->setIcon(ArrangeIcon(0));
  aTileH_->setIcon(ArrangeIcon(1));
  aTileV_->setIcon(ArrangeIcon(2));
  aHelp_->setIcon(HelpIcon());
}

void TMainForm::BuildMenus() {
  fileMenu_ = menuBar()->addMenu("&File");
  fileMenu_->addAction(aOpen_);
  fileMenu_->addAction(aSave_);
  fileMenu_->addAction(aSaveText_);
  fileMenu_->addAction(aClose_);
  fileMenu_->addAction(aCloseAll_);
  fileMenu_->addSeparator();
  // The two batch extraction commands sit in a submenu of File.
  QMenu* batch = fileMenu_->addMenu("&Batch");
  batch->addAction(aSaveSymbols_);
  batch->addAction(aSaveLayers_);
  fileMenu_->addAction(aPref_);
  fileMenu_->addSeparator();
  fileMenu_->addAction(aExit_);

  windowMenu_ = menuBar()->addMenu("&Window");
  windowMenu_->addAction(aPreview_);
  windowMenu_->addAction(aCascade_);
  windowMenu_->addAction(aTileH_);
  windowMenu_->addAction(aTileV_);
  windowMenu_->addAction(aMinimizeAll_);
  // The numbered list of open frames is rebuilt each time the Window menu opens. windowMenu_ is
  // also the anchor before which MergeMenus inserts document menus.
  connect(windowMenu_, &QMenu::aboutToShow, this, [this] { RebuildWindowList(); });

  helpMenu_ = menuBar()->addMenu("&Help");
  helpMenu_->addAction(aHelp_);
  helpMenu_->addAction(aAbout_);
}

void TMainForm::BuildBars() {
  QToolBar* tools = addToolBar("Tools");
  tools->setObjectName("Tools");
  tools->setMovable(false);
  tools->setIconSize(QSize(16, 16));
  tools->addAction(aOpen_);
  tools->addAction(aSave_);
  tools->addSeparator();
  tools->addAction(aPreview_);
  tools->addAction(aCascade_);
  tools->addAction(aTileH_);
  tools->addAction(aTileV_);
  tools->addSeparator();
  tools->addAction(aHelp_);

  QStatusBar* bar = statusBar();
  bar->setSizeGripEnabled(true);
  // Four fixed-width panels; panel 0 goes to the hooks as the status panel, and panel 1 holds the
  // progress bar.
  for (int i = 0; i < 4; ++i) {
    panels_[i] = new QLabel(bar);
    panels_[i]->setFixedWidth(kPanelWidth);
    panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panels_[i]->setContentsMargins(2, 0, 2, 0);
    bar->addWidget(panels_[i]);
  }
  // The progress bar sits inside the second panel.
  progress_ = new QProgressBar(panels_[1]);
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  auto* inPanel = new QHBoxLayout(panels_[1]);
  inPanel->setContentsMargins(2, 2, 2, 2);
  inPanel->addWidget(progress_);
}

// ---- settings ----

void TMainForm::FitOneDocumentWindow() {
  // The layout gives the document area its size before the window shows.
  if (layout()) layout()->activate();
  // Grows or shrinks the form by the difference between the document area and the wanted window
  // size. With the form at 696x480, an area of 680x380 and a want of 640x400, the size becomes
  // 656x500.
  const QSize room = mdi_->contentsRect().size();
  const QSize want = kDocumentWindowSize;
  const QRect screen = OwnerScreenArea(nullptr);
  const QMargins frame = FrameMarginsOf(this);
  QSize size(width() + want.width() - room.width(), height() + want.height() - room.height());
  // The status bar's four panels stay whole.
  size = size.expandedTo(QSize(statusBar()->sizeHint().width(), 0));
  // After widening to fit all four status panels, the size is capped at the screen less the frame,
  // then raised to the minimum size.
  size = size.boundedTo(screen.size().shrunkBy(frame)).expandedTo(minimumSize());
  resize(size);
  // The frame margins are included, so the whole frame, not just the client area, is centred on
  // the screen.
  QRect placed(QPoint(0, 0), size.grownBy(frame));
  placed.moveCenter(screen.center());
  move(placed.topLeft());
}

void TMainForm::LoadSettings(bool prefsOnly) {
  IniFile ini = SettingsFile();
  try {
    if (!prefsOnly) {
      // A first start keeps no place: the window comes up in the middle of
      // the screen with room for one document window, whose scroll bars and
      // edges would otherwise run under the status bar.
      bool placeKept = false;
      // The place counts as kept if any one of the four keys exists.
      for (const char* key : {"Top", "Left", "Width", "Height"}) placeKept = placeKept || ini.HasKey(kSectionMain, key);
      // Minimised and maximised states are cleared first, so the moves and resizes below apply to
      // the normal window.
      setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
      // Top and Left are applied in separate moves, so a missing key keeps the current coordinate
      // for that axis only.
      move(x(), ini.ReadInteger(kSectionMain, "Top", y()));
      move(ini.ReadInteger(kSectionMain, "Left", x()), y());
      resize(std::max(ini.ReadInteger(kSectionMain, "Width", width()), minimumWidth()), height());
      resize(width(), std::max(ini.ReadInteger(kSectionMain, "Height", height() + 20), minimumHeight()));
      if (!placeKept) FitOneDocumentWindow();
      // 1 and 2 mirror the WindowState that SaveSettings writes; any other value leaves the window
      // normal.
      switch (ini.ReadInteger(kSectionMain, "WindowState", 0)) {
        case 1: setWindowState(windowState() | Qt::WindowMinimized); break;
        case 2: setWindowState(windowState() | Qt::WindowMaximized); break;
        default: break;
      }
    }
    // "*" stands for no folder kept, and the dialog keeps its own InitialDir in that case.
    std::string openDir = ini.ReadString(kSectionMain, "OpenSwfDir", "*");
    if (openDir != "*") openDialog_.InitialDir = openDir;
    std::string saveDir = ini.ReadString(kSectionMain, "SaveSwfDir", "*");
    if (saveDir != "*") saveDialog_.InitialDir = saveDir;
    if (ini.ReadBool(kSectionMain, "PreviewOpen", false)) {
      // Queued, so the preview opens only once the event loop runs and the main form exists on
      // screen.
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (preview_ && !preview_->Exists()) preview_->Create(this);
            activateWindow();
          },
          Qt::QueuedConnection);
    }
    ReadOptionValues(ini);
  } catch (const std::bad_alloc&) {
    throw;  // the settings file is not to blame
  } catch (const std::exception&) {
    // Any other failure reading the file falls back to a fixed place, AppDir for both dialogs, and
    // the options' own fallback.
    move(0, 0);
    resize(640, 460);
    openDialog_.InitialDir = AppDir;
    saveDialog_.InitialDir = AppDir;
    SetOptionsAfterFailedRead();
  }
  // Runs even after a failed read, so the confirmation flags are always loaded.
  ReadConfirmPrefs();
}

void TMainForm::SaveSettings(bool /*restore*/, bool prefsOnly) {
  IniFile ini = SettingsFile();
  // A read-only settings file leaves every value unsaved.
  if (ini.ReadOnly()) return;
  if (!prefsOnly) {
    // 1 for minimised, 2 for maximised, 0 for normal, as LoadSettings reads it back.
    int state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    ini.WriteInteger(kSectionMain, "WindowState", state);
    // The place of the normal window, also while maximised or minimised: its
    // frame's corner, as the state 0 place and the start's move() have it.
    QRect place = state == 0 ? QRect(x(), y(), width(), height())
                             : normalGeometry().translated(-normalFrame_.left(), -normalFrame_.top());
    ini.WriteInteger(kSectionMain, "Top", place.top());
    ini.WriteInteger(kSectionMain, "Left", place.left());
    ini.WriteInteger(kSectionMain, "Width", place.width());
    ini.WriteInteger(kSectionMain, "Height", place.height());
  }
  // A dialog folder is written only once a file was chosen in that dialog, so an unused dialog
  // keeps its stored folder.
  if (!openDialog_.FileName.empty()) ini.WriteString(kSectionMain, "OpenSwfDir", FolderOf(openDialog_.FileName));
  if (!saveDialog_.FileName.empty()) ini.WriteString(kSectionMain, "SaveSwfDir", FolderOf(saveDialog_.FileName));
  ini.WriteBool(kSectionMain, "PreviewOpen", preview_ && preview_->Exists());
  WriteOptionValues(ini);
  WriteConfirmPrefs();
}

void TMainForm::ReadConfirmPrefs() { quintra::ReadConfirmPrefs(Confirm); }

void TMainForm::WriteConfirmPrefs() { quintra::WriteConfirmPrefs(Confirm); }

bool TMainForm::CheckSingleInstance() {
  ReadConfirmPrefs();
  bool end = false;
  // DontAllowMultiInstance wins over the question. With the question on, any answer but Yes ends
  // the start, and ticking "don't show" turns the question off.
  if (instance_.OtherInstanceRunning(AppDir)) {
    if (Confirm.DontAllowMultiInstance) {
      end = true;
    } else if (Confirm.ConfirmMultiInstance) {
      ShowConfirm(std::string(kAppTitle) + " is already running. Continue");
      end = ConfirmResult != kConfirmYes;
      Confirm.ConfirmMultiInstance = !ConfirmDontShow;
    }
  }
  // The prefs are written back even when the start ends, so a changed question setting is kept.
  WriteConfirmPrefs();
  return !end;
}

// ---- document windows ----

SwfWindow* TMainForm::ActiveSwfWindow() const {
  // Null when there is no current frame, or when its widget is not a SwfWindow.
  QMdiSubWindow* sub = mdi_->currentSubWindow();
  return sub ? dynamic_cast<SwfWindow*>(sub->widget()) : nullptr;
}

std::vector<SwfWindow*> TMainForm::SwfWindows() const {
  std::vector<SwfWindow*> windows;
  for (QMdiSubWindow* sub : mdi_->subWindowList())
    if (auto* w = dynamic_cast<SwfWindow*>(sub->widget())) windows.push_back(w);
  return windows;
}

QMdiSubWindow* TMainForm::AddSwfWindow(SwfWindow* window) {
  // Over a maximized window the new one opens maximized, whatever state it
  // keeps in the settings, as in any frame of documents.
  QMdiSubWindow* current = mdi_->currentSubWindow();
  const bool maximized = current && current->isMaximized();
  QMdiSubWindow* sub = mdi_->addSubWindow(window);
  // Closing the frame deletes both the frame and the document window inside it.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowIcon(style()->standardIcon(QStyle::SP_FileIcon));
  // The frame's menu closes on the platform's Close keys, Ctrl+W among them
  // here, which the document window keeps for wrapping its script: two
  // owners make the key ambiguous and it does nothing. Ctrl+F4 still closes.
  if (QMenu* menu = sub->systemMenu())
    for (QAction* action : menu->actions()) {
      QList<QKeySequence> keys = action->shortcuts();
      // Only the Ctrl+W binding is removed; the action's other shortcuts stay.
      if (keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_W)) > 0) action->setShortcuts(keys);
    }
  // The caption follows the document window's own.
  connect(window, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
  sub->setWindowTitle(window->windowTitle());
  QSize area = mdi_->viewport()->size();
  QSize wanted = window->InitialSize();
  // Without a valid wanted size, the frame takes three quarters of the area, at least 320x200. An
  // 800x600 area gives 600x450; a 300x200 area gives 320x200.
  if (wanted.isValid())
    sub->resize(wanted);
  else
    sub->resize(std::max(area.width() * 3 / 4, 320), std::max(area.height() * 3 / 4, 200));
  // The frame is shown and activated before it is maximised or moved, so that those act on a
  // visible, current frame.
  sub->show();
  mdi_->setActiveSubWindow(sub);
  if (maximized)
    sub->showMaximized();
  else
    KeepClearOfToolWindows(sub);
  return sub;
}

void TMainForm::KeepClearOfToolWindows(QMdiSubWindow* sub) {
  if (!sub || sub->isMaximized() || sub->isMinimized()) return;
  QWidget* view = mdi_->viewport();
  std::vector<QRect> covered;
  // The tool window frames come in global coordinates and are mapped into the document area's.
  for (const QRect& frame : ToolWindowFrames(nullptr))
    covered.emplace_back(view->mapFromGlobal(frame.topLeft()), frame.size());
  // Where another window's corner already is, a title bar lower, so that
  // each title bar stays in sight.
  auto taken = [&](const QRect& r) {
    for (QMdiSubWindow* other : mdi_->subWindowList())
      if (other != sub && other->isVisible() && other->pos() == r.topLeft()) return true;
    return false;
  };
  // The step is the frame's title bar height, the frame height less the widget height, but at
  // least 20 pixels.
  const int step = std::max(sub->height() - (sub->widget() ? sub->widget()->height() : sub->height()), 20);
  QRect placed = PlaceClearOf(sub->geometry(), covered, view->rect(), 320);
  // Up to eight tries, each one title bar lower, while another visible frame already has its
  // corner at the chosen spot.
  for (int k = 1; k <= 8 && taken(placed); ++k)
    placed = PlaceClearOf(sub->geometry().translated(0, k * step), covered, view->rect(), 320);
  // Geometry is set only when the place changed.
  if (placed != sub->geometry()) sub->setGeometry(placed);
}

void TMainForm::FreeSwfWindow(QMdiSubWindow* sub) {
  // The menus leave the bar before the frame is deleted, and are merged anew from whichever frame
  // is active afterwards.
  UnmergeMenus();
  mdi_->removeSubWindow(sub);
  delete sub;
  MergeMenus();
}

void TMainForm::UnmergeMenus() {
  for (QMenu* m : mergedMenus_)
    if (m) menuBar()->removeAction(m->menuAction());
  mergedMenus_.clear();
}

void TMainForm::MergeMenus() {
  SwfWindow* active = ActiveSwfWindow();
  std::vector<QMenu*> wanted = active ? active->MergedMenus() : std::vector<QMenu*>{};
  // The same menus in the same order leave the bar alone, and Activated is not called again.
  bool same = wanted.size() == mergedMenus_.size();
  for (size_t i = 0; same && i < wanted.size(); ++i) same = mergedMenus_[i] == wanted[i];
  if (same) return;
  UnmergeMenus();
  // The document window's menus stand between File and Window.
  for (QMenu* m : wanted) {
    // Each menu is inserted before Window, so the document's menus stand between File and Window
    // in their own order.
    menuBar()->insertMenu(windowMenu_->menuAction(), m);
    mergedMenus_.emplace_back(m);
  }
  // Activated runs only after the merged set actually changed.
  if (active) active->Activated();
}

// Only MyException is caught here; any other exception propagates. The error log is shown after
// the body either way.
void TMainForm::RunCommand(const std::function<void()>& body) {
  try {
    body();
  } catch (const MyException&) {
    ShowErrorLog();
  }
  ShowErrorLog();
}

void TMainForm::PrepareActiveSwfWindow() {
  if (SwfWindow* w = ActiveSwfWindow()) {
    // Any failure to release the mouse is swallowed, so the modal dialog that follows can still
    // open.
    try {
      w->ReleaseTimelineMouse();
    } catch (...) {
    }
  }
  ShowErrorLog();
}

SwfWindow* TMainForm::FindSwfWindowFor(const ExtractionSelection& selection) {
  // A failure while comparing selections counts as no window found.
  try {
    for (SwfWindow* w : SwfWindows())
      if (w->Selection().Equals(selection)) return w;
  } catch (...) {
  }
  return nullptr;
}

namespace {

// A name relative to the folder the program started in means nothing to the
// next start, nor to the recent-files list, which drops files it cannot find.
std::string AbsoluteFileName(const std::string& name) {
  // "/data/a/../b.swf" normalises to "/data/b.swf", and a relative name is resolved against the
  // current folder. An empty name, or one that std::filesystem cannot make absolute, comes back
  // unchanged.
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(name, ec);
  return ec || name.empty() ? name : path.lexically_normal().string();
}

}  // namespace

void TMainForm::OpenFile(const std::string& name) {
  const std::string fileName = AbsoluteFileName(name);
  // Pending deferred updates are flushed before a new window changes the active frame.
  FlushDeferredUpdate();
  PrepareActiveSwfWindow();
  // The name goes into the recent list before the load, whether or not the load succeeds.
  recent_.Add(fileName);
  // A window that opens nothing gives the place back as it was.
  QPointer<QMdiSubWindow> before = mdi_->currentSubWindow();
  const bool maximized = before && before->isMaximized();
  // factory_, when set, supplies the document window in place of a new TSwfForm.
  SwfWindow* window = factory_ ? factory_() : new TSwfForm;
  QPointer<QMdiSubWindow> sub = AddSwfWindow(window);
  try {
    // A false load frees the new frame. The previous frame is made current again and re-maximised,
    // because adding a frame can change its state.
    if (!window->LoadSwf(fileName) && sub) {
      FreeSwfWindow(sub);
      if (before) {
        mdi_->setActiveSubWindow(before);
        if (maximized) before->showMaximized();
      }
    } else {
      // The load gives the window the size its settings keep.
      KeepClearOfToolWindows(sub);
    }
  } catch (const MyException&) {
    ShowErrorLog();
  }
  ShowErrorLog();
}

void TMainForm::OpenFlashInWindow(Flash* flash, const ExtractionSelection& selection) {
  FlushDeferredUpdate();
  if (SwfWindow* existing = FindSwfWindowFor(selection)) {
    // A window for the same selection already exists, so the passed movie is freed and that window
    // is brought forward instead.
    if (flash) FreeObj(flash, flash->Parent);
    for (QMdiSubWindow* sub : mdi_->subWindowList())
      if (sub->widget() == existing) {
        mdi_->setActiveSubWindow(sub);
        sub->raise();
      }
    existing->setFocus();
    return;
  }
  SwfWindow* window = factory_ ? factory_() : new TSwfForm;
  window->Selection().Assign(selection);
  // The caption's version is the header's when the dictionary and header exist, and 0 otherwise.
  const bool known = flash && flash->DictObj && flash->DictObj->Header;
  window->setWindowTitle(SelectionCaption(selection, known ? flash->DictObj->Header->Version : 0));
  AddSwfWindow(window);
  RunCommand([&] { window->OpenFlash(flash); });
}

void TMainForm::SaveFile(const std::string& fileName) {
  FlushDeferredUpdate();
  // With no active document, only the error log is shown.
  if (SwfWindow* w = ActiveSwfWindow()) RunCommand([&] { w->SaveSwf(fileName); });
  else ShowErrorLog();
}

void TMainForm::SaveSwfWindowLayout() {
  if (SwfWindow* w = ActiveSwfWindow()) w->SaveOptionsAsDefault();
}

void TMainForm::LoadSwfWindowLayout() {
  if (SwfWindow* w = ActiveSwfWindow()) w->LoadDefaultOptions();
}

void TMainForm::OpenFiles(const std::vector<std::string>& names) {
  int n = static_cast<int>(names.size());
  // More than kFilesWithoutQuestion files need a Yes first. The first MyException from a file
  // stops the rest of the list.
  if (n > kFilesWithoutQuestion &&
      !AskYesNo(this, kAppTitle,
                "Opening " + std::to_string(n) + " files may consume system resources. Do you want to continue?",
                QMessageBox::Warning))
    return;
  for (const std::string& name : names) {
    try {
      OpenFile(name);
    } catch (const MyException&) {
      ShowErrorLog();
      break;
    }
  }
  ShowErrorLog();
}

void TMainForm::OpenCommandLineFiles(const std::vector<std::string>& names) { OpenFiles(names); }

// ---- commands ----

void TMainForm::ActionOpenExecute() {
  PrepareActiveSwfWindow();
  FlushDeferredUpdate();
  if (!openDialog_.Execute(this)) return;
  // The area under the closed dialog is repainted before the load starts.
  repaint();
  openDialog_.InitialDir = FolderOf(openDialog_.FileName);
  // The save dialog takes the open folder when it has none of its own.
  if (saveDialog_.InitialDir.empty()) saveDialog_.InitialDir = openDialog_.InitialDir;
  OpenFile(openDialog_.FileName);
  ShowErrorLog();
}

void TMainForm::ActionSaveExecute() {
  PrepareActiveSwfWindow();
  FlushDeferredUpdate();
  // The movie's folder until a folder was used, and the movie's name.
  const MovieFilePlace place = ActiveSwfWindow() ? ActiveSwfWindow()->FilePlace() : MovieFilePlace();
  if (!saveDialog_.ExecuteOffering(this, place.Folder, place.Stem, ".swf")) return;
  repaint();
  saveDialog_.InitialDir = FolderOf(saveDialog_.FileName);
  SaveFile(saveDialog_.FileName);
  ShowErrorLog();
}

void TMainForm::ActionSaveTextExecute() {
  if (SwfWindow* w = ActiveSwfWindow()) RunCommand([w] { w->SaveSwfDataAsText(); });
}

void TMainForm::ActionSaveSymbolsExecute() {
  if (SwfWindow* w = ActiveSwfWindow()) RunCommand([w] { w->ShowExtractSymbols(); });
}

void TMainForm::ActionSaveLayersExecute() {
  if (SwfWindow* w = ActiveSwfWindow()) RunCommand([w] { w->ShowExtractLayers(); });
}

void TMainForm::ActionCloseExecute() {
  FlushDeferredUpdate();
  RunCommand([this] {
    // Closes the current frame whatever widget it holds.
    if (QMdiSubWindow* sub = mdi_->currentSubWindow()) FreeSwfWindow(sub);
  });
}

void TMainForm::ActionCloseAllExecute() {
  ReadConfirmPrefs();
  FlushDeferredUpdate();
  bool go = true;
  if (Confirm.ConfirmOnCloseAll) {
    ShowConfirm("Close all swf windows", this);
    // Yes with "don't show" turns the question off, and No cancels; any other result goes ahead
    // with closing.
    if (ConfirmResult == kConfirmYes) Confirm.ConfirmOnCloseAll = !ConfirmDontShow;
    else if (ConfirmResult == kConfirmNo) go = false;
  }
  if (go) {
    RunCommand([this] {
      QList<QMdiSubWindow*> subs = mdi_->subWindowList();
      // Frames are freed from the last in the list to the first.
      for (auto it = subs.rbegin(); it != subs.rend(); ++it) FreeSwfWindow(*it);
    });
  }
  WriteConfirmPrefs();
}

void TMainForm::ActionPrefExecute() {
  FlushDeferredUpdate();
  PrepareActiveSwfWindow();
  SwfWindow* active = ActiveSwfWindow();
  PrefForm form(active != nullptr, this);
  form.OnSaveLayout = [this] { SaveSwfWindowLayout(); };
  form.OnLoadLayout = [this] { LoadSwfWindowLayout(); };
  // The preferences are written and read back before the form opens, so it shows the values as
  // stored.
  SaveSettings(true, true);
  LoadSettings(true);
  PrefValues v;
  // A negative LayerOrder means reversed; on acceptance the box maps back to -1 or 1.
  v[PrefBox::ReverseLayerOrder] = LayerOrder < 0;
  v[PrefBox::SafeASImport] = SafeASImport;
  v[PrefBox::SupressErrorLog] = SupressErrorLog;
  v[PrefBox::DontAllowMultiInstance] = Confirm.DontAllowMultiInstance;
  v[PrefBox::ConfirmMultiInstance] = Confirm.ConfirmMultiInstance;
  v[PrefBox::ConfirmOnCloseAll] = Confirm.ConfirmOnCloseAll;
  v[PrefBox::ConfirmOnExit] = Confirm.ConfirmOnExit;
  v[PrefBox::SaveCompressed] = SaveCompressed;
  v[PrefBox::MaxCompress] = MaxCompress;
  v[PrefBox::EnableASNativeComments] = EnableASNativeComments;
  v[PrefBox::EnableOtherComments] = EnableOtherComments;
  v[PrefBox::MXColors] = MXColors;
  v[PrefBox::F5ModeDefault] = F5ModeDefault;
  v[PrefBox::DEBUGACT1] = DEBUGACT1;
  v[PrefBox::DEBUGACT2] = DEBUGACT2;
  v[PrefBox::Support0KeyFrame] = Support0KeyFrame;
  form.SetValues(v);
  // Cancelling leaves every option as it was.
  if (ExecModal(form) != QDialog::Accepted) return;
  v = form.Values();
  LayerOrder = v[PrefBox::ReverseLayerOrder] ? -1 : 1;
  SafeASImport = v[PrefBox::SafeASImport];
  SupressErrorLog = v[PrefBox::SupressErrorLog];
  Confirm.DontAllowMultiInstance = v[PrefBox::DontAllowMultiInstance];
  Confirm.ConfirmMultiInstance = v[PrefBox::ConfirmMultiInstance];
  Confirm.ConfirmOnCloseAll = v[PrefBox::ConfirmOnCloseAll];
  Confirm.ConfirmOnExit = v[PrefBox::ConfirmOnExit];
  SaveCompressed = v[PrefBox::SaveCompressed];
  MaxCompress = v[PrefBox::MaxCompress];
  EnableASNativeComments = v[PrefBox::EnableASNativeComments];
  EnableOtherComments = v[PrefBox::EnableOtherComments];
  MXColors = v[PrefBox::MXColors];
  F5ModeDefault = v[PrefBox::F5ModeDefault];
  DEBUGACT1 = v[PrefBox::DEBUGACT1];
  DEBUGACT2 = v[PrefBox::DEBUGACT2];
  Support0KeyFrame = v[PrefBox::Support0KeyFrame];
  SaveSettings(true, true);
  if (SwfWindow* w = ActiveSwfWindow()) w->RefreshSelection(0);
}

void TMainForm::ActionExitExecute() {
  CancelDeferredUpdate();
  FlushDeferredUpdate();
  // close() goes through closeEvent, so the exit question and the settings save apply here too.
  close();
}

void TMainForm::ActionPreviewExecute() {
  // With no preview form, the command does nothing.
  if (!preview_) return;
  if (!preview_->Exists()) {
    preview_->Create(this);
    if (SwfWindow* w = ActiveSwfWindow()) w->RefreshSelection(6);
  } else {
    preview_->Free();
  }
  // Refreshes the check mark on the action after the toggle.
  UpdateActions();
}

void TMainForm::ActionHelpExecute() {
  FlushDeferredUpdate();
  std::string path = AppDir + "/" + kHelpFile;
  std::error_code ec;
  bool found = std::filesystem::exists(path, ec);
  {
    // The hourglass covers only the hand-off to the system; the missing-file message comes after
    // it ends.
    HourglassScope hourglass;
    if (found) OpenWithSystem(path);
  }
  if (!found)
    ShowMessage(this, kAppTitle,
                std::string("There is no help file (") + path + "). The program is described in its README: " +
                    kReadme);
}

void TMainForm::ActionAboutExecute() {
  FlushDeferredUpdate();
  PrepareActiveSwfWindow();
  AboutForm about(this);
  ExecModal(about);
}

void TMainForm::Cascade() { mdi_->cascadeSubWindows(); }

namespace {
std::vector<QMdiSubWindow*> Arrangeable(QMdiArea* mdi) {
  std::vector<QMdiSubWindow*> subs;
  for (QMdiSubWindow* sub : mdi->subWindowList())
    if (sub->isVisible() && !sub->isMinimized()) subs.push_back(sub);
  return subs;
}
}  // namespace

namespace {
// One above the other, each the whole width (or side by side, each the whole
// height).
void Tile(QMdiArea* mdi, bool sideBySide) {
  std::vector<QMdiSubWindow*> subs = Arrangeable(mdi);
  if (subs.empty()) return;
  QRect area = mdi->viewport()->rect();
  int n = static_cast<int>(subs.size());
  int step = (sideBySide ? area.width() : area.height()) / n;
  for (int i = 0; i < n; ++i) {
    // showNormal comes first, so a maximised frame can be sized. Three frames in a 900-pixel-high
    // area get 300 pixels each at 0, 300 and 600; a remainder smaller than n is left empty at the
    // end.
    subs[i]->showNormal();
    if (sideBySide)
      subs[i]->setGeometry(i * step, 0, step, area.height());
    else
      subs[i]->setGeometry(0, i * step, area.width(), step);
  }
}
}  // namespace

void TMainForm::TileHorizontally() { Tile(mdi_, false); }

void TMainForm::TileVertically() { Tile(mdi_, true); }

void TMainForm::MinimizeAll() {
  for (QMdiSubWindow* sub : mdi_->subWindowList()) sub->showMinimized();
}

void TMainForm::RebuildWindowList() {
  for (QAction* a : windowListItems_) {
    windowMenu_->removeAction(a);
    // deleteLater, since this runs from the menu's aboutToShow while the old entries may still be
    // in use.
    a->deleteLater();
  }
  windowListItems_.clear();
  QList<QMdiSubWindow*> subs = mdi_->subWindowList();
  if (subs.isEmpty()) return;
  windowListItems_.push_back(windowMenu_->addSeparator());
  int n = 0;
  for (QMdiSubWindow* sub : subs) {
    ++n;
    // Entries are numbered from 1 as access keys. Ampersands in titles are doubled so they show
    // literally, and "&10" makes 1 the access key.
    QString caption = QString("&%1 ").arg(n) + sub->windowTitle().replace("&", "&&");
    QAction* a = windowMenu_->addAction(caption);
    a->setCheckable(true);
    a->setChecked(sub == mdi_->currentSubWindow());
    // The frame may close while its menu entry exists; the entry then does nothing.
    QPointer<QMdiSubWindow> target = sub;
    connect(a, &QAction::triggered, this, [this, target] {
      if (!target) return;
      if (target->isMinimized()) target->showNormal();
      mdi_->setActiveSubWindow(target);
    });
    windowListItems_.push_back(a);
  }
}

QAction* TMainForm::Action(const std::string& caption) const {
  // The caption must match exactly, ampersands included. The first match wins, and the result is
  // null when nothing matches.
  for (const auto& [c, a] : actions_)
    if (c == caption) return a;
  return nullptr;
}

void TMainForm::UpdateActions() {
  aPreview_->setChecked(preview_ && preview_->Exists());
  // The save, close and arrange commands need at least one frame; the report and batch commands
  // need the active document to have rows, library entries or layers.
  bool any = !mdi_->subWindowList().isEmpty();
  aSave_->setEnabled(any);
  aClose_->setEnabled(any);
  aCloseAll_->setEnabled(any);
  for (QAction* a : {aCascade_, aTileH_, aTileV_, aMinimizeAll_}) a->setEnabled(any);
  SwfWindow* w = ActiveSwfWindow();
  aSaveText_->setEnabled(w && w->HasReportRows());
  aSaveSymbols_->setEnabled(w && w->LibraryRowCount() > 0);
  aSaveLayers_->setEnabled(w && w->TimelineLayerCount() > 0);
}

// ---- showing, dropping and closing ----

void TMainForm::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Everything below happens on the first show only.
  if (shownOnce_) return;
  shownOnce_ = true;
  // A place kept from a larger screen, or from one that is gone.
  if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) KeepOnOwnerScreen(this, this);
  // Drops are accepted only once the window is shown.
  setAcceptDrops(true);
  // Queued, so the command-line files open after the show event returns.
  QMetaObject::invokeMethod(
      this, [this] { OpenCommandLineFiles(commandLine_); }, Qt::QueuedConnection);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* e) {
  // Any drag carrying URLs is accepted; those that are not local files are filtered out at the
  // drop.
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* e) {
  std::vector<std::string> names;
  for (const QUrl& url : e->mimeData()->urls())
    if (url.isLocalFile()) names.push_back(url.toLocalFile().toStdString());
  e->acceptProposedAction();
  // The drop ends before the files open, so the source is not kept waiting.
  QMetaObject::invokeMethod(this, [this, names] { OpenDroppedFiles(names); }, Qt::QueuedConnection);
}

void TMainForm::OpenDroppedFiles(const std::vector<std::string>& names) {
  if (names.empty()) return;
  OpenFiles(names);
  // Queued after the files open, so the main form takes back activation and focus.
  QMetaObject::invokeMethod(
      this,
      [this] {
        activateWindow();
        setFocus();
      },
      Qt::QueuedConnection);
  ShowErrorLog();
}

void TMainForm::NoteNormalFrame() {
  // Only a visible, normal window is measured; maximised, minimised and full-screen frames are
  // ignored.
  if (!isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) return;
  const QMargins m = FrameMarginsOf(this);
  // Keeps the largest margins seen on each side. SaveSettings subtracts them from normalGeometry:
  // with left 8 and top 31, a normal geometry at (108,131) is saved as (100,100).
  normalFrame_ = QMargins(std::max(normalFrame_.left(), m.left()), std::max(normalFrame_.top(), m.top()),
                          std::max(normalFrame_.right(), m.right()), std::max(normalFrame_.bottom(), m.bottom()));
}

bool TMainForm::event(QEvent* e) {
  // The base class runs first, so the frame margins are measured after Qt has applied the move or
  // resize.
  const bool done = QMainWindow::event(e);
  switch (e->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange: NoteNormalFrame(); break;
    default: break;
  }
  return done;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  // A double-click on the empty document area runs Open and is consumed there.
  if (watched == mdi_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    aOpen_->trigger();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::CloseQuery() {
  ConfirmPrefs read;
  // A failed read is reported, and the values already in Confirm are used.
  if (quintra::ReadConfirmPrefs(read))
    Confirm = read;
  else
    ShowMessage(this, kAppTitle, "internal error: FC233");
  bool canClose = true;
  if (Confirm.ConfirmOnExit) {
    ShowConfirm("Exit " + std::string(kAppTitle), this);
    // Yes with "don't show" turns the exit question off, and No keeps the program running; any
    // other result closes.
    if (ConfirmResult == kConfirmYes) Confirm.ConfirmOnExit = !ConfirmDontShow;
    else if (ConfirmResult == kConfirmNo) canClose = false;
  }
  if (!quintra::WriteConfirmPrefs(Confirm)) ShowMessage(this, kAppTitle, "internal error: FC253");
  return canClose;
}

void TMainForm::FormClose() {
  // Settings are saved before the frames are freed, so the place and the preview state are those
  // of the live window.
  SaveSettings(false, false);
  if (!recent_.Exit()) ShowMessage(this, kAppTitle, "MRUexit: internal error");
  QList<QMdiSubWindow*> subs = mdi_->subWindowList();
  // Frames are freed from last to first; a failure is reported with the frame's 1-based position,
  // and the loop goes on.
  for (int i = static_cast<int>(subs.size()) - 1; i >= 0; --i) {
    try {
      FreeSwfWindow(subs[i]);
    } catch (...) {
      ShowMessage(this, kAppTitle, "internal error: FC219_" + std::to_string(i + 1));
    }
  }
  ShowErrorLog();
}

void TMainForm::closeEvent(QCloseEvent* e) {
  // A second close while the first is under way is accepted without asking again.
  if (closing_) {
    e->accept();
    return;
  }
  if (!CloseQuery()) {
    e->ignore();
    return;
  }
  // Set before FormClose, so a close that arrives during it takes the path above.
  closing_ = true;
  FormClose();
  e->accept();
}

}  // namespace quintra
