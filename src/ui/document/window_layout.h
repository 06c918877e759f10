// The layout of a document window as the section [Swf] of the settings keeps
// it: the size and state of the window's frame, the panels of its three
// splitters, the widths of its lists' columns and the script pane's font.
// The window reads and writes its view options between these keys, in the
// order the file has always had them.
#pragma once

#include <QSize>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "document/sheet_columns.h"
#include "document/sheet_rows.h"

class QFont;
class QObject;
class QSplitter;
class QTreeView;
class QWidget;

namespace quintra {

class IniFile;

// A document window's frame before any settings (the main window makes room
// for one on its first start).
inline constexpr QSize kDocumentWindowSize(520, 440);

class WindowLayout {
 public:
  // `window` is the document window; inside the main window its frame is
  // the sub-window around it.
  explicit WindowLayout(QWidget* window);

  // The list view of a sheet, or of the property list (no sheet), whose
  // columns the layout keeps, and the views taking the widths as last read.
  void SetListView(std::optional<Sheet> sheet, QTreeView* view);
  void ApplyColumnWidths();
  // The splitters between the sheets and the bottom panel, the script pane
  // and the property list, the frames and the layers lists.
  void SetSplitters(QSplitter* main, QSplitter* bottom, QSplitter* frames);

  // Column widths as last read or shown.
  int ColumnWidth(Sheet sheet, int column) const;
  void SetColumnWidth(Sheet sheet, int column, int width);

  // The window itself, or the frame around it inside the main window.
  QWidget* Frame() const;
  QSize InitialSize() const { return initialSize_; }
  int PanelBotHeight() const;
  int PanelRightWidth() const;
  int FramesListViewWidth() const;

  // The frame's size and state, the panels and the columns; what the ini
  // file throws goes on.
  void ReadLayout(const IniFile& ini);
  void WriteLayout(IniFile& ini);
  // Reads the font keys; the font they make, for the script pane.
  QFont ReadFont(const IniFile& ini);
  void WriteFont(IniFile& ini) const;
  // The font chosen for the script pane.
  void SetFont(const QFont& font);
  const std::string& FontName() const { return fontName_; }
  int FontHeight() const { return fontHeight_; }
  // The layout of a settings file that could not be read.
  void SetFallback();

  // The frame takes the state last read (normal, minimized, maximized).
  void ApplySavedState();
  // On the window's first showing: the frame's events go to `frameFilter`
  // from then on, the panels take their sizes and the frame its state. False
  // after the first time.
  bool ApplyOnFirstShow(QObject* frameFilter);

 private:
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
  void SyncColumnWidths();
  void SetPanelSizes(int panelBotHeight, int panelRightWidth, int framesWidth);

  QWidget* window_;
  std::array<ListColumns, kRowSheetCount> sheetLists_;
  ListColumns propertyList_;
  QSplitter* mainSplit_ = nullptr;
  QSplitter* bottomSplit_ = nullptr;
  QSplitter* framesSplit_ = nullptr;
  QSize initialSize_ = kDocumentWindowSize;
  int savedState_ = 0;
  bool stateApplied_ = false;
  int panelBotHeight_ = 183, panelRightWidth_ = 211, framesWidth_ = 182;
  std::string fontName_ = "MS Sans Serif";
  int fontHeight_ = -11, fontCharset_ = 1, fontStyle_ = 0;
};

}  // namespace quintra
