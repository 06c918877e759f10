// The About box: the logo, the product's name and version, and two links.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace quintra {

extern const char* const kMakerMail;
extern const char* const kMakerWeb;

class AboutForm : public QDialog {
 public:
  explicit AboutForm(QWidget* parent = nullptr);

  QLabel* MailLink() const { return mail_; }
  QLabel* WebLink() const { return web_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  QLabel* mail_;
  QLabel* web_;
  QPushButton* ok_;
};

// The program's logo, drawn.
QPixmap LogoPixmap(int size);

}  // namespace quintra
