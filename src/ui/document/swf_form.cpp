#include "ui/document/swf_form.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "platform/confirm.h"
#include "platform/messages.h"
#include "platform/modal.h"
#include "platform/qt_hooks.h"
#include "platform/settings.h"
#include "builders/frame_range.h"
#include "builders/symbol_movie.h"
#include "runtime/errors.h"
#include "runtime/text.h"
#include "swf/core/tag.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "ui/app/deferred_update.h"
#include "ui/app/main_form.h"
#include "ui/dialogs/error_form.h"
#include "ui/document/script_view.h"
#include "ui/views/focus_entry.h"
#include "ui/views/sheet_model.h"
#include "ui/views/model_text.h"
#include "ui/views/symbol_icons.h"
#include "ui/views/timeline_grid.h"
#include "ui/views/timeline_model.h"
#include "ui/views/timeline_pane.h"

namespace quintra {

SymbolMovieBuilder BuildSymbolMovie = [](Flash& target, Tag* tag, int mode) {
  BuildTagMovie(tag, target, kScriptsKeep, static_cast<uint8_t>(mode));
};
SymbolMovieSaver SaveSymbolMovie = [](Tag* tag, const std::string& fileName, int mode) {
  // The save dialog already asked before replacing the file.
  SaveTagAsSwf(tag, fileName, true, kScriptsKeep, static_cast<uint8_t>(mode));
};

namespace {

const ListViewColumns kColumns[kListViewCount] = {
    {"FramesListView", {"Frame", "", "", "Label"}, {56, 26, 29, 160}},
    {"LayersListView", {"Layer", "Symbol", "", "Info", "Other info"}, {60, 146, 26, 100, 194}},
    {"LibraryListView", {"Symbol", "", "Info", "Uses", "Used by"}, {154, 26, 119, 104, 155}},
    {"InstanceNamesListView", {"Name", "Location", "Frame No", "Instance of"}, {138, 128, 85, 128}},
    {"FrameLabelsListView", {"Label", "Location", "Frame No"}, {138, 128, 91}},
    {"ActionScriptsListView", {"Type", "Location", "Frame No", "Instance of"}, {105, 128, 65, 126}},
    {"SpecialTagsListView", {"<save> Tag Type", "Location", "Frame No", "Info"}, {113, 88, 73, 187}},
    {"ObjInfoListView", {"Property", "Value"}, {92, 103}},
};

// The defaults of [Swf] and what a failed reading falls back to.
constexpr int kDefaultWidth = 520, kDefaultHeight = 440;
constexpr int kDefaultPanelBotHeight = 183, kDefaultPanelRightWidth = 211, kDefaultFramesWidth = 182;
constexpr int kFallbackFirstScriptColumn = 104;
constexpr char kDefaultFontName[] = "MS Sans Serif";
constexpr int kDefaultFontHeight = -11;

// The Show keys in the order they are read and written, with their actions.
const std::pair<const char*, const char*> kShowKeys[] = {
    {"ShowMovieClips", "ActionShowMC"},   {"ShowButtons", "ActionShowBut"},  {"ShowGraphics", "ActionShowGra"},
    {"ShowText", "ActionShowTxt"},        {"ShowBitmaps", "ActionShowBmp"},  {"ShowSounds", "ActionShowSnd"},
    {"ShowFonts", "ActionShowFnt"},       {"ShowImported", "ActionShowImp"}, {"ShowVideo", "ActionShowVid"},
    {"ShowUmodifiedFrames", "ActionShowUnmodFrames"}, {"ShowUmodifiedLayers", "ActionShowUnmodLayers"},
    {"ShowLongActionScripts", "ActionShowLong"},      {"WordWrapActionScripts", "ActionWordWrap"},
    {"ColorizeActionScripts", "ActionColorize"},
};

// Small pictures for the tool bar: a letter or sign on a coloured tile.
QIcon GlyphIcon(const QString& glyph, QColor color) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(color.darker(150));
  p.setBrush(color);
  p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(glyph.size() > 1 ? 8 : 11);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, glyph);
  return QIcon(pm);
}

QString HintOf(const char* caption) {
  QString hint = QString::fromUtf8(caption);
  hint.remove('&');
  return hint;
}

}  // namespace

const ListViewColumns& ListViewColumnsOf(ListViewId id) { return kColumns[id]; }

bool OpensAsSpecialView(uint16_t code) {
  switch (code) {
    case 2: case 22: case 32: case 6: case 20: case 21: case 35: case 36: case 10: case 48: case 46:
      return true;
    default:
      return false;
  }
}

bool SavesInSpecialForm(uint16_t code) {
  switch (code) {
    case 7: case 34: case 39: case 10: case 48:
      return true;
    default:
      return false;
  }
}

// ---- creation and destruction ----

TSwfForm::TSwfForm(QWidget* parent) : SwfWindow(parent) {
  setMinimumSize(320, 240);
  setAttribute(Qt::WA_DeleteOnClose, false);
  for (int i = 0; i < kListViewCount; ++i) widths_[i] = kColumns[i].Widths;
  flash_ = NewObj<Flash>(nullptr);
  timeline_ = std::make_unique<ttimelineinfo>();
  view_ = NewObj<ViewSelection>(nullptr);
  saveASDialog_.Filter = "Text files (*.txt)|*.txt|All files (*.*)|*.*";
  saveASDialog_.DefaultExt = "txt";
  saveASDialog_.Save = true;

  focusEntry_ = new FocusEntry(this);
  BuildActions();
  BuildLayout();
  BuildMenus();
  BuildPopupMenus();

  view_->SetMovie(flash_);
  view_->SetScriptView(script_);
  view_->Timeline = timeline_.get();
  view_->InfoUpdater = [this](ViewSelection& v) { ShowProperties(v); };
  view_->Answers = &answers_;
  LoadSettings();
  LastList = -1;
  Collected.fill(0);
  view_->PcodeMode = Action("ActionPcode")->isChecked();
  idle_ = std::make_unique<IdleWork>([this] { ActionListUpdate(); });
}

TSwfForm::~TSwfForm() {
  idle_.reset();
  if (MainForm) MainForm->MainTimer()->stop();
  try {
    ClearAll();
  } catch (...) {
    ShowMessage(nullptr, kAppTitle, "intenal error: FD439");
  }
  try {
    view_->Clear();
    view_->SetMovie(nullptr);
    view_->SetScriptView(nullptr);
    view_->InfoUpdater = nullptr;
    view_->Answers = nullptr;
    CancelDeferredUpdate();
    if (PendingView == view_) PendingView = nullptr;
    FreeObj(flash_, nullptr);
    tlForm1_->Timeline = nullptr;
    tlForm1_->Frames1()->Timeline = nullptr;
    timeline_.reset();
  } catch (...) {
    ShowMessage(nullptr, kAppTitle, "intenal error: FD453");
  }
  try {
    FreeObj(view_, nullptr);
  } catch (...) {
    ShowMessage(nullptr, kAppTitle, "intenal error: FD466");
  }
  if (!saveASDialog_.FileName.empty()) {
    try {
      IniFile ini = SettingsFile();
      if (!ini.ReadOnly()) ini.WriteString(kSectionSwf, "SaveASDir", ExtractDirOrDot(saveASDialog_.FileName));
    } catch (...) {
    }
  }
}

QAction* TSwfForm::AddAction(const char* name, const char* caption, const QKeySequence& key, const char* hint,
                             bool checkable, std::function<void()> run) {
  auto* a = new QAction(QString::fromUtf8(caption), this);
  a->setObjectName(name);
  if (!key.isEmpty()) {
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  }
  if (hint) {
    a->setToolTip(QString::fromUtf8(hint));
    a->setStatusTip(QString::fromUtf8(hint));
  } else {
    a->setToolTip(QString());
  }
  a->setCheckable(checkable);
  connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
  addAction(a);
  actions_.emplace_back(name, a);
  return a;
}

QAction* TSwfForm::Action(const std::string& name) const {
  for (const auto& [n, a] : actions_)
    if (n == name) return a;
  return nullptr;
}

QMenu* TSwfForm::PopupMenu(const std::string& name) const {
  for (const auto& [n, m] : popups_)
    if (n == name) return m;
  return nullptr;
}

void TSwfForm::BuildActions() {
  auto opt = [this](const char* name, const char* caption, QKeySequence key, const char* hint,
                    std::function<void()> body) {
    QString h = hint ? QString::fromUtf8(hint) : HintOf(caption);
    std::string hs = h.toStdString();
    return AddAction(name, caption, key, hs.c_str(), true, [this, body] { RunOption(body); });
  };
  AddAction("ActionLoadOptions", "Load &Default Options", {}, "Load &Default Options", false,
            [this] { ActionLoadOptionsExecute(); });
  AddAction("ActionSaveOptions", "Save Options as D&efault", {}, "Save Options as Default", false,
            [this] { ActionSaveOptionsExecute(); });
  const struct {
    const char* name;
    const char* caption;
    int key;
    const char* hint;
    int icon;  // the symbol type's own icon
  } filters[] = {
      {"ActionShowMC", "Show Movie Clips", Qt::Key_1, "Show MovieClips", kImgMovieClip},
      {"ActionShowBut", "Show Buttons", Qt::Key_2, nullptr, kImgButton},
      {"ActionShowGra", "Show Graphics", Qt::Key_3, nullptr, kImgGraphic},
      {"ActionShowTxt", "Show Text", Qt::Key_4, "Show Text Symbols", 4},
      {"ActionShowBmp", "Show Bitmaps", Qt::Key_5, nullptr, 8},
      {"ActionShowSnd", "Show Sounds", Qt::Key_6, nullptr, kImgSound},
      {"ActionShowFnt", "Show Fonts", Qt::Key_7, nullptr, 7},
      {"ActionShowImp", "Show Imported Symbols", Qt::Key_8, nullptr, 11},
      {"ActionShowVid", "Show &Embedded Video", Qt::Key_9, "Show Embedded Video Symbols", 13},
  };
  for (const auto& f : filters) {
    opt(f.name, f.caption, QKeySequence(Qt::CTRL | f.key), f.hint, [this] { LibraryFilterChanged(); });
    Action(f.name)->setIcon(SymbolIcon(f.icon));
  }
  opt("ActionShowUnmodFrames", "Show Unmodified &Frames", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F), nullptr,
      [this] { ShowUnmodFramesChanged(); });
  opt("ActionShowUnmodLayers", "Show Unmodified &Layers", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_L), nullptr,
      [this] { ShowUnmodLayersChanged(); });
  opt("ActionShowLong", "Show Lon&g Actionscripts", QKeySequence(Qt::CTRL | Qt::Key_G), nullptr,
      [this] { ShowLongChanged(); });
  opt("ActionWordWrap", "Word&wrap Actionscripts", QKeySequence(Qt::CTRL | Qt::Key_W), nullptr,
      [this] { WordWrapChanged(); });
  opt("ActionColorize", "Colori&ze Actionscripts", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z), nullptr,
      [this] { ColorizeChanged(); });
  AddAction("ActionChangeFont", "C&hange Actionscript Font", {}, "Change Actionscript Font", false,
            [this] { ActionChangeFontExecute(); });
  opt("ActionPcode", "&Show Actions as P-code", QKeySequence(Qt::Key_F11), nullptr, [this] { PcodeChanged(); });
  opt("ActionF5Mode", "&Force Flash 5 Mode", QKeySequence(Qt::Key_F8), nullptr, [this] { F5ModeChanged(); });
  QAction* ena = opt("ActionEnaActs", "&Enable Actions in Preview Window", QKeySequence(Qt::CTRL | Qt::Key_F7),
                     nullptr, [] {});
  QAction* stop = opt("ActionStopActs", "Convert Actions to Sto&p in Preview Window",
                      QKeySequence(Qt::CTRL | Qt::Key_P), nullptr, [] {});
  stop->setChecked(true);
  // The two preview options learn which of them was flipped.
  for (QAction* a : {ena, stop}) {
    disconnect(a, &QAction::triggered, this, nullptr);
    connect(a, &QAction::triggered, this, [this, a] { RunOption([this, a] { PreviewActionsChanged(a); }); });
  }
  AddAction("ActionBkgColor", "Change &Background Color", QKeySequence(Qt::CTRL | Qt::Key_B),
            "Change Background Color", false, [this] { ActionBkgColorExecute(); });

  AddAction("ActionMovieInfo", "&Movie Information", QKeySequence(Qt::Key_F6), "Show Movie Information", false,
            [this] { ActionMovieInfoExecute(); });
  AddAction("ActionCopyText", "&Copy Actionscript (as Text)", QKeySequence(Qt::Key_F9),
            "Copy Actionscript to Clipboard (as Text)", false, [this] { ActionCopyTextExecute(); });
  AddAction("ActionSaveText", "Sa&ve Actionscript (as Text)", QKeySequence(Qt::Key_F12),
            "Save Actionscript to Text File", false, [this] { ActionSaveTextExecute(); });
  AddAction("ActionOpenSelectedNew", "Open Selected in &New window", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_N),
            "Open Selected in New window", false, [this] { ActionOpenSelectedNewExecute(false); });
  AddAction("ActionOpenSelectedNewSpecial", "Open Selected in N&ew Window Special",
            QKeySequence(Qt::CTRL | Qt::Key_N), "Open Selected in New Window Special", false,
            [this] { ActionOpenSelectedNewExecute(true); });
  AddAction("ActionSaveSelected", "Sa&ve Selected as Swf", QKeySequence(Qt::CTRL | Qt::Key_F2),
            "Save Selected Object as Swf", false, [this] { ActionSaveSelectedExecute(); });
  AddAction("ActionHexView", "&Hex View", {}, nullptr, false, [this] { ActionHexViewExecute(); });
  AddAction("ActionTraceSelected", "&Trace Selected", QKeySequence(Qt::CTRL | Qt::Key_T),
            "Trace Selected in This Window", false, [this] { ActionTraceSelectedExecute(); });
  AddAction("ActionCopyInsNam", "&Copy Name to Clipboard", {}, nullptr, false, [this] { CopyNameOfRow(); });
  AddAction("ActionCopyFrLab", "&Copy Name to Clipboard", {}, nullptr, false, [this] { CopyNameOfRow(); });
  AddAction("ActionCopyValue", "&Copy Value to Clipboard", {}, nullptr, false, [this] { ActionCopyValueExecute(); });
  QAction* colAni = AddAction("ActionColAni", "Colorize &Animations", {}, nullptr, true, [this] {
    if (timeline_->LayerCount() > 0) tlForm1_->SetColorMode(0);
  });
  QAction* colSym = AddAction("ActionColSymTyp", "Colorize Symbol &Types", {}, nullptr, true, [this] {
    if (timeline_->LayerCount() > 0) tlForm1_->SetColorMode(1);
  });
  auto* group = new QActionGroup(this);
  group->addAction(colAni);
  group->addAction(colSym);
  colAni->setChecked(true);
  AddAction("ActionLegend", "View/Hide Le&gend", {}, nullptr, false, [this] {
    if (timeline_->LayerCount() > 0) tlForm1_->ViewLegend1Click();
  });

  const struct {
    const char* name;
    const char* glyph;
    QColor color;
  } icons[] = {
      {"ActionMovieInfo", "i", QColor(0x20, 0x60, 0xC0)},     {"ActionBkgColor", "B", QColor(0xC0, 0x60, 0x20)},
      {"ActionEnaActs", "A", QColor(0x20, 0x90, 0x40)},       {"ActionStopActs", "S", QColor(0xB0, 0x30, 0x30)},
      {"ActionShowUnmodFrames", "F", QColor(0x60, 0x60, 0x90)}, {"ActionShowUnmodLayers", "L", QColor(0x60, 0x60, 0x90)},
      {"ActionChangeFont", "Aa", QColor(0x50, 0x50, 0x50)},   {"ActionShowLong", "..", QColor(0x50, 0x50, 0x50)},
      {"ActionWordWrap", "W", QColor(0x50, 0x50, 0x50)},      {"ActionColorize", "C", QColor(0xA0, 0x40, 0xA0)},
      {"ActionPcode", "P", QColor(0x30, 0x70, 0x70)},         {"ActionF5Mode", "5", QColor(0x30, 0x70, 0x70)},
      {"ActionCopyText", "Cp", QColor(0x40, 0x80, 0x40)},     {"ActionSaveText", "Sv", QColor(0x40, 0x80, 0x40)},
      {"ActionOpenSelectedNew", "N", QColor(0x20, 0x50, 0xA0)}, {"ActionOpenSelectedNewSpecial", "N*", QColor(0x20, 0x50, 0xA0)},
      {"ActionTraceSelected", "T", QColor(0x90, 0x70, 0x10)}, {"ActionSaveSelected", "Sw", QColor(0x20, 0x50, 0xA0)},
  };
  for (const auto& i : icons) Action(i.name)->setIcon(GlyphIcon(QString::fromUtf8(i.glyph), i.color));
}

void TSwfForm::BuildLayout() {
  QFont formFont = ScriptView::FontOf(kDefaultFontName, kDefaultFontHeight, 0);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  toolBar_ = new QToolBar("SwfToolBar", this);
  toolBar_->setObjectName("SwfToolBar");
  toolBar_->setIconSize(QSize(16, 16));
  const char* bar[] = {"ActionMovieInfo", "ActionBkgColor", nullptr, "ActionEnaActs", "ActionStopActs", nullptr,
                       "ActionShowUnmodFrames", "ActionShowUnmodLayers", nullptr, "ActionChangeFont",
                       "ActionShowLong", "ActionWordWrap", "ActionColorize", "ActionPcode", "ActionF5Mode", nullptr,
                       "ActionCopyText", "ActionSaveText", nullptr, "ActionOpenSelectedNew",
                       "ActionOpenSelectedNewSpecial", "ActionTraceSelected", "ActionSaveSelected"};
  for (const char* name : bar) {
    if (name)
      toolBar_->addAction(Action(name));
    else
      toolBar_->addSeparator();
  }
  outer->addWidget(toolBar_);

  mainSplit_ = new QSplitter(Qt::Vertical, this);
  mainSplit_->setObjectName("Splitter1");
  mainSplit_->setChildrenCollapsible(false);
  outer->addWidget(mainSplit_, 1);

  tabs_ = new QTabWidget(mainSplit_);
  tabs_->setObjectName("Tabs");
  tabs_->setMinimumHeight(90);
  auto makeList = [this, &formFont](ListViewId id, QWidget* parent) {
    QTreeView* v = id == kObjInfoList ? new QTreeWidget(parent) : new QTreeView(parent);
    v->setObjectName(kColumns[id].Name);
    if (id != kObjInfoList) {
      models_[id] = new SheetModel(SheetOfList(id), v);
      v->setModel(models_[id]);
      v->setIconSize(QSize(kSymbolIconSize, kSymbolIconSize));
      v->setAllColumnsShowFocus(true);
      v->header()->setSectionsClickable(SheetSortable(SheetOfList(id)));
      v->header()->setSortIndicatorShown(false);
      v->header()->setStretchLastSection(false);
    }
    v->setRootIsDecorated(false);
    v->setUniformRowHeights(true);
    v->setAlternatingRowColors(false);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    v->setFont(formFont);
    // Grid lines, and a selection that stays as visible without the focus:
    // with a style sheet on the items the selected text takes the inactive
    // highlight colours, light on light, unless they are set here.
    v->setStyleSheet(
        "QTreeView::item { border-right: 1px solid #d8d8d8; border-bottom: 1px solid #d8d8d8; }"
        "QTreeView::item:selected { background: palette(highlight); color: palette(highlighted-text); }");
    QPalette pal = v->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    v->setPalette(pal);
    v->installEventFilter(this);
    lists_[id] = v;
    return v;
  };

  auto* sheetTimeline = new QWidget;
  sheetTimeline->setObjectName("SheetTimeline");
  auto* tl = new QVBoxLayout(sheetTimeline);
  tl->setContentsMargins(0, 0, 0, 0);
  tlForm1_ = new TtlForm(sheetTimeline);
  tlForm1_->setObjectName("tlForm1");
  tl->addWidget(tlForm1_);
  tabs_->addTab(sheetTimeline, "&Timeline");

  auto* sheetFrames = new QWidget;
  sheetFrames->setObjectName("SheetFrames");
  auto* fl = new QHBoxLayout(sheetFrames);
  fl->setContentsMargins(0, 0, 0, 0);
  framesSplit_ = new QSplitter(Qt::Horizontal, sheetFrames);
  makeList(kFramesList, framesSplit_);
  makeList(kLayersList, framesSplit_);
  framesSplit_->setStretchFactor(1, 1);
  fl->addWidget(framesSplit_);
  tabs_->addTab(sheetFrames, "F&rames");

  auto* sheetLibrary = new QWidget;
  sheetLibrary->setObjectName("SheetLibrary");
  auto* ll = new QVBoxLayout(sheetLibrary);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->setSpacing(0);
  libraryToolBar_ = new QToolBar("LibraryToolBar", sheetLibrary);
  libraryToolBar_->setObjectName("LibraryToolBar");
  libraryToolBar_->setIconSize(QSize(16, 16));
  libraryToolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (const char* name : {"ActionShowMC", "ActionShowBut", "ActionShowGra", "ActionShowTxt", "ActionShowBmp",
                           "ActionShowSnd", "ActionShowFnt", "ActionShowImp", "ActionShowVid"})
    libraryToolBar_->addAction(Action(name));
  ll->addWidget(libraryToolBar_);
  ll->addWidget(makeList(kLibraryList, sheetLibrary), 1);
  tabs_->addTab(sheetLibrary, "&Library");

  auto searchSheet = [&](const char* sheetName, ListViewId id, QLineEdit*& edit, const char* editName,
                         const char* caption) {
    auto* sheet = new QWidget;
    sheet->setObjectName(sheetName);
    auto* l = new QVBoxLayout(sheet);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(makeList(id, sheet), 1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(4, 0, 4, 2);
    auto* label = new QLabel("Search :", sheet);
    edit = new QLineEdit(sheet);
    edit->setObjectName(editName);
    row->addWidget(label);
    row->addWidget(edit, 1);
    l->addLayout(row);
    tabs_->addTab(sheet, caption);
  };
  searchSheet("SheetInstanceNames", kInstanceNamesList, instanceEdit_, "InstanceEdit", "&Instance names");
  searchSheet("SheetFrameLabels", kFrameLabelsList, frameLabelsEdit_, "FrameLabelsEdit", "Frame La&bels");

  auto plainSheet = [&](const char* sheetName, ListViewId id, const char* caption) {
    auto* sheet = new QWidget;
    sheet->setObjectName(sheetName);
    auto* l = new QVBoxLayout(sheet);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(makeList(id, sheet));
    tabs_->addTab(sheet, caption);
  };
  plainSheet("SheetActionScripts", kActionScriptsList, "&Actionscripts");
  plainSheet("SheetSpecialTags", kSpecialTagsList, "&Special Tags");
  tabs_->setCurrentIndex(kPageFrames);
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { TabsChange(); });

  panelBot_ = new QWidget(mainSplit_);
  panelBot_->setObjectName("PanelBot");
  auto* bl = new QHBoxLayout(panelBot_);
  bl->setContentsMargins(0, 0, 0, 0);
  bottomSplit_ = new QSplitter(Qt::Horizontal, panelBot_);
  bottomSplit_->setObjectName("Splitter2");
  bottomSplit_->setChildrenCollapsible(false);
  bl->addWidget(bottomSplit_);
  script_ = new ScriptView(bottomSplit_);
  script_->setObjectName("RichEditActionScript");
  script_->setContextMenuPolicy(Qt::CustomContextMenu);
  panelRight_ = new QWidget(bottomSplit_);
  panelRight_->setObjectName("PanelRight");
  panelRight_->setMinimumWidth(90);
  auto* rl = new QVBoxLayout(panelRight_);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(0);
  auto* capRow = new QWidget(panelRight_);
  capRow->setObjectName("PanelInfoCapRow");
  capRow->setAutoFillBackground(true);
  QPalette capPal = capRow->palette();
  capPal.setColor(QPalette::Window, palette().color(QPalette::Dark));
  capRow->setPalette(capPal);
  auto* cl = new QHBoxLayout(capRow);
  cl->setContentsMargins(2, 1, 2, 1);
  cl->setSpacing(4);
  infoImage_ = new QLabel(capRow);
  infoImage_->setObjectName("Image1");
  infoImage_->setFixedSize(16, 16);
  infoCap_ = new QLabel(capRow);
  infoCap_->setObjectName("PanelInfoCap");
  QFont bold = formFont;
  bold.setBold(true);
  infoCap_->setFont(bold);
  cl->addWidget(infoImage_);
  cl->addWidget(infoCap_, 1);
  rl->addWidget(capRow);
  infoList_ = static_cast<QTreeWidget*>(makeList(kObjInfoList, panelRight_));
  infoList_->setHeaderLabels({"Property", "Value"});
  rl->addWidget(infoList_, 1);
  bottomSplit_->setStretchFactor(0, 1);
  mainSplit_->setStretchFactor(0, 1);
  panelBot_->setMinimumHeight(40);

  connect(tlForm1_, &TtlForm::SelChange, this, [this](int32_t x, int32_t y, int32_t x2, int32_t y2) {
    SelX = x;
    SelY = y;
    SelX2 = x2;
    SelY2 = y2;
    UpdateSelection(kUpdateAll);
  });
  tlForm1_->Frames1()->OnWillFocus = [this](bool& focus) { focus = tabs_->currentIndex() == kPageTimeline; };
  tlForm1_->Frames1()->OnFrameLabelOver = [this](int32_t frame, QString& label) {
    label = ModelText(FrameLabelText(frame), MovieVersion());
  };
  for (int i = 0; i < kListViewCount; ++i) ApplyColumnWidths(static_cast<ListViewId>(i));
  ConnectLists();
}

void TSwfForm::BuildMenus() {
  utilityMenu_ = new QMenu("&Utility", this);
  const char* utility[] = {"ActionMovieInfo", "ActionBkgColor", nullptr, "ActionCopyText", "ActionSaveText", nullptr,
                           "ActionOpenSelectedNew", "ActionOpenSelectedNewSpecial", "ActionTraceSelected",
                           "ActionSaveSelected"};
  for (const char* name : utility) {
    if (name)
      utilityMenu_->addAction(Action(name));
    else
      utilityMenu_->addSeparator();
  }
  optionsMenu_ = new QMenu("&Options", this);
  QMenu* tl = optionsMenu_->addMenu("&Timeline View Options");
  tl->addAction(Action("ActionColAni"));
  tl->addAction(Action("ActionColSymTyp"));
  tl->addSeparator();
  tl->addAction(Action("ActionLegend"));
  QMenu* fr = optionsMenu_->addMenu("&Frames View Options");
  fr->addAction(Action("ActionShowUnmodFrames"));
  fr->addAction(Action("ActionShowUnmodLayers"));
  QMenu* lib = optionsMenu_->addMenu("&Library View Options");
  for (const char* name : {"ActionShowMC", "ActionShowBut", "ActionShowGra", "ActionShowTxt", "ActionShowBmp",
                           "ActionShowSnd", "ActionShowFnt", "ActionShowImp", "ActionShowVid"})
    lib->addAction(Action(name));
  QMenu* as = optionsMenu_->addMenu("&Actionscript View Options");
  for (const char* name : {"ActionChangeFont", "ActionShowLong", "ActionWordWrap", "ActionColorize", "ActionPcode",
                           "ActionF5Mode"})
    as->addAction(Action(name));
  QMenu* pv = optionsMenu_->addMenu("&Preview Window Options");
  pv->addAction(Action("ActionEnaActs"));
  pv->addAction(Action("ActionStopActs"));
}

std::vector<QMenu*> TSwfForm::MergedMenus() const { return {utilityMenu_, optionsMenu_}; }

void TSwfForm::BuildPopupMenus() {
  // An item with its own caption that runs a command and follows its enabling.
  auto proxy = [this](QMenu* menu, const char* caption, const char* target, std::function<void()> run = nullptr) {
    QAction* source = Action(target);
    auto* a = menu->addAction(QString::fromUtf8(caption));
    if (run)
      connect(a, &QAction::triggered, this, std::move(run));
    else
      connect(a, &QAction::triggered, source, &QAction::trigger);
    proxies_.emplace_back(a, source);
    return a;
  };
  auto make = [this](const char* name) {
    auto* m = new QMenu(this);
    m->setObjectName(name);
    popups_.emplace_back(name, m);
    return m;
  };
  auto trace = [this](bool alternative) {
    return [this, alternative] { TraceSelected(view_->SelectedRow, alternative); };
  };

  QMenu* m = make("PopupMenuFrames");
  m->setDefaultAction(proxy(m, "Trace in Timeline", "ActionTraceSelected"));
  proxy(m, "Open in &New Window", "ActionOpenSelectedNew");
  proxy(m, "Sa&ve as Swf", "ActionSaveSelected");
  m->addSeparator();
  m->addAction(Action("ActionShowUnmodFrames"));
  m->addAction(Action("ActionMovieInfo"));

  m = make("PopupMenuLayers");
  m->setDefaultAction(proxy(m, "Trace in Library", "ActionTraceSelected"));
  proxy(m, "Trace in &Timeline", "ActionTraceSelected", trace(true));
  proxy(m, "Open in N&ew Window Special", "ActionOpenSelectedNewSpecial");
  proxy(m, "Open in &New window", "ActionOpenSelectedNew");
  proxy(m, "Sa&ve as Swf", "ActionSaveSelected");
  m->addSeparator();
  m->addAction(Action("ActionShowUnmodLayers"));

  m = make("PopupMenuTimeline");
  proxy(m, "Trace in Frames", "ActionTraceSelected");
  traceInLibrary_ = m->addAction("Trace in &Library");
  connect(traceInLibrary_, &QAction::triggered, this, trace(true));
  proxy(m, "Open Selection in N&ew Window Special", "ActionOpenSelectedNewSpecial");
  proxy(m, "Open Selection in &New window", "ActionOpenSelectedNew");
  proxy(m, "Sa&ve Selection as Swf", "ActionSaveSelected");
  m->addSeparator();
  QAction* saveLayers = m->addAction("Save All &Layers as Swf");
  connect(saveLayers, &QAction::triggered, this, [] {
    if (MainForm) MainForm->ActionSaveLayersExecute();
  });

  m = make("PopupMenuLib");
  m->setDefaultAction(proxy(m, "Open in N&ew Window Special", "ActionOpenSelectedNewSpecial"));
  proxy(m, "Open in &New Window", "ActionOpenSelectedNew");
  proxy(m, "Trace in &Timeline", "ActionTraceSelected", trace(true));
  proxy(m, "Trace in &Frames", "ActionTraceSelected");
  proxy(m, "Sa&ve as Swf", "ActionSaveSelected");
  m->addAction(Action("ActionHexView"));
  m->addSeparator();
  QAction* saveSymbols = m->addAction("Save All &Library Symbols as Swf");
  connect(saveSymbols, &QAction::triggered, this, [] {
    if (MainForm) MainForm->ActionSaveSymbolsExecute();
  });

  m = make("PopupMenuAS");
  m->setDefaultAction(proxy(m, "&Trace", "ActionTraceSelected"));
  openSpecialScript_ = proxy(m, "Open in N&ew Window Special", "ActionOpenSelectedNewSpecial");
  proxy(m, "Open in &New window", "ActionOpenSelectedNew");
  proxy(m, "Sa&ve as Swf", "ActionSaveSelected");
  m->addAction(Action("ActionSaveText"));
  m->addAction(Action("ActionCopyText"));
  m->addSeparator();
  QAction* report = m->addAction("Save Swf Data as Text");
  connect(report, &QAction::triggered, this, [] {
    if (MainForm) MainForm->ActionSaveTextExecute();
  });
  connect(m, &QMenu::aboutToShow, this, [this] { PopupMenuASPopup(); });
  connect(m, &QMenu::aboutToHide, this, [this] { scriptRowIsButton_.reset(); });

  m = make("PopupMenuInsNam");
  m->setDefaultAction(proxy(m, "&Trace", "ActionTraceSelected"));
  proxy(m, "Open Frame in &New Window", "ActionOpenSelectedNew");
  proxy(m, "Sa&ve Frame as Swf", "ActionSaveSelected");
  m->addAction(Action("ActionCopyInsNam"));

  m = make("PopupMenuFrLab");
  m->setDefaultAction(proxy(m, "&Trace", "ActionTraceSelected"));
  proxy(m, "Open Frame in &New window", "ActionOpenSelectedNew");
  proxy(m, "Sa&ve Frame as Swf", "ActionSaveSelected");
  m->addAction(Action("ActionCopyFrLab"));

  m = make("PopupMenuSpeTag");
  m->setDefaultAction(proxy(m, "&Hex View", "ActionHexView"));
  proxy(m, "&Trace", "ActionTraceSelected");
  proxy(m, "Sa&ve as Swf", "ActionSaveSelected");

  m = make("PopupMenuRichEdit");
  for (const char* name : {"ActionCopyText", "ActionSaveText", "ActionChangeFont", "ActionShowLong",
                           "ActionWordWrap", "ActionColorize", "ActionPcode", "ActionF5Mode"})
    m->addAction(Action(name));

  m = make("PopupMenuInfo");
  m->addAction(Action("ActionCopyValue"));

  const std::pair<ListViewId, const char*> owners[] = {
      {kFramesList, "PopupMenuFrames"},        {kLayersList, "PopupMenuLayers"},
      {kLibraryList, "PopupMenuLib"},          {kActionScriptsList, "PopupMenuAS"},
      {kInstanceNamesList, "PopupMenuInsNam"}, {kFrameLabelsList, "PopupMenuFrLab"},
      {kSpecialTagsList, "PopupMenuSpeTag"},   {kObjInfoList, "PopupMenuInfo"}};
  for (const auto& [id, name] : owners) {
    QTreeView* list = lists_[id];
    QMenu* menu = PopupMenu(name);
    connect(list, &QWidget::customContextMenuRequested, this, [list, menu](const QPoint& p) {
      menu->popup(list->viewport()->mapToGlobal(p));
    });
  }
  QMenu* rich = PopupMenu("PopupMenuRichEdit");
  connect(script_, &QWidget::customContextMenuRequested, this,
          [this, rich](const QPoint& p) { rich->popup(script_->mapToGlobal(p)); });

  connect(tlForm1_, &TtlForm::FrameRightClick, this,
          [this](int mx, int my, int32_t x, int32_t y, int32_t x2, int32_t y2, int32_t cx, int32_t cy) {
            TimelineFrameRightClick(mx, my, x, y, x2, y2, cx, cy);
          });
  connect(tlForm1_, &TtlForm::LayerRightClick,
          this, [this](int mx, int my, int32_t x, int32_t y, int32_t x2, int32_t y2, int32_t cy) {
            TimelineLayerRightClick(mx, my, x, y, x2, y2, cy);
          });
}

// ---- settings ----

int TSwfForm::ColumnWidth(ListViewId id, int column) const {
  const auto& w = widths_[id];
  return column >= 0 && column < static_cast<int>(w.size()) ? w[static_cast<size_t>(column)] : 0;
}

void TSwfForm::SetColumnWidth(ListViewId id, int column, int width) {
  auto& w = widths_[id];
  if (column < 0 || column >= static_cast<int>(w.size())) return;
  w[static_cast<size_t>(column)] = width;
  ApplyColumnWidths(id);
}

void TSwfForm::ApplyColumnWidths(ListViewId id) {
  QTreeView* v = lists_[id];
  if (!v) return;
  QHeaderView* h = v->header();
  h->setStretchLastSection(false);
  const auto& w = widths_[id];
  for (int c = 0; c < static_cast<int>(w.size()) && c < h->count(); ++c) h->resizeSection(c, w[static_cast<size_t>(c)]);
}

void TSwfForm::SyncColumnWidths() {
  for (int i = 0; i < kListViewCount; ++i) {
    QHeaderView* h = lists_[i]->header();
    auto& w = widths_[i];
    for (int c = 0; c < static_cast<int>(w.size()) && c < h->count(); ++c)
      w[static_cast<size_t>(c)] = h->sectionSize(c);
  }
}

void TSwfForm::ReadColumnWidths(const IniFile& ini) {
  for (int i = 0; i < kListViewCount; ++i) {
    auto& w = widths_[i];
    for (int c = 0; c < static_cast<int>(w.size()); ++c) {
      std::string key = std::string(kColumns[i].Name) + "Column" + std::to_string(c) + "Width";
      w[static_cast<size_t>(c)] = ini.ReadInteger(kSectionSwf, key, kColumns[i].Widths[static_cast<size_t>(c)]);
    }
    ApplyColumnWidths(static_cast<ListViewId>(i));
  }
}

void TSwfForm::SetPanelSizes(int panelBotHeight, int panelRightWidth, int framesWidth) {
  panelBotHeight_ = panelBotHeight;
  panelRightWidth_ = panelRightWidth;
  framesWidth_ = framesWidth;
  int total = std::max(mainSplit_->height(), panelBotHeight + 100);
  mainSplit_->setSizes({total - panelBotHeight, panelBotHeight});
  int across = std::max(bottomSplit_->width(), panelRightWidth + 100);
  bottomSplit_->setSizes({across - panelRightWidth, panelRightWidth});
  int frames = std::max(framesSplit_->width(), framesWidth + 100);
  framesSplit_->setSizes({framesWidth, frames - framesWidth});
}

int TSwfForm::PanelBotHeight() const {
  return mainSplit_->sizes().size() == 2 && mainSplit_->height() > 0 ? mainSplit_->sizes()[1] : panelBotHeight_;
}

int TSwfForm::PanelRightWidth() const {
  return bottomSplit_->sizes().size() == 2 && bottomSplit_->width() > 0 ? bottomSplit_->sizes()[1]
                                                                        : panelRightWidth_;
}

int TSwfForm::FramesListViewWidth() const {
  return framesSplit_->sizes().size() == 2 && framesSplit_->width() > 0 ? framesSplit_->sizes()[0] : framesWidth_;
}

QWidget* TSwfForm::Frame() const {
  QWidget* p = parentWidget();
  return qobject_cast<QMdiSubWindow*>(p) ? p : const_cast<TSwfForm*>(this);
}

void TSwfForm::SetFallbackSettings() {
  initialSize_ = QSize(kDefaultWidth, kDefaultHeight);
  if (Frame() != this) {
    Frame()->move(0, 0);
    Frame()->resize(initialSize_);
  }
  SetPanelSizes(kDefaultPanelBotHeight, kDefaultPanelRightWidth, kDefaultFramesWidth);
  for (int i = 0; i < kListViewCount; ++i) {
    widths_[i] = kColumns[i].Widths;
    if (i == kActionScriptsList) widths_[i][0] = kFallbackFirstScriptColumn;
    ApplyColumnWidths(static_cast<ListViewId>(i));
  }
  for (const auto& [key, action] : kShowKeys) Action(action)->setChecked(true);
  saveASDialog_.InitialDir.clear();
  Action("ActionPcode")->setChecked(false);
  savedState_ = 0;
}

void TSwfForm::LoadSettings() {
  IniFile ini = SettingsFile();
  try {
    if (Frame() != this && Frame()->isMaximized()) Frame()->showNormal();
    initialSize_ = QSize(ini.ReadInteger(kSectionSwf, "Width", kDefaultWidth),
                         ini.ReadInteger(kSectionSwf, "Height", kDefaultHeight));
    if (Frame() != this) Frame()->resize(initialSize_);
    savedState_ = ini.ReadInteger(kSectionSwf, "WindowState", 0);
    int bot = ini.ReadInteger(kSectionSwf, "PanelBotHeight", kDefaultPanelBotHeight);
    int right = ini.ReadInteger(kSectionSwf, "PanelRightWidth", kDefaultPanelRightWidth);
    int frames = ini.ReadInteger(kSectionSwf, "FramesListViewWidth", kDefaultFramesWidth);
    SetPanelSizes(bot, right, frames);
    ReadColumnWidths(ini);
    for (const auto& [key, action] : kShowKeys) Action(action)->setChecked(ini.ReadBool(kSectionSwf, key, true));
    WordWrapChanged();
    int colorMode = ini.ReadInteger(kSectionSwf, "TimelineColorize", tlForm1_->Frames1()->ColorMode);
    tlForm1_->SetColorMode(colorMode != 0 ? 1 : 0);
    Action(colorMode != 0 ? "ActionColSymTyp" : "ActionColAni")->setChecked(true);
    Action("ActionPcode")->setChecked(ini.ReadBool(kSectionSwf, "PcodeMode", false));
    std::string dir = ini.ReadString(kSectionSwf, "SaveASDir", "");
    if (dir != "*") saveASDialog_.InitialDir = dir;

    QFont scratch = ScriptView::FontOf(ini.ReadString(kSectionSwf, "FontName", fontName_),
                                       ini.ReadInteger(kSectionSwf, "FontHeight", fontHeight_),
                                       ini.ReadInteger(kSectionSwf, "FontStyle", fontStyle_) & 0x7F);
    fontName_ = ini.ReadString(kSectionSwf, "FontName", fontName_);
    fontHeight_ = ini.ReadInteger(kSectionSwf, "FontHeight", fontHeight_);
    fontCharset_ = ini.ReadInteger(kSectionSwf, "FontCharset", fontCharset_) & 0xFF;
    fontStyle_ = ini.ReadInteger(kSectionSwf, "FontStyle", fontStyle_) & 0x7F;
    script_->BeginUpdate();
    script_->AddLine("Updating font");
    script_->setFont(scratch);
    script_->ClearLines();
    script_->EndUpdate();
    if (isVisible()) ApplySavedState();
  } catch (const std::exception&) {
    SetFallbackSettings();
  }
}

void TSwfForm::SaveSettings() {
  IniFile ini = SettingsFile();
  if (ini.ReadOnly()) return;
  int state = Frame()->isMinimized() ? 1 : Frame()->isMaximized() ? 2 : 0;
  ini.WriteInteger(kSectionSwf, "WindowState", state);
  if (state == 2) Frame()->showNormal();
  ini.WriteInteger(kSectionSwf, "Width", Frame() != this ? Frame()->width() : initialSize_.width());
  ini.WriteInteger(kSectionSwf, "Height", Frame() != this ? Frame()->height() : initialSize_.height());
  ini.WriteInteger(kSectionSwf, "PanelBotHeight", PanelBotHeight());
  ini.WriteInteger(kSectionSwf, "PanelRightWidth", PanelRightWidth());
  if (state == 2) Frame()->showMaximized();
  ini.WriteInteger(kSectionSwf, "FramesListViewWidth", FramesListViewWidth());
  SyncColumnWidths();
  for (int i = 0; i < kListViewCount; ++i)
    for (int c = 0; c < static_cast<int>(widths_[i].size()); ++c)
      ini.WriteInteger(kSectionSwf, std::string(kColumns[i].Name) + "Column" + std::to_string(c) + "Width",
                       widths_[i][static_cast<size_t>(c)]);
  for (const auto& [key, action] : kShowKeys) ini.WriteBool(kSectionSwf, key, Action(action)->isChecked());
  ini.WriteString(kSectionSwf, "FontName", fontName_);
  ini.WriteInteger(kSectionSwf, "FontHeight", fontHeight_);
  ini.WriteInteger(kSectionSwf, "FontCharset", fontCharset_ & 0xFF);
  ini.WriteInteger(kSectionSwf, "FontStyle", fontStyle_ & 0x7F);
  ini.WriteBool(kSectionSwf, "PcodeMode", Action("ActionPcode")->isChecked());
  ini.WriteInteger(kSectionSwf, "TimelineColorize", tlForm1_->Frames1()->ColorMode);
}

void TSwfForm::ApplySavedState() {
  if (Frame() == this) return;
  bool maximized = Frame()->isMaximized(), minimized = Frame()->isMinimized();
  if (savedState_ == 2 && !maximized) Frame()->showMaximized();
  else if (savedState_ == 1 && !minimized) Frame()->showMinimized();
  else if (savedState_ == 0 && (maximized || minimized)) Frame()->showNormal();
}

void TSwfForm::showEvent(QShowEvent* e) {
  SwfWindow::showEvent(e);
  if (!stateApplied_) {
    stateApplied_ = true;
    SetPanelSizes(panelBotHeight_, panelRightWidth_, framesWidth_);
    ApplySavedState();
  }
  // Text on the caption strip in the colour that reads best on it.
  QColor bg = infoCap_->parentWidget()->palette().color(QPalette::Window);
  int mean = (bg.red() + bg.green() + bg.blue()) / 3;
  QPalette p = infoCap_->palette();
  p.setColor(QPalette::WindowText, mean > 128 ? Qt::black : Qt::white);
  infoCap_->setPalette(p);
}

void TSwfForm::closeEvent(QCloseEvent* e) {
  // Never while a dialog of the program is up.
  if (ModalCount >= 1) {
    e->ignore();
    return;
  }
  SwfWindow::closeEvent(e);
}

bool TSwfForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    for (int i = 0; i < kListViewCount; ++i)
      if (watched == lists_[i] && focusEntry_->Enters(lists_[i])) ListEntered(static_cast<ListViewId>(i));
  }
  return SwfWindow::eventFilter(watched, event);
}

// ---- view options ----

void TSwfForm::RunOption(const std::function<void()>& body) {
  auto known = Answering();
  try {
    body();
  } catch (const MyException&) {
    ShowErrorLog();
  }
  ShowErrorLog();
}

void TSwfForm::ActionLoadOptionsExecute() {
  if (!AskYesNo(this, kAppTitle, "Load default options and layout?")) return;
  RunOption([this] {
    LoadSettings();
    view_->PcodeMode = Action("ActionPcode")->isChecked();
    UpdateAll();
    SetActivePage(kPageFrames);
    FocusFirstFrame(false);
    UpdateSelection(kUpdateAll);
  });
}

void TSwfForm::LoadDefaultOptions() { ActionLoadOptionsExecute(); }

void TSwfForm::ActionSaveOptionsExecute() {
  if (!AskYesNo(this, kAppTitle, "Save options and layout as default?")) return;
  SaveSettings();
}

void TSwfForm::LibraryFilterChanged() {
  UpdateLibrary();
  SetActivePage(kPageLibrary);
}

void TSwfForm::ShowUnmodFramesChanged() {
  RefillFramesKeepingPlace();
  SetActivePage(kPageFrames);
  lists_[kFramesList]->setFocus();
  lists_[kFramesList]->scrollTo(lists_[kFramesList]->currentIndex());
}

void TSwfForm::ShowUnmodLayersChanged() {
  view_->ShowUnmodifiedLayers = Action("ActionShowUnmodLayers")->isChecked();
  FramesListViewSelectItem();
  SetActivePage(kPageFrames);
  lists_[kFramesList]->setFocus();
  lists_[kFramesList]->scrollTo(lists_[kFramesList]->currentIndex());
}

void TSwfForm::ShowLongChanged() { UpdateSelection(kUpdateScriptOnly); }

void TSwfForm::WordWrapChanged() {
  const bool wrap = Action("ActionWordWrap")->isChecked();
  script_->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TSwfForm::ColorizeChanged() {
  view_->Colorize = Action("ActionColorize")->isChecked();
  UpdateSelection(kUpdateScriptOnly);
}

void TSwfForm::PcodeChanged() {
  view_->PcodeMode = Action("ActionPcode")->isChecked();
  UpdateSelection(kUpdateScriptOnly);
}

uint8_t TSwfForm::MovieVersion() const {
  return flash_ && flash_->DictObj && flash_->DictObj->Header ? flash_->DictObj->Header->Version : 0;
}

void TSwfForm::F5ModeChanged() {
  QAction* a = Action("ActionF5Mode");
  if (MovieVersion() >= 5) {
    // A movie of version 5 on is always read as Flash 5.
    a->setChecked(true);
    return;
  }
  view_->MinVersion = a->isChecked() ? 5 : MovieVersion();
  UpdateSelection(kUpdateScriptOnly);
}

void TSwfForm::PreviewActionsChanged(QAction* flipped) {
  QAction* ena = Action("ActionEnaActs");
  QAction* stop = Action("ActionStopActs");
  if (ena->isChecked() && stop->isChecked()) (flipped == ena ? stop : ena)->setChecked(false);
  view_->PreviewActions = stop->isChecked() ? 1 : ena->isChecked() ? 0 : 2;
  UpdateSelection(kUpdatePreviewOnly);
}

// ---- enabling ----

void TSwfForm::ActionListUpdate() {
  auto set = [](QAction* a, bool on) {
    if (a->isEnabled() != on) a->setEnabled(on);
  };
  const bool script = view_->ScriptObject && script_->LineCount() > 0;
  set(Action("ActionCopyText"), script);
  set(Action("ActionSaveText"), script);
  BaseObj* save = view_->SaveObject;
  // Symbols are built only once the symbol builder is there.
  const bool symbolBuilder = static_cast<bool>(BuildSymbolMovie);
  const bool isTag = save && save->ObjID == kTag;
  const bool openable = save && !Selection().Special && (!isTag || symbolBuilder);
  set(Action("ActionOpenSelectedNew"), openable);
  const bool specialOpenable =
      save && !Selection().Special && symbolBuilder;
  set(Action("ActionOpenSelectedNewSpecial"), specialOpenable);
  set(Action("ActionTraceSelected"), view_->SelectedRow != nullptr);
  set(Action("ActionCopyInsNam"), view_->SelectedRow != nullptr);
  set(Action("ActionCopyFrLab"), view_->SelectedRow != nullptr);
  set(Action("ActionSaveSelected"), save && (!isTag || static_cast<bool>(SaveSymbolMovie)));
  QTreeWidgetItem* info = infoList_->currentItem();
  set(Action("ActionCopyValue"), info && info->isSelected() && !info->text(1).isEmpty());
  const bool timeline = timeline_->LayerCount() > 0;
  for (const char* name : {"ActionColAni", "ActionColSymTyp", "ActionLegend"}) set(Action(name), timeline);
  if (timeline) {
    const bool byType = tlForm1_->Frames1()->ColorMode != 0;
    if (Action("ActionColSymTyp")->isChecked() != byType) Action("ActionColSymTyp")->setChecked(byType);
    if (Action("ActionColAni")->isChecked() == byType) Action("ActionColAni")->setChecked(!byType);
  }
  set(Action("ActionHexView"), IsTagRow(view_->SelectedRow));
  for (const auto& [proxy, source] : proxies_)
    set(proxy, source->isEnabled() && (proxy != openSpecialScript_ || scriptRowIsButton_.value_or(true)));
}

void TSwfForm::Activated() {
  UpdateSelection(kUpdatePreviewOnly);
  // The one legend of the program follows the window the user turned to.
  tlForm1_->Frames1enter();
}

}  // namespace quintra
