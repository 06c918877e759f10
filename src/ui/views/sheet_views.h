// The list views of the document window's sheets, usable without the window:
// each is made for one sheet and handed the window's row list.
//
//   SheetView       one read-only report list (grid lines, whole-row
//                   selection that stays visible without the focus, the
//                   sheet's columns with their default widths; header clicks
//                   sort the Instance names, Frame Labels and Actionscripts
//                   sheets). Its object name is the list view's name of the
//                   settings keys ("LibraryListView").
//   LibrarySheet    the Library sheet: tool bar "LibraryToolBar" with the
//                   nine filter buttons, then the list.
//   SearchSheet     Instance names or Frame Labels: the list, and below it
//                   "Search :" with the incremental search box
//                   ("InstanceEdit", "FrameLabelsEdit").
//   FramesSheet     the Frames sheet: frames list, splitter, layers list.
//
// Example:
//   SheetRowLists lists;                       // document/sheet_rows.h
//   lists.Collect(Sheet::Library, flash);
//   auto* library = new LibrarySheet(parent);
//   library->View()->SetRows(lists.List(Sheet::Library), {frameBase, flash->DictObj}, version);
//   connect(library->View(), &SheetView::rowSelected, ...);
#pragma once

#include <QTableView>
#include <QWidget>

#include "document/sheet_columns.h"
#include "ui/views/sheet_model.h"

class QAction;
class QLabel;
class QLineEdit;
class QSplitter;
class QToolBar;

namespace quintra {

class FocusEntry;

// The selection helpers of every list of the sheets, for any item view.
// Selects item `i` (below 0: item 0), makes it the current item and scrolls it
// wholly into view; nothing happens when `i` is not below the item count.
void SelectListItem(QAbstractItemView* view, int i);
// When nothing is selected, selects item 0 as the current item, scrolled at
// least partly into view; then the view takes the input focus.
void FocusListViewShowFirst(QAbstractItemView* view);
// The same without scrolling.
void FocusListView(QAbstractItemView* view);
// Scrolls the selected item at least partly into view.
void ShowSelectedListItem(QAbstractItemView* view);

class SheetView : public QTableView {
  Q_OBJECT

 public:
  explicit SheetView(Sheet sheet, QWidget* parent = nullptr);

  SheetModel* Model() const { return model_; }
  Sheet Kind() const { return model_->Kind(); }
  // Lists `rows` under the model's filters; the selection is cleared.
  void SetRows(const ObjList* rows, const SheetContext& ctx, int swfVersion);
  // Lists the kept rows again under the current filters, keeping the
  // selected row when it is still listed.
  void Refill();

  // The selected row, nullptr for none.
  BaseObj* SelectedRow() const;
  // Selects, focuses and scrolls to `row`; false (selection cleared) when it
  // is not listed.
  bool SelectRow(const BaseObj* row);
  // The same by position (SelectListItem: below 0 the first item, past the
  // end nothing). The search box keeps the focus with `takeFocus` false.
  void SelectPosition(int position, bool takeFocus = true);
  // Entering the list (FocusListViewShowFirst).
  void FocusList();

  // Width of column `column` and its settings key ("<name>Column<n>Width").
  std::string ColumnKey(int column) const { return ColumnSettingsKey(Kind(), column); }

 signals:
  // A new selection (nullptr when cleared).
  void rowSelected(quintra::BaseObj* row);
  // Double click or Enter on a row.
  void rowActivated(quintra::BaseObj* row);
  // The focus entered the list from another control of its window (not when
  // it only comes back after a box or another window closed).
  void entered();

 protected:
  void focusInEvent(QFocusEvent* e) override;

 private:
  void HeaderClicked(int column);
  SheetModel* model_;
  FocusEntry* entry_ = nullptr;
};

class LibrarySheet : public QWidget {
  Q_OBJECT

 public:
  explicit LibrarySheet(QWidget* parent = nullptr);

  SheetView* View() const { return view_; }
  QToolBar* ToolBar() const { return toolBar_; }
  // The filter's checkable action ("ActionShowMC" ...), with its caption,
  // hint, shortcut and icon; the window may put it in its menus as well.
  QAction* FilterAction(LibraryFilter filter) const { return actions_[filter]; }
  LibraryFilterSet Filters() const;
  // Checks the actions and relists the rows.
  void SetFilters(const LibraryFilterSet& filters);
  // Lists the rows under the checked filters and enables each filter exactly
  // when a row of one of its symbol types is among the rows.
  void Refill();

 signals:
  // A filter was turned on or off by the user (the list is refilled).
  void filtersChanged();

 private:
  QToolBar* toolBar_;
  SheetView* view_;
  QAction* actions_[kLibraryFilterCount];
};

class SearchSheet : public QWidget {
  Q_OBJECT

 public:
  // `sheet` is Sheet::InstanceNames or Sheet::FrameLabels.
  explicit SearchSheet(Sheet sheet, QWidget* parent = nullptr);

  SheetView* View() const { return view_; }
  QLineEdit* SearchBox() const { return edit_; }

 private:
  // Every change of the box selects the best match (see IncrementalSearch).
  void Search(const QString& text);
  SheetView* view_;
  QLineEdit* edit_;
};

class FramesSheet : public QWidget {
  Q_OBJECT

 public:
  explicit FramesSheet(QWidget* parent = nullptr);

  SheetView* Frames() const { return frames_; }
  SheetView* Layers() const { return layers_; }
  QSplitter* Splitter() const { return splitter_; }

 private:
  SheetView* frames_;
  SheetView* layers_;
  QSplitter* splitter_;
};

}  // namespace quintra
