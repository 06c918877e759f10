#include "platform/qt_hooks.h"

#include <QAbstractEventDispatcher>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "platform/cursor.h"
#include "platform/desktop.h"
#include "platform/messages.h"
#include "platform/modal.h"

namespace quintra {

Answer QtHooks::Ask(const std::string& question) {
  std::string text = question;
  for (char& c : text)
    if (c == '\r') c = '\n';
  QMessageBox box(QMessageBox::Question, kAppTitle, QString::fromStdString(text), QMessageBox::NoButton, owner_);
  QPushButton* yes = box.addButton("&Yes", QMessageBox::YesRole);
  QPushButton* no = box.addButton("&No", QMessageBox::NoRole);
  QPushButton* noToAll = box.addButton("No to A&ll", QMessageBox::NoRole);
  QPushButton* yesToAll = box.addButton("Yes to &All", QMessageBox::YesRole);
  box.setDefaultButton(yes);
  // Closing the box ends the operation as No does.
  box.setEscapeButton(no);
  ExecMessageBox(box);
  QAbstractButton* clicked = box.clickedButton();
  if (clicked == yes) return Answer::Yes;
  if (clicked == no) return Answer::No;
  if (clicked == noToAll) return Answer::NoToAll;
  if (clicked == yesToAll) return Answer::YesToAll;
  return Answer::Closed;
}

bool QtHooks::AskYesNo(const std::string& caption, const std::string& question) {
  std::string text = question;
  for (char& c : text)
    if (c == '\r') c = '\n';
  return quintra::AskYesNo(owner_, caption, text);
}

void QtHooks::Message(const std::string& caption, const std::string& text) {
  std::string t = text;
  for (char& c : t)
    if (c == '\r') c = '\n';
  // A fault of the program itself stands alone, owned by no window.
  if (caption == "Debug Warning")
    ShowMessage(nullptr, caption, t, QMessageBox::Warning);
  else
    ShowMessage(owner_, caption, t, QMessageBox::Information);
}

int QtHooks::ChooseEmbedded(const std::vector<EmbeddedCandidate>& candidates) {
  if (!chooser_) return -1;
  return chooser_(owner_, candidates);
}

void QtHooks::OpenWithSystem(const std::string& path) { quintra::OpenWithSystem(path); }

Cursor QtHooks::GetCursor() { return AppCursor(); }

void QtHooks::SetCursor(Cursor c) { SetAppCursor(c); }

bool QtHooks::TimerEnabled() { return timer_ && timer_->isActive(); }

void QtHooks::SetTimerEnabled(bool on) {
  if (!timer_) return;
  if (on)
    timer_->start();
  else
    timer_->stop();
}

bool QtHooks::SetStatusText(const std::string& text) {
  if (!status_) return false;
  status_->setText(QString::fromStdString(text));
  return true;
}

std::string QtHooks::StatusText() { return status_ ? status_->text().toStdString() : std::string(); }

void QtHooks::SetProgressPosition(int percent) {
  if (!progress_ || progress_->value() == percent) return;
  // The bar would paint itself at once; RepaintBars decides when it does.
  progress_->setUpdatesEnabled(false);
  progress_->setValue(percent);
  progress_->setUpdatesEnabled(true);
  progressDirty_ = true;
}

int QtHooks::ProgressPosition() { return progress_ ? progress_->value() : 0; }

void QtHooks::RepaintBars() {
  // The caller works on without returning to the event loop, so the bars are
  // painted here. Every nested operation (each sprite read or written) opens
  // a session of its own and changes both bars twice, and one paint takes a
  // few milliseconds: painted every time, the bars cost more than the work
  // they report. They are painted at most every kBarPaintGapMs; a change
  // passed over shows with the next paint, at the latest when the event loop
  // runs again.
  if (painted_.isValid() && painted_.elapsed() < kBarPaintGapMs) return;
  bool painted = false;
  if (status_ && status_->isVisible() && status_->text() != paintedStatus_) {
    status_->repaint();
    paintedStatus_ = status_->text();
    painted = true;
  }
  if (progress_ && progressDirty_) {
    if (progress_->isVisible()) {
      progress_->repaint();
      painted = true;
    }
    progressDirty_ = false;
  }
  if (painted) painted_.start();
}

IdleWork::IdleWork(std::function<void()> work) {
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    connection_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, std::move(work));
}

IdleWork::~IdleWork() { QObject::disconnect(connection_); }

}  // namespace quintra
