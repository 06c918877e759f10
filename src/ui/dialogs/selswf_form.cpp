/*
 * Builds the modal list of movie candidates found in a file, one row per EmbeddedCandidate with
 * its number, version, length and offset. Fill loads the rows, and SelectedRow maps the selection
 * back to an index into the candidates. ChooseEmbeddedMovie ties them together. Open ends the
 * dialog with 1 and Cancel rejects it. Preview runs PreviewEmbeddedSwf on the selected row without
 * closing.
 */
#include "ui/dialogs/selswf_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/modal.h"
#include "swf/movie/embedded.h"

namespace quintra {

SelSwfForm::SelSwfForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Select SWF File");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* label = new QLabel("Following SWF candidates were found in the file", this);
  file_ = new QLineEdit(this);
  file_->setReadOnly(true);
  file_->setFrame(false);
  file_->setFocusPolicy(Qt::NoFocus);
  // A read-only, frameless field painted in the window colour, so the file name looks like a
  // label.
  QPalette pal = file_->palette();
  pal.setColor(QPalette::Base, pal.color(QPalette::Window));
  file_->setPalette(pal);

  list_ = new QTreeWidget(this);
  list_->setColumnCount(4);
  list_->setHeaderLabels({"#", "Version", "Length", "Offset"});
  list_->setRootIsDecorated(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->header()->setSectionsClickable(false);
  list_->setColumnWidth(0, 25);
  list_->setColumnWidth(1, 60);
  list_->setColumnWidth(2, 100);
  list_->setColumnWidth(3, 100);
  // Wide enough for all four columns at their set widths.
  list_->setMinimumWidth(25 + 60 + 100 + 100 + 24);

  open_ = new QPushButton("&Open", this);
  preview_ = new QPushButton("&Preview", this);
  preview_->setToolTip("Executes the SWF with system associated application");
  cancel_ = new QPushButton("&Cancel", this);
  open_->setDefault(true);
  // Open ends with 1, which ChooseEmbeddedMovie tests for, rather than with accept. The buttons
  // start enabled, so Open can end the dialog with no row selected.
  connect(open_, &QPushButton::clicked, this, [this] { done(1); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(preview_, &QPushButton::clicked, this, [this] {
    int row = SelectedRow();
    if (row >= 0) PreviewEmbeddedSwf(row);
  });
  // Open and Preview follow the selection from its first change on.
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
    bool any = SelectedRow() >= 0;
    open_->setEnabled(any);
    preview_->setEnabled(any);
  });
  // A double-click goes through the Open button, so it takes the same path as Open.
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { open_->click(); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(open_);
  buttons->addWidget(preview_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(file_);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  resize(380, 260);
}

void SelSwfForm::Fill(const std::string& fileName, const std::vector<EmbeddedCandidate>& candidates) {
  file_->setText(QString::fromStdString(fileName));
  // Shows the start of a long file name.
  file_->setCursorPosition(0);
  // Rows are replaced, not added, and follow the order of candidates, so a row index is an index
  // into that vector.
  list_->clear();
  for (const EmbeddedCandidate& c : candidates) {
    auto* item = new QTreeWidgetItem(list_);
    item->setText(0, QString::number(c.No));
    item->setText(1, QString::number(c.Version));
    item->setText(2, QString::number(c.Length));
    item->setText(3, QString::number(c.Offset));
  }
}

int SelSwfForm::SelectedRow() const {
  QList<QTreeWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) return -1;
  // The list allows a single selection, so the first selected item is the only one.
  return list_->indexOfTopLevelItem(selected.first());
}

int ChooseEmbeddedMovie(QWidget* owner, const std::vector<EmbeddedCandidate>& candidates) {
  SelSwfForm form(owner);
  form.Fill(ChoosingFileName(), candidates);
  // Anything but Open, closing the window included, counts as cancelled.
  if (ExecModal(form) != 1) return -1;
  int row = form.SelectedRow();
  // -2 tells Open with nothing selected apart from a cancel.
  return row >= 0 ? row : -2;
}

}  // namespace quintra
