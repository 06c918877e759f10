/*
 * A fixed-size Qt dialog asking a yes/no question, with a "do not show again" box. ShowConfirm
 * runs a ConfirmForm modally and leaves the answer in two globals. The layout is computed by hand
 * from the label and check box sizes, both at construction and when the dialog is shown.
 * keyPressEvent makes Esc and the plain access keys press the buttons. done maps Qt's rejection to
 * kConfirmClosed and records the check box.
 */
#include "platform/confirm.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "platform/modal.h"

namespace quintra {

// Each closed form overwrites both values.
int ConfirmResult = kConfirmClosed;
bool ConfirmDontShow = false;

namespace {
// Design geometry of the window, in pixels.
constexpr int kPictureLeft = 12, kPictureTop = 8, kPictureSize = 33;
constexpr int kLabelLeft = 60;
constexpr int kButtonTop = 50, kButtonWidth = 75, kButtonHeight = 25, kButtonStep = 80;
constexpr int kCheckLeft = 4, kCheckTop = 88;
constexpr int kMinClientWidth = 199;
}  // namespace

ConfirmForm::ConfirmForm(const std::string& message, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Confirmation");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  picture_ = new QLabel(this);
  picture_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setGeometry(kPictureLeft, kPictureTop, kPictureSize, kPictureSize);
  label_ = new QLabel(QString::fromStdString(message + "?"), this);
  yes_ = new QPushButton("&Yes", this);
  no_ = new QPushButton("&No", this);
  yes_->setDefault(true);
  yes_->setAutoDefault(true);
  dontShow_ = new QCheckBox("&Do not show this dialog again", this);
  connect(yes_, &QPushButton::clicked, this, [this] { done(kConfirmYes); });
  connect(no_, &QPushButton::clicked, this, [this] { done(kConfirmNo); });
  LayOut();
}

void ConfirmForm::LayOut() {
  label_->adjustSize();
  dontShow_->adjustSize();
  // For example, a label 150 pixels wide gives 150 + 12 + 60 + 8 = 230. The minimum is 199, and
  // the width is raised further if the check box needs more.
  int width = std::max(label_->width() + kPictureLeft + kLabelLeft + 8, kMinClientWidth);
  width = std::max(width, kCheckLeft + dontShow_->width() + 8);
  label_->move(kLabelLeft, kPictureTop + (kPictureSize - label_->height()) / 2);
  // Centres the two buttons as a pair spanning 80 + 75 = 155 pixels. At width 230, Yes is at 37
  // and No at 117.
  int yesLeft = (width - (kButtonStep + kButtonWidth)) / 2;
  yes_->setGeometry(yesLeft, kButtonTop, kButtonWidth, kButtonHeight);
  no_->setGeometry(yesLeft + kButtonStep, kButtonTop, kButtonWidth, kButtonHeight);
  dontShow_->move(kCheckLeft, kCheckTop);
  setFixedSize(width, kCheckTop + dontShow_->height() + 8);
}

void ConfirmForm::showEvent(QShowEvent* e) {
  LayOut();
  QDialog::showEvent(e);
}

void ConfirmForm::keyPressEvent(QKeyEvent* e) {
  // Esc is the No button; only the title bar's close gives the third result.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    no_->click();
    return;
  }
  // A button's access key answers without Alt too, as in a message box.
  if (!(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))) {
    for (QPushButton* button : {yes_, no_}) {
      const QKeySequence key = button->shortcut();
      // The shortcut from "&Yes" or "&No" is the bare letter key, so Y and N answer without Alt.
      if (!key.isEmpty() && e->key() == key[0].key()) {
        button->click();
        return;
      }
    }
  }
  QDialog::keyPressEvent(e);
}

void ConfirmForm::done(int result) {
  // QDialog reports a title-bar close as a rejection.
  if (result == QDialog::Rejected) result = kConfirmClosed;
  ConfirmDontShow = dontShow_->isChecked();
  QDialog::done(result);
}

void ShowConfirm(const std::string& message, QWidget* parent) {
  RunBeforeModal();
  ConfirmForm form(message, parent);
  // The modal's return value, already mapped by done, becomes the stored result.
  ConfirmResult = ExecModal(form);
}

}  // namespace quintra
