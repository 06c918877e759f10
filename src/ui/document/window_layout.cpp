/*
 * Keeps a document window's layout in step between the [Swf] section of the settings and its Qt
 * widgets: the frame's size and state, three splitters, the column widths of the sheet lists and
 * the property list, and the script pane's font. Each list's widths live in a ListColumns record,
 * and ListsInSettingsOrder gives the order in which they are read and written. Reading stores the
 * values, then pushes them to any view and splitter already set, so SetListView and SetSplitters
 * come before ReadLayout or SetFallback. The saved window state is applied later, by
 * ApplyOnFirstShow or ApplySavedState.
 */
#include "ui/document/window_layout.h"

#include <QHeaderView>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTreeView>
#include <algorithm>

#include "platform/ini_file.h"
#include "platform/settings.h"
#include "ui/document/script_view.h"

namespace quintra {

namespace {

// The widths of a list view's columns before any settings.
std::vector<int> DefaultWidths(const std::vector<SheetColumn>& columns) {
  std::vector<int> widths;
  for (const SheetColumn& column : columns) widths.push_back(column.DefaultWidth);
  return widths;
}

// The defaults of [Swf] and what a failed reading falls back to.
constexpr int kDefaultWidth = kDocumentWindowSize.width(), kDefaultHeight = kDocumentWindowSize.height();
// Shared by SetFallback and by ReadLayout as the value for a missing key.
constexpr int kDefaultPanelBotHeight = 183, kDefaultPanelRightWidth = 211, kDefaultFramesWidth = 182;

}  // namespace

// Widths start at each column's default, while FallbackWidths keep what SetFallback restores:
// ColumnFallbackWidth for sheets and the defaults for the property list.
WindowLayout::WindowLayout(QWidget* window) : window_(window) {
  // The names and columns of the list views from the document's column table.
  for (Sheet sheet : kRowSheets) {
    ListColumns& list = sheetLists_[Slot(sheet)];
    list.Name = SheetListViewName(sheet);
    list.Columns = &SheetColumns(sheet);
    for (size_t c = 0; c < list.Columns->size(); ++c)
      list.FallbackWidths.push_back(ColumnFallbackWidth(sheet, static_cast<int>(c)));
  }
  propertyList_.Name = InfoListViewName();
  propertyList_.Columns = &InfoColumns();
  propertyList_.FallbackWidths = DefaultWidths(InfoColumns());
  for (ListColumns* list : ListsInSettingsOrder()) list->Widths = DefaultWidths(*list->Columns);
}

void WindowLayout::SetListView(std::optional<Sheet> sheet, QTreeView* view) {
  (sheet ? sheetLists_[Slot(*sheet)] : propertyList_).View = view;
}

void WindowLayout::SetSplitters(QSplitter* main, QSplitter* bottom, QSplitter* frames) {
  mainSplit_ = main;
  bottomSplit_ = bottom;
  framesSplit_ = frames;
}

// Each sheet's list sits at its Slot index and the property list takes the last entry,
// kRowSheetCount.
std::array<WindowLayout::ListColumns*, kRowSheetCount + 1> WindowLayout::ListsInSettingsOrder() {
  std::array<ListColumns*, kRowSheetCount + 1> lists{};
  for (Sheet sheet : kRowSheets) lists[Slot(sheet)] = &sheetLists_[Slot(sheet)];
  lists[kRowSheetCount] = &propertyList_;
  return lists;
}

// A sheet without rows, or a column outside the list, reads as 0.
int WindowLayout::ColumnWidth(Sheet sheet, int column) const {
  if (!HasRows(sheet)) return 0;
  const auto& w = sheetLists_[Slot(sheet)].Widths;
  return column >= 0 && column < static_cast<int>(w.size()) ? w[static_cast<size_t>(column)] : 0;
}

// Out-of-range requests are dropped without effect; an accepted width is pushed to the view at
// once.
void WindowLayout::SetColumnWidth(Sheet sheet, int column, int width) {
  if (!HasRows(sheet)) return;
  ListColumns& list = sheetLists_[Slot(sheet)];
  if (column < 0 || column >= static_cast<int>(list.Widths.size())) return;
  list.Widths[static_cast<size_t>(column)] = width;
  ApplyColumnWidths(list);
}

void WindowLayout::ApplyColumnWidths() {
  for (const ListColumns* list : ListsInSettingsOrder()) ApplyColumnWidths(*list);
}

// Does nothing until SetListView has given the list a view. Stretching is turned off so the last
// column keeps its stored width, and only columns that both the widths and the header have are
// sized.
void WindowLayout::ApplyColumnWidths(const ListColumns& list) {
  if (!list.View) return;
  QHeaderView* h = list.View->header();
  h->setStretchLastSection(false);
  const auto& w = list.Widths;
  for (int c = 0; c < static_cast<int>(w.size()) && c < h->count(); ++c) h->resizeSection(c, w[static_cast<size_t>(c)]);
}

// Copies the widths the user has dragged back from each header, so WriteLayout saves what is
// shown.
void WindowLayout::SyncColumnWidths() {
  for (ListColumns* list : ListsInSettingsOrder()) {
    QHeaderView* h = list->View->header();
    auto& w = list->Widths;
    for (int c = 0; c < static_cast<int>(w.size()) && c < h->count(); ++c)
      w[static_cast<size_t>(c)] = h->sectionSize(c);
  }
}

// A missing key falls back to the column's DefaultWidth, not to its FallbackWidths.
void WindowLayout::ReadColumnWidths(const IniFile& ini) {
  for (ListColumns* list : ListsInSettingsOrder()) {
    auto& w = list->Widths;
    for (int c = 0; c < static_cast<int>(w.size()); ++c)
      w[static_cast<size_t>(c)] = ini.ReadInteger(kSectionSwf, ColumnSettingsKey(list->Name, c),
                                                  (*list->Columns)[static_cast<size_t>(c)].DefaultWidth);
    ApplyColumnWidths(*list);
  }
}

// Each splitter's total is at least the panel size plus 100, so an unshown splitter still gets two
// panes. For example, a main splitter 300 high with panelBotHeight 183 gets {117, 183}; at height
// 0 it gets {100, 183}. The frames panel is the first pane, while the bottom and right panels are
// the second.
void WindowLayout::SetPanelSizes(int panelBotHeight, int panelRightWidth, int framesWidth) {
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

// Until the splitter has two panes and some height, the size last set is returned instead of the
// splitter's.
int WindowLayout::PanelBotHeight() const {
  return mainSplit_->sizes().size() == 2 && mainSplit_->height() > 0 ? mainSplit_->sizes()[1] : panelBotHeight_;
}

int WindowLayout::PanelRightWidth() const {
  return bottomSplit_->sizes().size() == 2 && bottomSplit_->width() > 0 ? bottomSplit_->sizes()[1]
                                                                        : panelRightWidth_;
}

int WindowLayout::FramesListViewWidth() const {
  return framesSplit_->sizes().size() == 2 && framesSplit_->width() > 0 ? framesSplit_->sizes()[0] : framesWidth_;
}

// Inside the main window, the QMdiSubWindow around the window is what is sized, moved and
// minimized.
QWidget* WindowLayout::Frame() const {
  QWidget* p = window_->parentWidget();
  return qobject_cast<QMdiSubWindow*>(p) ? p : window_;
}

// Only a frame inside the main window is moved and resized; savedState_ 0 means normal.
void WindowLayout::SetFallback() {
  initialSize_ = QSize(kDefaultWidth, kDefaultHeight);
  if (Frame() != window_) {
    Frame()->move(0, 0);
    Frame()->resize(initialSize_);
  }
  SetPanelSizes(kDefaultPanelBotHeight, kDefaultPanelRightWidth, kDefaultFramesWidth);
  for (ListColumns* list : ListsInSettingsOrder()) {
    list->Widths = list->FallbackWidths;
    ApplyColumnWidths(*list);
  }
  savedState_ = 0;
}

// A maximized frame is made normal first, so the resize sets its normal size; the stored state is
// applied later.
void WindowLayout::ReadLayout(const IniFile& ini) {
  if (Frame() != window_ && Frame()->isMaximized()) Frame()->showNormal();
  initialSize_ = QSize(ini.ReadInteger(kSectionSwf, "Width", kDefaultWidth),
                       ini.ReadInteger(kSectionSwf, "Height", kDefaultHeight));
  if (Frame() != window_) Frame()->resize(initialSize_);
  savedState_ = ini.ReadInteger(kSectionSwf, "WindowState", 0);
  int bot = ini.ReadInteger(kSectionSwf, "PanelBotHeight", kDefaultPanelBotHeight);
  int right = ini.ReadInteger(kSectionSwf, "PanelRightWidth", kDefaultPanelRightWidth);
  int frames = ini.ReadInteger(kSectionSwf, "FramesListViewWidth", kDefaultFramesWidth);
  SetPanelSizes(bot, right, frames);
  ReadColumnWidths(ini);
}

// The state is 1 for minimized, 2 for maximized and 0 otherwise. A maximized frame is shown normal
// while Width, Height and the two panel sizes are written, then maximized again. A stand-alone
// window writes initialSize_ rather than its own size.
void WindowLayout::WriteLayout(IniFile& ini) {
  int state = Frame()->isMinimized() ? 1 : Frame()->isMaximized() ? 2 : 0;
  ini.WriteInteger(kSectionSwf, "WindowState", state);
  if (state == 2) Frame()->showNormal();
  ini.WriteInteger(kSectionSwf, "Width", Frame() != window_ ? Frame()->width() : initialSize_.width());
  ini.WriteInteger(kSectionSwf, "Height", Frame() != window_ ? Frame()->height() : initialSize_.height());
  ini.WriteInteger(kSectionSwf, "PanelBotHeight", PanelBotHeight());
  ini.WriteInteger(kSectionSwf, "PanelRightWidth", PanelRightWidth());
  if (state == 2) Frame()->showMaximized();
  ini.WriteInteger(kSectionSwf, "FramesListViewWidth", FramesListViewWidth());
  SyncColumnWidths();
  for (const ListColumns* list : ListsInSettingsOrder())
    for (int c = 0; c < static_cast<int>(list->Widths.size()); ++c)
      ini.WriteInteger(kSectionSwf, ColumnSettingsKey(list->Name, c), list->Widths[static_cast<size_t>(c)]);
}

// A missing key keeps the current value. The charset is masked to 0xFF and the style to 0x7F, and
// only the name, height and style shape the font.
QFont WindowLayout::ReadFont(const IniFile& ini) {
  fontName_ = ini.ReadString(kSectionSwf, "FontName", fontName_);
  fontHeight_ = ini.ReadInteger(kSectionSwf, "FontHeight", fontHeight_);
  fontCharset_ = ini.ReadInteger(kSectionSwf, "FontCharset", fontCharset_) & 0xFF;
  fontStyle_ = ini.ReadInteger(kSectionSwf, "FontStyle", fontStyle_) & 0x7F;
  return ScriptView::FontOf(fontName_, fontHeight_, fontStyle_);
}

void WindowLayout::WriteFont(IniFile& ini) const {
  ini.WriteString(kSectionSwf, "FontName", fontName_);
  ini.WriteInteger(kSectionSwf, "FontHeight", fontHeight_);
  ini.WriteInteger(kSectionSwf, "FontCharset", fontCharset_ & 0xFF);
  ini.WriteInteger(kSectionSwf, "FontStyle", fontStyle_ & 0x7F);
}

// The charset is left as it was.
void WindowLayout::SetFont(const QFont& font) {
  fontName_ = font.family().toStdString();
  fontHeight_ = ScriptView::HeightOf(font);
  fontStyle_ = ScriptView::StyleBitsOf(font);
}

// A stand-alone window is left alone. The frame changes only when its state differs from the saved
// one, and a saved value other than 0, 1 or 2 changes nothing.
void WindowLayout::ApplySavedState() {
  if (Frame() == window_) return;
  bool maximized = Frame()->isMaximized(), minimized = Frame()->isMinimized();
  if (savedState_ == 2 && !maximized) Frame()->showMaximized();
  else if (savedState_ == 1 && !minimized) Frame()->showMinimized();
  else if (savedState_ == 0 && (maximized || minimized)) Frame()->showNormal();
}

// The panel sizes are set again here because the splitters have real sizes once the window is
// shown; stateApplied_ keeps this to a single run.
bool WindowLayout::ApplyOnFirstShow(QObject* frameFilter) {
  if (stateApplied_) return false;
  if (Frame() != window_) Frame()->installEventFilter(frameFilter);
  stateApplied_ = true;
  SetPanelSizes(panelBotHeight_, panelRightWidth_, framesWidth_);
  ApplySavedState();
  return true;
}

}  // namespace quintra

