// The one confirmation window of the program: a question with Yes, No and
// "&Do not show this dialog again". It tells a close from its title bar
// apart from No, which a standard message box cannot.
#pragma once

#include <string>

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace quintra {

constexpr int kConfirmYes = 6;
constexpr int kConfirmNo = 7;
constexpr int kConfirmClosed = 2;

// The last confirmation's result (6, 7 or 2) and its check box when it closed.
extern int ConfirmResult;
extern bool ConfirmDontShow;

class ConfirmForm : public QDialog {
 public:
  // `message` without its question mark.
  explicit ConfirmForm(const std::string& message, QWidget* parent = nullptr);

  QPushButton* YesButton() const { return yes_; }
  QPushButton* NoButton() const { return no_; }
  QCheckBox* DontShowBox() const { return dontShow_; }
  QLabel* MessageLabel() const { return label_; }

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void LayOut();
  QLabel* picture_;
  QLabel* label_;
  QPushButton* yes_;
  QPushButton* no_;
  QCheckBox* dontShow_;
};

// Asks; the answer is left in ConfirmResult and ConfirmDontShow.
void ShowConfirm(const std::string& message, QWidget* parent = nullptr);

}  // namespace quintra
