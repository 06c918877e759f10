/*
 * Builds and runs one document window. The constructor makes the movie, the view selection and the
 * timeline data, then the actions, the layout, the menus and the popup menus, in that order,
 * because each step uses what the one before made. The view selection, the sheet panel and the
 * script pane share the window's movie, and the destructor unlinks them before it frees it. Option
 * actions run their bodies through SwfCommands::RunOption, and the other commands go to
 * SwfCommands. Idle work calls ActionListUpdate, which turns the window's state into a
 * CommandInput and enables each action from CommandStatesOf.
 */
#include "ui/document/swf_form.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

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
#include "swf/core/tag_table.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "ui/dialogs/error_form.h"
#include "document/command_states.h"
#include "document/sheet_columns.h"
#include "ui/document/deferred_update.h"
#include "ui/document/document_host.h"
#include "ui/document/script_view.h"
#include "ui/views/focus_entry.h"
#include "ui/views/model_text.h"
#include "ui/views/symbol_icons.h"
#include "ui/views/timeline_grid.h"
#include "document/timeline_model.h"
#include "ui/views/timeline_pane.h"

namespace quintra {

// Default builder for a one-symbol movie: it builds the movie of `tag` into `target`, keeps its
// scripts and narrows the mode to a byte. ActionListUpdate only checks that this function and the
// saver below are set.
SymbolMovieBuilder BuildSymbolMovie = [](Flash& target, Tag* tag, int mode) {
  BuildTagMovie(tag, target, kScriptsKeep, static_cast<uint8_t>(mode));
};
SymbolMovieSaver SaveSymbolMovie = [](Tag* tag, const std::string& fileName, int mode) {
  // The save dialog already asked before replacing the file.
  SaveTagAsSwf(tag, fileName, true, kScriptsKeep, static_cast<uint8_t>(mode));
};

namespace {

// The lists' and the property caption's font.
constexpr char kDefaultFontName[] = "MS Sans Serif";
constexpr int kDefaultFontHeight = -11;

// Small pictures for the tool bar: a letter or sign on a coloured tile.
QIcon GlyphIcon(const QString& glyph, QColor color) {
  // A transparent 16×16 pixmap, so the corners outside the rounded tile stay clear on any tool bar
  // colour.
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(color.darker(150));
  p.setBrush(color);
  // The half-pixel offset puts the 1-pixel antialiased border on pixel centres, so it stays sharp
  // inside the 16-pixel square.
  p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  QFont f = p.font();
  f.setBold(true);
  // Two-character glyphs such as "Aa" or "Cp" get 8 pixels so they fit the tile; single letters
  // get 11.
  f.setPixelSize(glyph.size() > 1 ? 8 : 11);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, glyph);
  return QIcon(pm);
}

// Adds the actions in order, a separator for each nil.
template <class MenuOrBar>
void AddActions(MenuOrBar* to, std::initializer_list<QAction*> actions) {
  // Example: {A, nullptr, B} adds A, a separator, then B.
  for (QAction* a : actions) {
    if (a)
      to->addAction(a);
    else
      to->addSeparator();
  }
}

// Removes every '&' mnemonic marker, so "Show Unmodified &Frames" becomes "Show Unmodified
// Frames"; a doubled "&&" is dropped as well.
QString HintOf(const char* caption) {
  QString hint = QString::fromUtf8(caption);
  hint.remove('&');
  return hint;
}

}  // namespace

// True when the symbol facts of this tag code give it a view of its own.
bool OpensAsSpecialView(uint16_t code) { return ChrFactsOf(TagCode{code}).Form == SymbolForm::OwnView; }

// True when the symbol facts of this tag code say it is saved taken apart.
bool SavesInSpecialForm(uint16_t code) { return ChrFactsOf(TagCode{code}).Form == SymbolForm::TakenApart; }

// ---- creation and destruction ----

TSwfForm::TSwfForm(QWidget* parent) : SwfWindow(parent) {
  setMinimumSize(320, 240);
  // Closing does not delete the window object; whoever owns it decides when it goes.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Made with NewObj and freed with FreeObj in the destructor, after the view selection has let go
  // of it.
  flash_ = NewObj<Flash>(nullptr);
  timeline_ = std::make_unique<ttimelineinfo>();
  view_ = NewObj<ViewSelection>(nullptr);
  layout_ = std::make_unique<WindowLayout>(this);
  // The commands must exist before LoadSettings, which sets the folder of their save dialog.
  commands_ = std::make_unique<SwfCommands>(*this);

  // Made before the lists, because eventFilter asks it whether a focus event really enters a list.
  focusEntry_ = new FocusEntry(this);
  // The layout's tool bars and the menus add the actions, so the actions come first. The popup
  // menus come last because they attach to the lists, the property list and the timeline that
  // BuildLayout makes.
  BuildActions();
  BuildLayout();
  BuildMenus();
  BuildPopupMenus();

  // The view selection and the sheets work on the same movie object. The destructor clears each of
  // these links before the objects behind them are freed.
  view_->SetMovie(flash_);
  sheets_->SetMovie(flash_);
  view_->SetScriptView(script_);
  view_->Timeline = timeline_.get();
  view_->InfoUpdater = [this](ViewSelection& v) { ShowProperties(v); };
  view_->Answers = &answers_;
  // Settings are read after the layout because they set the timeline's colour mode, the script
  // font and the action checks.
  LoadSettings();
  // Created last, so ActionListUpdate never runs on a window that is only partly built.
  idle_ = std::make_unique<IdleWork>([this] { ActionListUpdate(); });
}

TSwfForm::~TSwfForm() {
  // Idle work stops first, so no enabling update runs on parts that are being torn down.
  idle_.reset();
  if (MainHost) MainHost->MainTimer()->stop();
  // Each stage has its own try, so a failure in one still lets the later stages free their parts;
  // a failure only ends in a message.
  try {
    ClearAll();
  } catch (...) {
    ShowMessage(nullptr, kAppTitle, "intenal error: FD439");
  }
  try {
    // The view selection lets go of the movie, the script pane, the updater and the answers before
    // the movie is freed.
    view_->Clear();
    view_->SetMovie(nullptr);
    view_->SetScriptView(nullptr);
    view_->InfoUpdater = nullptr;
    view_->Answers = nullptr;
    CancelDeferredUpdate();
    // A deferred update still pointing at this view selection is dropped, so it cannot reach the
    // object freed below.
    if (PendingView == view_) PendingView = nullptr;
    FreeObj(flash_, nullptr);
    // The timeline form and its frame grid drop their pointer before the timeline data is reset.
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
  // The save dialog's folder is remembered only when a file was chosen and the settings file can
  // be written. Errors are swallowed here because this runs inside the destructor.
  if (const FileDialog& saveAS = commands_->SaveASDialog(); !saveAS.FileName.empty()) {
    try {
      IniFile ini = SettingsFile();
      if (!ini.ReadOnly()) ini.WriteString(kSectionSwf, "SaveASDir", ExtractDirOrDot(saveAS.FileName));
    } catch (...) {
    }
  }
}

QAction* TSwfForm::AddAction(const char* name, const char* caption, const QKeySequence& key, const char* hint,
                             bool checkable, std::function<void()> run) {
  auto* a = new QAction(QString::fromUtf8(caption), this);
  a->setObjectName(name);
  // WidgetWithChildrenShortcut limits the key to this window and its children, so two open
  // documents do not fight over the same shortcut.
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
  // The body is moved into the slot, and the checked argument of triggered is not passed on.
  connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
  // Adding the action to the window makes its shortcut work even when no visible menu or tool bar
  // holds it.
  addAction(a);
  return a;
}

// One list of settings keys and their checkable actions, so LoadSettings and SaveSettings read and
// write the same keys. The library filters come first; the five view options follow them from
// index kLibraryFilterCount on, which is why the array holds five more entries than there are
// filters.
std::array<std::pair<const char*, QAction*>, kLibraryFilterCount + 5> TSwfForm::ShowKeyActions() const {
  std::array<std::pair<const char*, QAction*>, kLibraryFilterCount + 5> keys{};
  for (int f = 0; f < kLibraryFilterCount; ++f)
    keys[static_cast<size_t>(f)] = {LibraryFilterKey(static_cast<LibraryFilter>(f)), actions_.LibraryFilter[f]};
  const std::pair<const char*, QAction*> views[] = {{"ShowUmodifiedFrames", actions_.ShowUnmodFrames},
                                                    {"ShowUmodifiedLayers", actions_.ShowUnmodLayers},
                                                    {"ShowLongActionScripts", actions_.ShowLong},
                                                    {"WordWrapActionScripts", actions_.WordWrap},
                                                    {"ColorizeActionScripts", actions_.Colorize}};
  std::copy(std::begin(views), std::end(views), keys.begin() + kLibraryFilterCount);
  return keys;
}

void TSwfForm::BuildActions() {
  SwfActions& a = actions_;
  // Builds a checkable option whose body runs through RunOption; with no hint, the caption without
  // its '&' becomes the hint. `hs` keeps the text alive while AddAction reads its c_str.
  auto opt = [this](const char* name, const char* caption, QKeySequence key, const char* hint,
                    std::function<void()> body) {
    QString h = hint ? QString::fromUtf8(hint) : HintOf(caption);
    std::string hs = h.toStdString();
    return AddAction(name, caption, key, hs.c_str(), true, [this, body] { commands_->RunOption(body); });
  };
  a.LoadOptions = AddAction("ActionLoadOptions", "Load &Default Options", {}, "Load &Default Options", false,
                            [this] { commands_->ActionLoadOptionsExecute(); });
  a.SaveOptions = AddAction("ActionSaveOptions", "Save Options as D&efault", {}, "Save Options as Default", false,
                            [this] { commands_->ActionSaveOptionsExecute(); });
  // One row per library filter, in LibraryFilter order: index i here is the same index
  // ShowKeyActions pairs with LibraryFilterKey(i). A null hint falls back to the caption.
  const struct {
    const char* name;
    const char* caption;
    int key;
    const char* hint;
    int icon;  // the symbol type's own icon
  } filters[kLibraryFilterCount] = {
      {"ActionShowMC", "Show Movie Clips", Qt::Key_1, "Show MovieClips", kImgMovieClip},
      {"ActionShowBut", "Show Buttons", Qt::Key_2, nullptr, kImgButton},
      {"ActionShowGra", "Show Graphics", Qt::Key_3, nullptr, kImgGraphic},
      {"ActionShowTxt", "Show Text", Qt::Key_4, "Show Text Symbols", kSymText},
      {"ActionShowBmp", "Show Bitmaps", Qt::Key_5, nullptr, kSymBitmap},
      {"ActionShowSnd", "Show Sounds", Qt::Key_6, nullptr, kImgSound},
      {"ActionShowFnt", "Show Fonts", Qt::Key_7, nullptr, kSymFont},
      {"ActionShowImp", "Show Imported Symbols", Qt::Key_8, nullptr, kSymImported},
      {"ActionShowVid", "Show &Embedded Video", Qt::Key_9, "Show Embedded Video Symbols", kSymEmbeddedVideo},
  };
  for (int i = 0; i < kLibraryFilterCount; ++i) {
    const auto& f = filters[i];
    // Ctrl+1 to Ctrl+9 toggle the filters; each filter refills the library through
    // LibraryFilterChanged.
    a.LibraryFilter[i] =
        opt(f.name, f.caption, QKeySequence(Qt::CTRL | f.key), f.hint, [this] { LibraryFilterChanged(); });
    a.LibraryFilter[i]->setIcon(SymbolIcon(f.icon));
  }
  a.ShowUnmodFrames = opt("ActionShowUnmodFrames", "Show Unmodified &Frames",
                          QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F), nullptr, [this] { ShowUnmodFramesChanged(); });
  a.ShowUnmodLayers = opt("ActionShowUnmodLayers", "Show Unmodified &Layers",
                          QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_L), nullptr, [this] { ShowUnmodLayersChanged(); });
  a.ShowLong = opt("ActionShowLong", "Show Lon&g Actionscripts", QKeySequence(Qt::CTRL | Qt::Key_G), nullptr,
                   [this] { ShowLongChanged(); });
  a.WordWrap = opt("ActionWordWrap", "Word&wrap Actionscripts", QKeySequence(Qt::CTRL | Qt::Key_W), nullptr,
                   [this] { WordWrapChanged(); });
  a.Colorize = opt("ActionColorize", "Colori&ze Actionscripts", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z), nullptr,
                   [this] { ColorizeChanged(); });
  a.ChangeFont = AddAction("ActionChangeFont", "C&hange Actionscript Font", {}, "Change Actionscript Font", false,
                           [this] { commands_->ActionChangeFontExecute(); });
  a.Pcode = opt("ActionPcode", "&Show Actions as P-code", QKeySequence(Qt::Key_F11), nullptr, [this] { PcodeChanged(); });
  a.F5Mode = opt("ActionF5Mode", "&Force Flash 5 Mode", QKeySequence(Qt::Key_F8), nullptr, [this] { F5ModeChanged(); });
  // Both preview options start with an empty body; their triggered connection is replaced below.
  a.EnaActs = opt("ActionEnaActs", "&Enable Actions in Preview Window", QKeySequence(Qt::CTRL | Qt::Key_F7), nullptr,
                  [] {});
  a.StopActs = opt("ActionStopActs", "Convert Actions to Sto&p in Preview Window", QKeySequence(Qt::CTRL | Qt::Key_P),
                   nullptr, [] {});
  // Stop is the starting choice for the preview window.
  a.StopActs->setChecked(true);
  // The two preview options learn which of them was flipped.
  for (QAction* preview : {a.EnaActs, a.StopActs}) {
    // Drops the empty body's connection to this window, so the new connection can pass along which
    // of the two actions the user flipped.
    disconnect(preview, &QAction::triggered, this, nullptr);
    connect(preview, &QAction::triggered, this,
            [this, preview] { commands_->RunOption([this, preview] { PreviewActionsChanged(preview); }); });
  }
  a.BkgColor = AddAction("ActionBkgColor", "Change &Background Color", QKeySequence(Qt::CTRL | Qt::Key_B),
                         "Change Background Color", false, [this] { commands_->ActionBkgColorExecute(); });

  a.MovieInfo = AddAction("ActionMovieInfo", "&Movie Information", QKeySequence(Qt::Key_F6), "Show Movie Information",
                          false, [this] { commands_->ActionMovieInfoExecute(); });
  a.CopyText = AddAction("ActionCopyText", "&Copy Actionscript (as Text)", QKeySequence(Qt::Key_F9),
                         "Copy Actionscript to Clipboard (as Text)", false,
                         [this] { commands_->ActionCopyTextExecute(); });
  a.SaveText = AddAction("ActionSaveText", "Sa&ve Actionscript (as Text)", QKeySequence(Qt::Key_F12),
                         "Save Actionscript to Text File", false, [this] { commands_->ActionSaveTextExecute(); });
  a.OpenSelectedNew = AddAction("ActionOpenSelectedNew", "Open Selected in &New window",
                                QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_N), "Open Selected in New window", false,
                                [this] { commands_->ActionOpenSelectedNewExecute(false); });
  a.OpenSelectedNewSpecial = AddAction("ActionOpenSelectedNewSpecial", "Open Selected in N&ew Window Special",
                                       QKeySequence(Qt::CTRL | Qt::Key_N), "Open Selected in New Window Special",
                                       false, [this] { commands_->ActionOpenSelectedNewExecute(true); });
  a.SaveSelected = AddAction("ActionSaveSelected", "Sa&ve Selected as Swf", QKeySequence(Qt::CTRL | Qt::Key_F2),
                             "Save Selected Object as Swf", false, [this] { commands_->ActionSaveSelectedExecute(); });
  a.HexView = AddAction("ActionHexView", "&Hex View", {}, nullptr, false,
                        [this] { commands_->ActionHexViewExecute(); });
  a.TraceSelected = AddAction("ActionTraceSelected", "&Trace Selected", QKeySequence(Qt::CTRL | Qt::Key_T),
                              "Trace Selected in This Window", false,
                              [this] { commands_->ActionTraceSelectedExecute(); });
  // The instance-name and frame-label menus each get their own copy action, but both run
  // CopyNameOfRow and are enabled by the same CommandStates flag.
  a.CopyInsNam = AddAction("ActionCopyInsNam", "&Copy Name to Clipboard", {}, nullptr, false,
                           [this] { commands_->CopyNameOfRow(); });
  a.CopyFrLab = AddAction("ActionCopyFrLab", "&Copy Name to Clipboard", {}, nullptr, false,
                          [this] { commands_->CopyNameOfRow(); });
  a.CopyValue = AddAction("ActionCopyValue", "&Copy Value to Clipboard", {}, nullptr, false,
                          [this] { commands_->ActionCopyValueExecute(); });
  // Colour mode 0 colours animations and 1 colours symbol types. The mode is set only when the
  // timeline has layers; the action group below keeps exactly one of the two checked.
  a.ColAni = AddAction("ActionColAni", "Colorize &Animations", {}, nullptr, true, [this] {
    if (timeline_->LayerCount() > 0) tlForm1_->SetColorMode(0);
  });
  a.ColSymTyp = AddAction("ActionColSymTyp", "Colorize Symbol &Types", {}, nullptr, true, [this] {
    if (timeline_->LayerCount() > 0) tlForm1_->SetColorMode(1);
  });
  auto* group = new QActionGroup(this);
  group->addAction(a.ColAni);
  group->addAction(a.ColSymTyp);
  // The starting check; LoadSettings then checks the action that matches the saved colour mode.
  a.ColAni->setChecked(true);
  a.Legend = AddAction("ActionLegend", "View/Hide Le&gend", {}, nullptr, false, [this] {
    if (timeline_->LayerCount() > 0) tlForm1_->ViewLegend1Click();
  });

  // Lettered tiles for the tool bar actions that have no symbol icon; the library filters already
  // took their symbol type's icon above.
  const struct {
    QAction* action;
    const char* glyph;
    QColor color;
  } icons[] = {
      {a.MovieInfo, "i", QColor(0x20, 0x60, 0xC0)},       {a.BkgColor, "B", QColor(0xC0, 0x60, 0x20)},
      {a.EnaActs, "A", QColor(0x20, 0x90, 0x40)},         {a.StopActs, "S", QColor(0xB0, 0x30, 0x30)},
      {a.ShowUnmodFrames, "F", QColor(0x60, 0x60, 0x90)}, {a.ShowUnmodLayers, "L", QColor(0x60, 0x60, 0x90)},
      {a.ChangeFont, "Aa", QColor(0x50, 0x50, 0x50)},     {a.ShowLong, "..", QColor(0x50, 0x50, 0x50)},
      {a.WordWrap, "W", QColor(0x50, 0x50, 0x50)},        {a.Colorize, "C", QColor(0xA0, 0x40, 0xA0)},
      {a.Pcode, "P", QColor(0x30, 0x70, 0x70)},           {a.F5Mode, "5", QColor(0x30, 0x70, 0x70)},
      {a.CopyText, "Cp", QColor(0x40, 0x80, 0x40)},       {a.SaveText, "Sv", QColor(0x40, 0x80, 0x40)},
      {a.OpenSelectedNew, "N", QColor(0x20, 0x50, 0xA0)}, {a.OpenSelectedNewSpecial, "N*", QColor(0x20, 0x50, 0xA0)},
      {a.TraceSelected, "T", QColor(0x90, 0x70, 0x10)},   {a.SaveSelected, "Sw", QColor(0x20, 0x50, 0xA0)},
  };
  for (const auto& i : icons) i.action->setIcon(GlyphIcon(QString::fromUtf8(i.glyph), i.color));
}

void TSwfForm::BuildLayout() {
  // One font for all lists and the property caption, built from the default name and height.
  QFont formFont = ScriptView::FontOf(kDefaultFontName, kDefaultFontHeight, 0);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  toolBar_ = new QToolBar("SwfToolBar", this);
  toolBar_->setObjectName("SwfToolBar");
  toolBar_->setIconSize(QSize(16, 16));
  const SwfActions& a = actions_;
  // The same QAction objects go into the tool bar and the menus, so checks and enabling stay
  // shared between them.
  AddActions(toolBar_, {a.MovieInfo, a.BkgColor, nullptr, a.EnaActs, a.StopActs, nullptr, a.ShowUnmodFrames,
                        a.ShowUnmodLayers, nullptr, a.ChangeFont, a.ShowLong, a.WordWrap, a.Colorize, a.Pcode,
                        a.F5Mode, nullptr, a.CopyText, a.SaveText, nullptr, a.OpenSelectedNew,
                        a.OpenSelectedNewSpecial, a.TraceSelected, a.SaveSelected});
  outer->addWidget(toolBar_);

  auto* mainSplit = new QSplitter(Qt::Vertical, this);
  mainSplit->setObjectName("Splitter1");
  // Neither the sheets nor the bottom panel can be dragged down to nothing.
  mainSplit->setChildrenCollapsible(false);
  outer->addWidget(mainSplit, 1);

  // Tabs are added in this order: Timeline, Frames, Library, Instance names, Frame Labels,
  // Actionscripts, Special Tags.
  tabs_ = new QTabWidget(mainSplit);
  tabs_->setObjectName("Tabs");
  tabs_->setMinimumHeight(90);
  // A sheet's list gets its model; the property list (nil sheet) fills its
  // items itself.
  sheets_ = std::make_unique<SheetPanel>(tabs_, actions_, Selection(), answers_);
  // The sheet panel reports row selections with an update mask and row activations with their
  // sheet; the window handles both.
  sheets_->SelectionChanged = [this](int mask) { UpdateSelection(mask); };
  sheets_->RowActivated = [this](Sheet sheet) { RowActivated(sheet); };
  // With a sheet, the sheet panel makes the list and gives it its model. Without one, a plain
  // QTreeWidget becomes the property list. Every list selects single whole rows, allows no
  // editing, asks for custom context menus (connected in BuildPopupMenus), reports focus to
  // eventFilter, and is registered with the layout for its column widths.
  auto makeList = [this, &formFont](std::optional<Sheet> sheet, QWidget* parent) {
    QTreeView* v = sheet ? sheets_->MakeList(*sheet, parent) : new QTreeWidget(parent);
    if (!sheet) v->setObjectName(InfoListViewName());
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
    // Inactive highlight colours copied from the active ones, so the selected row looks the same
    // after the focus leaves the list.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    v->setPalette(pal);
    v->installEventFilter(this);
    layout_->SetListView(sheet, v);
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
  // Frames and layers side by side; stretch factor 1 on the layers list gives it any extra width.
  auto* framesSplit = new QSplitter(Qt::Horizontal, sheetFrames);
  makeList(Sheet::Frames, framesSplit);
  makeList(Sheet::Layers, framesSplit);
  framesSplit->setStretchFactor(1, 1);
  fl->addWidget(framesSplit);
  tabs_->addTab(sheetFrames, "F&rames");

  auto* sheetLibrary = new QWidget;
  sheetLibrary->setObjectName("SheetLibrary");
  auto* ll = new QVBoxLayout(sheetLibrary);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->setSpacing(0);
  libraryToolBar_ = new QToolBar("LibraryToolBar", sheetLibrary);
  libraryToolBar_->setObjectName("LibraryToolBar");
  libraryToolBar_->setIconSize(QSize(16, 16));
  // Only the filter icons show here; the captions stay on the menus.
  libraryToolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (QAction* filter : a.LibraryFilter) libraryToolBar_->addAction(filter);
  ll->addWidget(libraryToolBar_);
  ll->addWidget(makeList(Sheet::Library, sheetLibrary), 1);
  tabs_->addTab(sheetLibrary, "&Library");

  // A list with a "Search :" row under it; the sheet panel makes the edit, so it can search that
  // sheet's rows.
  auto searchSheet = [&](const char* sheetName, Sheet shows, const char* caption) {
    auto* sheet = new QWidget;
    sheet->setObjectName(sheetName);
    auto* l = new QVBoxLayout(sheet);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(makeList(shows, sheet), 1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(4, 0, 4, 2);
    auto* label = new QLabel("Search :", sheet);
    QLineEdit* edit = sheets_->MakeSearchEdit(shows, sheet);
    row->addWidget(label);
    row->addWidget(edit, 1);
    l->addLayout(row);
    tabs_->addTab(sheet, caption);
  };
  searchSheet("SheetInstanceNames", Sheet::InstanceNames, "&Instance names");
  searchSheet("SheetFrameLabels", Sheet::FrameLabels, "Frame La&bels");

  auto plainSheet = [&](const char* sheetName, Sheet shows, const char* caption) {
    auto* sheet = new QWidget;
    sheet->setObjectName(sheetName);
    auto* l = new QVBoxLayout(sheet);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(makeList(shows, sheet));
    tabs_->addTab(sheet, caption);
  };
  plainSheet("SheetActionScripts", Sheet::ActionScripts, "&Actionscripts");
  plainSheet("SheetSpecialTags", Sheet::SpecialTags, "&Special Tags");
  // The window opens on the Frames tab. The tab signal is connected only after this, so building
  // does not call TabsChange.
  tabs_->setCurrentIndex(TabOf(Sheet::Frames));
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { TabsChange(); });

  // Bottom panel: the script pane on the left and the property panel on the right.
  panelBot_ = new QWidget(mainSplit);
  panelBot_->setObjectName("PanelBot");
  auto* bl = new QHBoxLayout(panelBot_);
  bl->setContentsMargins(0, 0, 0, 0);
  auto* bottomSplit = new QSplitter(Qt::Horizontal, panelBot_);
  bottomSplit->setObjectName("Splitter2");
  bottomSplit->setChildrenCollapsible(false);
  bl->addWidget(bottomSplit);
  script_ = new ScriptView(bottomSplit);
  script_->setObjectName("RichEditActionScript");
  script_->setContextMenuPolicy(Qt::CustomContextMenu);
  panelRight_ = new QWidget(bottomSplit);
  panelRight_->setObjectName("PanelRight");
  panelRight_->setMinimumWidth(90);
  auto* rl = new QVBoxLayout(panelRight_);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(0);
  // Caption strip in the palette's dark colour; showEvent picks its text colour.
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
  // makeList builds a QTreeWidget when no sheet is given, so the cast holds.
  infoList_ = static_cast<QTreeWidget*>(makeList(std::nullopt, panelRight_));
  QStringList infoCaptions;
  // Header captions come from InfoColumns in their order.
  for (const SheetColumn& column : InfoColumns()) infoCaptions << column.Caption;
  infoList_->setHeaderLabels(infoCaptions);
  rl->addWidget(infoList_, 1);
  // The script pane and the tabs take the extra space when the window grows.
  bottomSplit->setStretchFactor(0, 1);
  mainSplit->setStretchFactor(0, 1);
  panelBot_->setMinimumHeight(40);

  // The timeline reports its selected rectangle; it is stored before a full update so the update
  // sees it.
  connect(tlForm1_, &TtlForm::SelChange, this, [this](int32_t x, int32_t y, int32_t x2, int32_t y2) {
    timelineSel_ = {x, y, x2, y2};
    UpdateSelection(kUpdateAll);
  });
  // The frame grid takes the focus only while the Timeline tab is the current one.
  tlForm1_->Frames1()->OnWillFocus = [this](bool& focus) { focus = SheetOfTab(tabs_->currentIndex()) == Sheet::Timeline; };
  // The hover label is the frame's label text as the model shows it for this movie's version.
  tlForm1_->Frames1()->OnFrameLabelOver = [this](int32_t frame, QString& label) {
    label = ModelText(FrameLabelText(frame), MovieVersion());
  };
  // The layout gets the splitters before the column widths are applied, since both come from its
  // saved state.
  layout_->SetSplitters(mainSplit, bottomSplit, framesSplit);
  layout_->ApplyColumnWidths();
}

void TSwfForm::BuildMenus() {
  const SwfActions& a = actions_;
  // Utility and Options go to the host's menu bar through MergedMenus.
  utilityMenu_ = new QMenu("&Utility", this);
  AddActions(utilityMenu_, {a.MovieInfo, a.BkgColor, nullptr, a.CopyText, a.SaveText, nullptr, a.OpenSelectedNew,
                            a.OpenSelectedNewSpecial, a.TraceSelected, a.SaveSelected});
  optionsMenu_ = new QMenu("&Options", this);
  AddActions(optionsMenu_->addMenu("&Timeline View Options"), {a.ColAni, a.ColSymTyp, nullptr, a.Legend});
  AddActions(optionsMenu_->addMenu("&Frames View Options"), {a.ShowUnmodFrames, a.ShowUnmodLayers});
  QMenu* lib = optionsMenu_->addMenu("&Library View Options");
  for (QAction* filter : a.LibraryFilter) lib->addAction(filter);
  AddActions(optionsMenu_->addMenu("&Actionscript View Options"),
             {a.ChangeFont, a.ShowLong, a.WordWrap, a.Colorize, a.Pcode, a.F5Mode});
  AddActions(optionsMenu_->addMenu("&Preview Window Options"), {a.EnaActs, a.StopActs});
}

std::vector<QMenu*> TSwfForm::MergedMenus() const { return {utilityMenu_, optionsMenu_}; }

void TSwfForm::BuildPopupMenus() {
  const SwfActions& a = actions_;
  // An item with its own caption that runs a command and follows its enabling.
  auto proxy = [this](QMenu* menu, const char* caption, QAction* source, std::function<void()> run = nullptr) {
    auto* item = menu->addAction(QString::fromUtf8(caption));
    if (run)
      connect(item, &QAction::triggered, this, std::move(run));
    else
      connect(item, &QAction::triggered, source, &QAction::trigger);
    proxies_.emplace_back(item, source);
    return item;
  };
  auto make = [this](const char* name) {
    auto* m = new QMenu(this);
    m->setObjectName(name);
    return m;
  };
  // Traces the view's selected row on the alternative sheet of its kind.
  auto trace = [this](bool alternative) {
    return [this, alternative] { commands_->TraceSelected(view_->SelectedRow, alternative); };
  };

  QMenu* m = popups_.Frames = make("PopupMenuFrames");
  // The default action runs on double click and shows in bold.
  m->setDefaultAction(proxy(m, "Trace in Timeline", a.TraceSelected));
  proxy(m, "Open in &New Window", a.OpenSelectedNew);
  proxy(m, "Sa&ve as Swf", a.SaveSelected);
  AddActions(m, {nullptr, a.ShowUnmodFrames, a.MovieInfo});

  m = popups_.Layers = make("PopupMenuLayers");
  m->setDefaultAction(proxy(m, "Trace in Library", a.TraceSelected));
  // Runs the alternative trace, yet follows the enabling of Trace Selected.
  proxy(m, "Trace in &Timeline", a.TraceSelected, trace(true));
  proxy(m, "Open in N&ew Window Special", a.OpenSelectedNewSpecial);
  proxy(m, "Open in &New window", a.OpenSelectedNew);
  proxy(m, "Sa&ve as Swf", a.SaveSelected);
  AddActions(m, {nullptr, a.ShowUnmodLayers});

  m = popups_.Timeline = make("PopupMenuTimeline");
  proxy(m, "Trace in Frames", a.TraceSelected);
  // Not a proxy, so the proxy loop in ActionListUpdate leaves its enabling alone.
  traceInLibrary_ = m->addAction("Trace in &Library");
  connect(traceInLibrary_, &QAction::triggered, this, trace(true));
  proxy(m, "Open Selection in N&ew Window Special", a.OpenSelectedNewSpecial);
  proxy(m, "Open Selection in &New window", a.OpenSelectedNew);
  saveTimelineSelection_ = proxy(m, "Sa&ve Selection as Swf", a.SaveSelected);
  m->addSeparator();
  QAction* saveLayers = m->addAction("Save All &Layers as Swf");
  // Whole-movie commands of the main host; without a host they do nothing.
  connect(saveLayers, &QAction::triggered, this, [] {
    if (MainHost) MainHost->ActionSaveLayersExecute();
  });

  m = popups_.Library = make("PopupMenuLib");
  m->setDefaultAction(proxy(m, "Open in N&ew Window Special", a.OpenSelectedNewSpecial));
  proxy(m, "Open in &New Window", a.OpenSelectedNew);
  proxy(m, "Trace in &Timeline", a.TraceSelected, trace(true));
  proxy(m, "Trace in &Frames", a.TraceSelected);
  proxy(m, "Sa&ve as Swf", a.SaveSelected);
  AddActions(m, {a.HexView, nullptr});
  QAction* saveSymbols = m->addAction("Save All &Library Symbols as Swf");
  connect(saveSymbols, &QAction::triggered, this, [] {
    if (MainHost) MainHost->ActionSaveSymbolsExecute();
  });

  m = popups_.Scripts = make("PopupMenuAS");
  m->setDefaultAction(proxy(m, "&Trace", a.TraceSelected));
  // Kept apart because ActionListUpdate enables it from its own CommandStates flag instead of from
  // its source.
  openSpecialScript_ = proxy(m, "Open in N&ew Window Special", a.OpenSelectedNewSpecial);
  proxy(m, "Open in &New window", a.OpenSelectedNew);
  proxy(m, "Sa&ve as Swf", a.SaveSelected);
  AddActions(m, {a.SaveText, a.CopyText, nullptr});
  QAction* report = m->addAction("Save Swf Data as Text");
  connect(report, &QAction::triggered, this, [] {
    if (MainHost) MainHost->ActionSaveTextExecute();
  });
  // The popup's preparation runs before it shows. When it hides, the button flag is reset, so the
  // enabling input no longer carries it.
  connect(m, &QMenu::aboutToShow, this, [this] { PopupMenuASPopup(); });
  connect(m, &QMenu::aboutToHide, this, [this] { scriptRowIsButton_.reset(); });

  m = popups_.InstanceNames = make("PopupMenuInsNam");
  m->setDefaultAction(proxy(m, "&Trace", a.TraceSelected));
  proxy(m, "Open Frame in &New Window", a.OpenSelectedNew);
  proxy(m, "Sa&ve Frame as Swf", a.SaveSelected);
  // The copy action itself, not a proxy: its enabling comes straight from ActionListUpdate.
  m->addAction(a.CopyInsNam);

  m = popups_.FrameLabels = make("PopupMenuFrLab");
  m->setDefaultAction(proxy(m, "&Trace", a.TraceSelected));
  proxy(m, "Open Frame in &New window", a.OpenSelectedNew);
  proxy(m, "Sa&ve Frame as Swf", a.SaveSelected);
  m->addAction(a.CopyFrLab);

  m = popups_.SpecialTags = make("PopupMenuSpeTag");
  m->setDefaultAction(proxy(m, "&Hex View", a.HexView));
  proxy(m, "&Trace", a.TraceSelected);
  proxy(m, "Sa&ve as Swf", a.SaveSelected);

  popups_.ScriptPane = make("PopupMenuRichEdit");
  AddActions(popups_.ScriptPane,
             {a.CopyText, a.SaveText, a.ChangeFont, a.ShowLong, a.WordWrap, a.Colorize, a.Pcode, a.F5Mode});

  popups_.Properties = make("PopupMenuInfo");
  popups_.Properties->addAction(a.CopyValue);

  // Each list paired with its popup menu; the property list gets the copy-value menu.
  const std::pair<QTreeView*, QMenu*> owners[] = {
      {ListView(Sheet::Frames), popups_.Frames},
      {ListView(Sheet::Layers), popups_.Layers},
      {ListView(Sheet::Library), popups_.Library},
      {ListView(Sheet::ActionScripts), popups_.Scripts},
      {ListView(Sheet::InstanceNames), popups_.InstanceNames},
      {ListView(Sheet::FrameLabels), popups_.FrameLabels},
      {ListView(Sheet::SpecialTags), popups_.SpecialTags},
      {infoList_, popups_.Properties}};
  for (const auto& [list, menu] : owners) {
    connect(list, &QWidget::customContextMenuRequested, this, [list, menu](const QPoint& p) {
      // A scroll area reports the click in viewport coordinates, so the point is mapped from the
      // viewport.
      menu->popup(list->viewport()->mapToGlobal(p));
    });
  }
  connect(script_, &QWidget::customContextMenuRequested, this,
          [this, rich = popups_.ScriptPane](const QPoint& p) { rich->popup(script_->mapToGlobal(p)); });

  // Right clicks on the timeline pass on the mouse point, the selected rectangle and the clicked
  // cell.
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

QWidget* TSwfForm::Frame() const { return layout_->Frame(); }

QSize TSwfForm::InitialSize() const { return layout_->InitialSize(); }

// Each show option is read with true as default. setChecked does not emit triggered, so the
// word-wrap handler is called by hand. Any non-zero colour mode means symbol types (1). A stored
// folder of "*" leaves the dialog's folder as it is. The saved state of the layout is applied here
// only when the window is already visible; otherwise showEvent applies it.
void TSwfForm::LoadSettings() {
  IniFile ini = SettingsFile();
  try {
    layout_->ReadLayout(ini);
    for (const auto& [key, action] : ShowKeyActions()) action->setChecked(ini.ReadBool(kSectionSwf, key, true));
    WordWrapChanged();
    int colorMode = ini.ReadInteger(kSectionSwf, "TimelineColorize", tlForm1_->Frames1()->ColorMode);
    tlForm1_->SetColorMode(colorMode != 0 ? 1 : 0);
    (colorMode != 0 ? actions_.ColSymTyp : actions_.ColAni)->setChecked(true);
    actions_.Pcode->setChecked(ini.ReadBool(kSectionSwf, "PcodeMode", false));
    std::string dir = ini.ReadString(kSectionSwf, "SaveASDir", "");
    if (dir != "*") commands_->SaveASDialog().InitialDir = dir;

    QFont scratch = layout_->ReadFont(ini);
    script_->BeginUpdate();
    script_->AddLine("Updating font");
    script_->setFont(scratch);
    script_->ClearLines();
    script_->EndUpdate();
    if (isVisible()) layout_->ApplySavedState();
  } catch (const std::exception&) {
    // On a read failure, every option goes back to its default: the layout's fallback, all show
    // options on, no folder, and no p-code.
    layout_->SetFallback();
    for (const auto& [key, action] : ShowKeyActions()) action->setChecked(true);
    commands_->SaveASDialog().InitialDir.clear();
    actions_.Pcode->setChecked(false);
  }
  // Runs on both paths, so the view selection always matches the p-code check.
  view_->PcodeMode = actions_.Pcode->isChecked();
}

void TSwfForm::SaveSettings() {
  IniFile ini = SettingsFile();
  // A read-only settings file leaves everything as it was. The save-as folder is written by the
  // destructor, not here.
  if (ini.ReadOnly()) return;
  layout_->WriteLayout(ini);
  for (const auto& [key, action] : ShowKeyActions()) ini.WriteBool(kSectionSwf, key, action->isChecked());
  layout_->WriteFont(ini);
  ini.WriteBool(kSectionSwf, "PcodeMode", actions_.Pcode->isChecked());
  ini.WriteInteger(kSectionSwf, "TimelineColorize", tlForm1_->Frames1()->ColorMode);
}

// ---- events ----

void TSwfForm::showEvent(QShowEvent* e) {
  SwfWindow::showEvent(e);
  layout_->ApplyOnFirstShow(this);
  // Text on the caption strip in the colour that reads best on it.
  QColor bg = infoCap_->parentWidget()->palette().color(QPalette::Window);
  // The channel mean picks the text colour; for example, a background of (240,240,240) has a mean
  // of 240 and takes black, while (64,64,64) takes white.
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
  // Maximizing or restoring hides and shows the window, and the focus goes
  // round its lists meanwhile: the user entered none of them.
  if (watched == Frame() && watched != this && event->type() == QEvent::WindowStateChange && !stateChanging_) {
    stateChanging_ = true;
    QTimer::singleShot(0, this, [this] { stateChanging_ = false; });
  }
  if (event->type() == QEvent::FocusIn && !stateChanging_) {
    for (Sheet sheet : kRowSheets)
      if (watched == ListView(sheet) && focusEntry_->Enters(ListView(sheet))) sheets_->ListEntered(sheet);
    if (watched == infoList_ && focusEntry_->Enters(infoList_)) PropertyListEntered();
  }
  return SwfWindow::eventFilter(watched, event);
}

// ---- view options ----

void TSwfForm::SaveOptionsAsDefault() { commands_->ActionSaveOptionsExecute(); }

void TSwfForm::LoadDefaultOptions() { commands_->ActionLoadOptionsExecute(); }

void TSwfForm::LibraryFilterChanged() {
  // The library is refilled for the new filters and then shown.
  sheets_->UpdateLibrary();
  SetActivePage(Sheet::Library);
}

void TSwfForm::ShowUnmodFramesChanged() {
  // The frames are refilled where the user was, then shown, focused and scrolled so the current
  // row is visible.
  sheets_->RefillFramesKeepingPlace();
  SetActivePage(Sheet::Frames);
  QTreeView* frames = ListView(Sheet::Frames);
  frames->setFocus();
  frames->scrollTo(frames->currentIndex());
}

void TSwfForm::ShowUnmodLayersChanged() {
  // The view selection learns the option first, because selecting the frames row depends on it.
  view_->ShowUnmodifiedLayers = actions_.ShowUnmodLayers->isChecked();
  sheets_->FramesListViewSelectItem();
  SetActivePage(Sheet::Frames);
  QTreeView* frames = ListView(Sheet::Frames);
  frames->setFocus();
  frames->scrollTo(frames->currentIndex());
}

void TSwfForm::ShowLongChanged() { UpdateSelection(kUpdateScriptOnly); }

// Wrapping only changes how the script pane lays out its text, so no update is needed.
void TSwfForm::WordWrapChanged() {
  const bool wrap = actions_.WordWrap->isChecked();
  script_->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TSwfForm::ColorizeChanged() {
  view_->Colorize = actions_.Colorize->isChecked();
  UpdateSelection(kUpdateScriptOnly);
}

void TSwfForm::PcodeChanged() {
  view_->PcodeMode = actions_.Pcode->isChecked();
  UpdateSelection(kUpdateScriptOnly);
}

uint8_t TSwfForm::MovieVersion() const { return MovieVersionOf(flash_); }

void TSwfForm::F5ModeChanged() {
  QAction* a = actions_.F5Mode;
  // A movie of version 5 or later keeps the option checked. For a version-4 movie, checked gives
  // MinVersion 5 and unchecked gives 4.
  if (MovieVersion() >= 5) {
    // A movie of version 5 on is always read as Flash 5.
    a->setChecked(true);
    return;
  }
  view_->MinVersion = a->isChecked() ? 5 : MovieVersion();
  UpdateSelection(kUpdateScriptOnly);
}

void TSwfForm::PreviewActionsChanged(QAction* flipped) {
  QAction* ena = actions_.EnaActs;
  QAction* stop = actions_.StopActs;
  // At most one of the two stays checked: with both on, the one not flipped goes off. Stop gives
  // 1, Enable alone gives 0, and neither gives 2.
  if (ena->isChecked() && stop->isChecked()) (flipped == ena ? stop : ena)->setChecked(false);
  view_->PreviewActions = stop->isChecked() ? 1 : ena->isChecked() ? 0 : 2;
  UpdateSelection(kUpdatePreviewOnly);
}

// ---- enabling ----

void TSwfForm::ActionListUpdate() {
  // An action is changed only when its state differs, so no needless changed signals are sent.
  auto set = [](QAction* a, bool on) {
    if (a->isEnabled() != on) a->setEnabled(on);
  };
  CommandInput in;
  in.ScriptObject = view_->ScriptObject;
  in.SaveObject = view_->SaveObject;
  in.SelectedRow = view_->SelectedRow;
  in.ScriptShown = script_->LineCount() > 0;
  in.SpecialView = Selection().Special;
  in.SymbolBuilder = static_cast<bool>(BuildSymbolMovie);
  in.SymbolSaver = static_cast<bool>(SaveSymbolMovie);
  QTreeWidgetItem* info = infoList_->currentItem();
  // A value counts only when the current property row is selected and its second column has text.
  in.ValueSelected = info && info->isSelected() && !info->text(1).isEmpty();
  in.TimelineLayers = timeline_->LayerCount();
  in.ScriptMenuRowIsButton = scriptRowIsButton_;
  const CommandStates on = CommandStatesOf(in);

  const SwfActions& a = actions_;
  set(a.CopyText, on.ScriptText);
  set(a.SaveText, on.ScriptText);
  set(a.OpenSelectedNew, on.OpenSelectedNew);
  set(a.OpenSelectedNewSpecial, on.OpenSelectedNewSpecial);
  set(a.TraceSelected, on.TraceSelected);
  set(a.CopyInsNam, on.CopyName);
  set(a.CopyFrLab, on.CopyName);
  set(a.SaveSelected, on.SaveSelected);
  set(a.CopyValue, on.CopyValue);
  for (QAction* option : {a.ColAni, a.ColSymTyp, a.Legend}) set(option, on.TimelineOptions);
  // While the timeline options are enabled, their checks follow the grid's colour mode, which the
  // timeline may have changed itself.
  if (on.TimelineOptions) {
    const bool byType = tlForm1_->Frames1()->ColorMode != 0;
    if (a.ColSymTyp->isChecked() != byType) a.ColSymTyp->setChecked(byType);
    if (a.ColAni->isChecked() == byType) a.ColAni->setChecked(!byType);
  }
  set(a.HexView, on.HexView);
  // Proxies run after their sources are set, so they copy the fresh states.
  for (const auto& [proxy, source] : proxies_)
    set(proxy, proxy == openSpecialScript_ ? on.OpenSpecialFromScriptMenu : source->isEnabled());
}

void TSwfForm::Activated() {
  // Refreshes the preview for the window the user turned to.
  UpdateSelection(kUpdatePreviewOnly);
  // The one legend of the program follows the window the user turned to.
  tlForm1_->Frames1enter();
}

}  // namespace quintra
