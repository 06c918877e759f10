/*
 * Builds the information caption and a read-only two-column table, then refills both from a
 * PropertyList on each ShowList. Every caption, property and value goes through ModelText with the
 * movie's SWF version. The table owns its items and replaces them all on each call. The
 * constructor ends with Clear, so the panel starts blank.
 */
#include "ui/views/property_panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "document/sheet_columns.h"
#include "ui/views/model_text.h"
#include "ui/views/symbol_icons.h"

namespace quintra {

PropertyPanel::PropertyPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("PanelRight");
  auto* top = new QWidget(this);
  top->setObjectName("PanelInfo");
  top->setAutoFillBackground(true);
  QPalette pal = top->palette();
  // The workspace colour behind the caption.
  pal.setColor(QPalette::Window, QColor(171, 171, 171));
  pal.setColor(QPalette::WindowText, Qt::black);
  top->setPalette(pal);
  icon_ = new QLabel(top);
  icon_->setObjectName("Image1");
  // The icon label is fixed at the symbol icon size, so the caption keeps its place whatever
  // pixmap is set.
  icon_->setFixedSize(kSymbolIconSize, kSymbolIconSize);
  caption_ = new QLabel(top);
  caption_->setObjectName("PanelInfoCap");
  QFont bold = caption_->font();
  bold.setBold(true);
  caption_->setFont(bold);
  auto* row = new QHBoxLayout(top);
  row->setContentsMargins(3, 2, 3, 2);
  row->setSpacing(4);
  row->addWidget(icon_);
  row->addWidget(caption_, 1);

  list_ = new QTableWidget(0, 2, this);
  list_->setObjectName("ObjInfoListView");
  const auto& columns = InfoColumns();
  // Only the first two entries of InfoColumns are read, one per table column.
  list_->setHorizontalHeaderLabels({columns[0].Caption, columns[1].Caption});
  for (int c = 0; c < 2; ++c) list_->setColumnWidth(c, columns[static_cast<size_t>(c)].DefaultWidth);
  list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->verticalHeader()->hide();
  // Rows are the font's height plus 4 pixels.
  list_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setWordWrap(false);
  QPalette lp = list_->palette();
  // The inactive highlight copies the active one, so the selected row keeps its colour when the
  // list loses focus.
  lp.setColor(QPalette::Inactive, QPalette::Highlight, lp.color(QPalette::Active, QPalette::Highlight));
  lp.setColor(QPalette::Inactive, QPalette::HighlightedText, lp.color(QPalette::Active, QPalette::HighlightedText));
  list_->setPalette(lp);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(top);
  layout->addWidget(list_, 1);
  Clear();
}

void PropertyPanel::ShowList(const PropertyList& list, int swfVersion) {
  caption_->setText(ModelText(list.Caption, swfVersion));
  icon_->setPixmap(SymbolPixmap(list.Icon));
  // Painting is suspended while every row is replaced and resumed once at the end.
  list_->setUpdatesEnabled(false);
  // clearContents deletes the previous items but keeps the headers; setRowCount then sizes the
  // table to the new rows.
  list_->clearContents();
  list_->setRowCount(static_cast<int>(list.Rows.size()));
  for (size_t i = 0; i < list.Rows.size(); ++i) {
    const int r = static_cast<int>(i);
    list_->setItem(r, 0, new QTableWidgetItem(ModelText(list.Rows[i].Property, swfVersion)));
    list_->setItem(r, 1, new QTableWidgetItem(ModelText(list.Rows[i].Value, swfVersion)));
  }
  list_->setUpdatesEnabled(true);
}

// An empty list has no text to decode, so the version passed does not change the result.
void PropertyPanel::Clear() { ShowList(PropertyList{}, 6); }

QString PropertyPanel::SelectedValue() const {
  const QList<QTableWidgetItem*> items = list_->selectedItems();
  // With whole-row single selection, the selected items are the cells of one row; the one in
  // column 1 holds the value.
  for (QTableWidgetItem* item : items)
    if (item->column() == 1) return item->text();
  return {};
}

}  // namespace quintra
