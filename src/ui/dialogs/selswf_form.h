// The chooser: the movies found inside another file, one row each, of which
// the user opens one (or previews it with the system's player).
#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "runtime/hooks.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace quintra {

class SelSwfForm : public QDialog {
 public:
  explicit SelSwfForm(QWidget* parent = nullptr);

  void Fill(const std::string& fileName, const std::vector<EmbeddedCandidate>& candidates);
  // The selected row from 0, or -1.
  int SelectedRow() const;

  QTreeWidget* List() const { return list_; }
  QLineEdit* FileField() const { return file_; }
  QPushButton* OpenButton() const { return open_; }
  QPushButton* PreviewButton() const { return preview_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  QTreeWidget* list_;
  QLineEdit* file_;
  QPushButton* open_;
  QPushButton* preview_;
  QPushButton* cancel_;
};

// Shows the chooser modally: the chosen row from 0, -1 when cancelled, and
// -2 when it was closed with Open but no row selected.
int ChooseEmbeddedMovie(QWidget* owner, const std::vector<EmbeddedCandidate>& candidates);

}  // namespace quintra
