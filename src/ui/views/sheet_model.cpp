/*
 * Exposes a sheet's row list to Qt views through shown_, the rows that pass the sheet's filters,
 * and each position, sort and search works on that vector rather than on the list. SetRows stores
 * the list, the cell context and the version and calls Refill. The filter setters change nothing
 * until the next Refill. Texts, images and checks are computed by SheetCellOf on each data call,
 * and the Special Tags check column writes back to the tag's Enabled.
 */
#include "ui/views/sheet_model.h"

#include "runtime/errors.h"
#include "swf/core/tag.h"
#include "ui/views/model_text.h"
#include "ui/views/symbol_icons.h"

namespace quintra {

SheetModel::SheetModel(Sheet sheet, QObject* parent)
    : QAbstractTableModel(parent), sheet_(sheet), directions_(SheetColumns(sheet).size(), 1) {}

void SheetModel::SetRows(const ObjList* rows, const SheetContext& ctx, int swfVersion) {
  // Only the pointer is kept, so the list must outlive its use here.
  rows_ = rows;
  ctx_ = ctx;
  version_ = swfVersion;
  Refill();
}

void SheetModel::Refill() {
  beginResetModel();
  shown_.clear();
  if (rows_) {
    // The list is numbered from 1 to Count; a null list leaves shown_ empty.
    shown_.reserve(static_cast<size_t>(rows_->Count));
    for (int32_t i = 1; i <= rows_->Count; ++i) {
      BaseObj* row = rows_->GetObj(i);
      bool pass = true;
      switch (sheet_) {
        // Each sheet's list holds its own row type, so the cast follows the sheet kind.
        case Sheet::Frames: pass = FrameRowShown(*static_cast<const FrameItem*>(row), showUnmodified_); break;
        case Sheet::Layers: pass = LayerRowShown(*static_cast<const LayerItem*>(row), showUnmodified_); break;
        case Sheet::Library: pass = LibraryRowShown(*static_cast<const LibraryItem*>(row), filters_); break;
        case Sheet::InstanceNames: case Sheet::FrameLabels: case Sheet::ActionScripts: case Sheet::SpecialTags:
        case Sheet::Timeline: break;  // no filter
      }
      if (pass) shown_.push_back(row);
    }
  }
  endResetModel();
}

BaseObj* SheetModel::RowAt(int position) const {
  // Negative positions and positions past the end give nullptr.
  return position >= 0 && position < Count() ? shown_[static_cast<size_t>(position)] : nullptr;
}

int SheetModel::PositionOf(const BaseObj* row) const {
  // A linear scan by pointer; nullptr and unlisted rows give -1.
  if (!row) return -1;
  for (size_t i = 0; i < shown_.size(); ++i)
    if (shown_[i] == row) return static_cast<int>(i);
  return -1;
}

void SheetModel::SortByColumn(int column) {
  // Ignored for sheets that do not sort and for columns outside the sheet.
  if (!SheetSortable(sheet_) || column < 0 || column >= static_cast<int>(directions_.size())) return;
  int& direction = directions_[static_cast<size_t>(column)];
  // NextSortDirection still sees the previously sorted column, because lastSorted_ is updated only
  // at the end.
  direction = NextSortDirection(lastSorted_, column, direction);
  BusyGuard busy("sorting");
  emit layoutAboutToBeChanged();
  // The persistent indexes, the view's selection and current item among them, are remembered by
  // the row they point at and then moved to where that row lands, so the selection follows its row
  // through the sort.
  const QModelIndexList before = persistentIndexList();
  std::vector<BaseObj*> rowsBefore;
  for (const QModelIndex& i : before) rowsBefore.push_back(RowAt(i.row()));
  SortSheetRows(sheet_, shown_, column, direction);
  QModelIndexList after;
  for (size_t k = 0; k < rowsBefore.size(); ++k) {
    const int pos = PositionOf(rowsBefore[k]);
    // A row that is not found gets an invalid index.
    after.push_back(pos < 0 ? QModelIndex() : index(pos, before[static_cast<qsizetype>(k)].column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged();
  lastSorted_ = column;
}

int SheetModel::Search(const QString& typed) const {
  // The typed text is encoded the way the cells store it (UTF-8 from version 6, Latin-1 below), so
  // its bytes compare with the stored captions.
  const QByteArray key = version_ >= 6 ? typed.toUtf8() : typed.toLatin1();
  const std::string text(key.constData(), static_cast<size_t>(key.size()));
  std::string caption;
  return IncrementalSearchBy(
      Count(),
      [&](int i) -> const std::string& {
        // Each caption is copied into one buffer and returned by reference; the next call
        // overwrites it.
        caption = SheetCellOf(sheet_, shown_[static_cast<size_t>(i)], kCaptionColumn, ctx_).Text;
        return caption;
      },
      text);
}

int SheetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int SheetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(SheetColumns(sheet_).size());
}

QVariant SheetModel::data(const QModelIndex& index, int role) const {
  // Invalid indexes and rows out of range give no data for any role.
  BaseObj* row = index.isValid() ? RowAt(index.row()) : nullptr;
  if (!row) return {};
  switch (role) {
    case Qt::DisplayRole:
      return ModelText(SheetCellOf(sheet_, row, index.column(), ctx_).Text, version_);
    case Qt::DecorationRole: {
      const int image = SheetCellOf(sheet_, row, index.column(), ctx_).Image;
      return image == kImgNone ? QVariant() : QVariant(SymbolIcon(image));
    }
    case Qt::CheckStateRole: {
      const SheetCell cell = SheetCellOf(sheet_, row, index.column(), ctx_);
      // Cells without a check box give no check state, so views draw none.
      if (!cell.HasCheck) return {};
      return cell.Checked ? Qt::Checked : Qt::Unchecked;
    }
    default:
      return {};
  }
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  const auto& columns = SheetColumns(sheet_);
  if (section < 0 || section >= static_cast<int>(columns.size())) return {};
  // Column captions are taken as Latin-1, unlike the cell texts.
  return QString::fromLatin1(columns[static_cast<size_t>(section)].Caption);
}

bool SheetModel::IsCheckColumn(const QModelIndex& index) const {
  return sheet_ == Sheet::SpecialTags && index.column() == ColumnPosition(SpecialTagsColumn::TagType);
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  // Only the check column can be toggled; every other cell keeps the default flags.
  if (IsCheckColumn(index)) f |= Qt::ItemIsUserCheckable;
  return f;
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !IsCheckColumn(index)) return false;
  BaseObj* row = RowAt(index.row());
  // Only Special Tags rows carry a tag; the ObjID check guards the cast below.
  if (!row || row->ObjID != kSpecialTagItem) return false;
  Tag* tag = static_cast<SpecialTagItem*>(row)->Tag;
  if (!tag) return false;
  // Only a full check turns the tag on; any other state, partial included, turns it off.
  tag->Enabled = value.toInt() == Qt::Checked;
  // Views repaint the box first, then listeners learn of the change with the row and its new
  // state.
  emit dataChanged(index, index, {Qt::CheckStateRole});
  emit tagEnabledChanged(row, tag->Enabled);
  return true;
}

}  // namespace quintra
