// The table model of one sheet: serves the rows of a row list (see
// document/sheet_rows.h) on demand, so a sheet of any size costs one
// pointer per listed row and the texts of the rows on screen.
//
// Usage:
//   SheetModel model(Sheet::Library);
//   model.SetRows(rows, ctx, swfVersion);   // the window's list, not owned
//   model.SetLibraryFilters(filters);       // or SetShowUnmodified(...)
//   model.Refill();                         // lists the rows that pass
//   BaseObj* row = model.RowAt(0);
//
// The row list must outlive the model's use of it; call SetRows(nullptr, ...)
// or Refill after the list changed (a builder ran again).
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "document/sheet_columns.h"

namespace quintra {

class SheetModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit SheetModel(Sheet sheet, QObject* parent = nullptr);

  Sheet Kind() const { return sheet_; }
  const ObjList* Rows() const { return rows_; }
  // Takes the rows, the frame base and dictionary for the cells and the SWF
  // version for the texts, and lists the rows under the current filters.
  void SetRows(const ObjList* rows, const SheetContext& ctx, int swfVersion);

  // Frames and Layers: rows of unchanged frames / untouched entries show
  // only with this on.
  void SetShowUnmodified(bool on) { showUnmodified_ = on; }
  bool ShowUnmodified() const { return showUnmodified_; }
  void SetLibraryFilters(const LibraryFilterSet& filters) { filters_ = filters; }
  const LibraryFilterSet& LibraryFilters() const { return filters_; }
  // Lists the rows that pass the filters, in list order.
  void Refill();

  int Count() const { return static_cast<int>(shown_.size()); }
  // nullptr outside 0 .. Count - 1.
  BaseObj* RowAt(int position) const;
  // -1 when the row is not listed.
  int PositionOf(const BaseObj* row) const;

  // A click on a column header: the direction rules of the sortable sheets,
  // then a stable sort of the listed rows. Nothing for other sheets.
  void SortByColumn(int column);

  // The position to select for the search box's text; -1 for none.
  int Search(const QString& typed) const;

  // QAbstractTableModel
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The Special Tags check box: turns the tag's Enabled on or off, so an
  // unchecked tag is not written when the movie is saved.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 signals:
  void tagEnabledChanged(BaseObj* row, bool enabled);

 private:
  // The Special Tags sheet's check boxes, in its tag type column.
  bool IsCheckColumn(const QModelIndex& index) const;

  Sheet sheet_;
  const ObjList* rows_ = nullptr;
  SheetContext ctx_;
  int version_ = 6;
  bool showUnmodified_ = true;
  LibraryFilterSet filters_;
  std::vector<BaseObj*> shown_;
  int lastSorted_ = -1;
  std::vector<int> directions_;
};

}  // namespace quintra
