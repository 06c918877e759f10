#include "ui/dialogs/error_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <iterator>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "platform/modal.h"
#include "platform/screen_place.h"
#include "runtime/errors.h"
#include "runtime/hooks.h"
#include "runtime/options.h"
#include "ui/views/model_text.h"

namespace quintra {

ErrorLogForm* ErrorForm = nullptr;

ErrorLogForm::ErrorLogForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Error Log");
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  setMinimumSize(250, 250);
  resize(560, 320);

  list_ = new QTreeWidget(this);
  list_->setColumnCount(2);
  list_->setHeaderHidden(true);
  list_->setRootIsDecorated(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setUniformRowHeights(true);
  list_->setAlternatingRowColors(false);
  list_->setStyleSheet("QTreeView::item { border-bottom: 1px solid palette(midlight); border-right: 1px solid palette(midlight); }");
  list_->header()->setStretchLastSection(false);
  list_->setColumnWidth(0, 35);
  list_->setColumnWidth(1, 640);

  count_ = new QLabel("Error Count", this);
  close_ = new QPushButton("&Close", this);
  close_->setDefault(true);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(count_, 1);
  bottom->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(list_, 1);
  layout->addLayout(bottom);
}

ErrorLogForm::~ErrorLogForm() {
  if (ErrorForm == this) ErrorForm = nullptr;
}

void ErrorLogForm::Fill() {
  list_->clear();
  int count = ErrorCount();
  count_->setText(QString::fromStdString(ErrorCountText(count)));
  int rows = std::min(count, kMaxErrorRows);
  QList<QTreeWidgetItem*> items;
  items.reserve(rows);
  for (int i = 0; i < rows; ++i) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::number(i + 1));
    // A line may quote a name or bytes of any movie: what is not UTF-8 shows
    // as Windows-1252 rather than as replacement marks.
    item->setText(1, ModelText(ErrorLog[i], 6));
    items.append(item);
  }
  list_->addTopLevelItems(items);
}

void ErrorLogForm::Empty() { list_->clear(); }

void ErrorLogForm::PlaceFirstTime() {
  QWidget* owner = parentWidget();
  if (placed_ || !owner || !owner->isVisible()) return;
  placed_ = true;
  const QMargins m = FrameMarginsOf(this, owner);
  QRect placed = BesideDocuments(size().grownBy(m), owner, this, size().grownBy(m).width());
  if (placed.isEmpty()) {
    CentreOnOwner(this, owner);
    placed = PlaceClearOf(QRect(pos(), size().grownBy(m)), ToolWindowFrames(this), OwnerScreenArea(owner),
                          minimumWidth() + m.left() + m.right());
  }
  move(placed.topLeft());
  resize(placed.size().shrunkBy(m));
}

void ErrorLogForm::showEvent(QShowEvent* e) {
  // An operation may have left the hourglass on.
  Hooks().SetCursor(Cursor::Arrow);
  QDialog::showEvent(e);
}

void ShowEscapedError(const std::string& what) {
  // Running out of memory logs its critical error where it is raised.
  const std::string line = TidyMessage(what) + ". [Critical Error]";
  if (ErrorLog.empty() || ErrorLog.back() != line) ErrorLog.push_back(line);
  if (SupressErrorLog || !ErrorForm) {
    ClearErrorLog();
    ShowMessage(nullptr, kAppTitle, what, QMessageBox::Critical);
    return;
  }
  ShowErrorLog();
}

std::string ErrorCountText(int count) { return std::to_string(count) + (count == 1 ? " error" : " errors"); }

namespace {
int holds = 0;
std::vector<std::string> held;
}  // namespace

ErrorLogHold::ErrorLogHold() { ++holds; }

ErrorLogHold::~ErrorLogHold() {
  if (--holds > 0 || held.empty()) return;
  ErrorLog.insert(ErrorLog.begin(), std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()));
  // The lines put back were as good as shown: the next question comes as
  // many lines later as it would have.
  MaxError += static_cast<int32_t>(held.size());
  held.clear();
}

void ShowErrorLog() {
  if (ErrorCount() == 0) return;
  if (holds > 0) {
    held.insert(held.end(), std::make_move_iterator(ErrorLog.begin()), std::make_move_iterator(ErrorLog.end()));
    ClearErrorLog();
    return;
  }
  StartBusy("Generating Error Log");
  if (!ErrorForm)
    DebugWarning("Cannot show " + std::to_string(ErrorCount()) + " errors, ErrorForm=nil");
  else
    ErrorForm->Fill();
  EndBusy();
  ClearErrorLog();
  // The log is empty now, so what runs before a modal window shows nothing.
  RunBeforeModal();
  if (ErrorForm) {
    {
      // The deferred view update waits and the arrow shows while the log is up.
      ModalScope modal;
      if (!SupressErrorLog) {
        ErrorForm->PlaceFirstTime();
        ExecModal(*ErrorForm);
      }
    }
    ErrorForm->Empty();
  }
}

}  // namespace quintra
