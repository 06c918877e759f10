// The error log window: where the log of warnings, errors and answered
// questions reaches the user at the end of each command. Made once at start.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace quintra {

class ErrorLogForm : public QDialog {
 public:
  explicit ErrorLogForm(QWidget* parent = nullptr);
  ~ErrorLogForm() override;

  QTreeWidget* List() const { return list_; }
  QLabel* CountLabel() const { return count_; }
  QPushButton* CloseButton() const { return close_; }

  // Fills the list from the log: the count of all entries, at most 1000 rows.
  void Fill();
  void Empty();
  // The first time it shows over a shown main window: beside the document
  // windows when it fits there whole, else centred on the main window, clear
  // of the preview and the legend. Later it opens where the user left it.
  void PlaceFirstTime();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QTreeWidget* list_;
  QLabel* count_;
  QPushButton* close_;
  bool placed_ = false;
};

// The one error log window; null before it is made and after the program ends.
extern ErrorLogForm* ErrorForm;

// Most rows the window lists.
constexpr int kMaxErrorRows = 1000;

// Shows the log (unless SupressErrorLog) and clears it; nothing when it is empty.
void ShowErrorLog();

// While one lives, ShowErrorLog shows nothing: it takes the log aside as if
// it had shown it (the count before the next question and the standing
// answers start again). When the outermost ends, what was taken aside goes
// back in front of the log for the ShowErrorLog that ends the step, so a step
// made of parts that each end by showing the log (opening a movie fills seven
// sheets) shows it once.
class ErrorLogHold {
 public:
  ErrorLogHold();
  ~ErrorLogHold();
  ErrorLogHold(const ErrorLogHold&) = delete;
  ErrorLogHold& operator=(const ErrorLogHold&) = delete;
};

// An error that escaped an event handler: it goes into the log and is shown
// with it; with the log suppressed, in a message box of its own.
void ShowEscapedError(const std::string& what);

// "1 error", "2 errors".
std::string ErrorCountText(int count);

}  // namespace quintra
