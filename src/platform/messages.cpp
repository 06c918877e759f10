#include "platform/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

#include "platform/modal.h"

namespace quintra {

namespace {

// Room a title bar takes beside its text: the window's icon and its buttons.
constexpr int kTitleBarRoom = 140;

}  // namespace

int ExecMessageBox(QMessageBox& box) {
  // A desktop theme may dress the standard buttons in pictures; the
  // confirmation's buttons and those a box adds are words with their access
  // keys, and every box looks alike.
  for (QAbstractButton* button : box.buttons()) button->setIcon(QIcon());
  QFont font = QApplication::font();
  font.setBold(true);
  const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + kTitleBarRoom;
  // A message box sizes itself to its layout; a spacer is what it listens to.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
  return ExecModal(box);
}

void ShowMessage(QWidget* parent, const std::string& caption, const std::string& text, QMessageBox::Icon icon) {
  QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok, parent);
  ExecMessageBox(box);
}

bool AskYesNo(QWidget* parent, const std::string& caption, const std::string& text, QMessageBox::Icon icon) {
  QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Yes | QMessageBox::No, parent);
  return ExecMessageBox(box) == QMessageBox::Yes;
}

}  // namespace quintra
