// The About box: the animated logo, the product's name and version, and two
// links.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace quintra {

class TAnimLogo;

extern const char* const kMakerMail;
extern const char* const kMakerWeb;

class AboutForm : public QDialog {
 public:
  explicit AboutForm(QWidget* parent = nullptr);

  TAnimLogo* Logo() const { return logo_; }
  QLabel* MailLink() const { return mail_; }
  QLabel* WebLink() const { return web_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  TAnimLogo* logo_;
  QLabel* mail_;
  QLabel* web_;
  QPushButton* ok_;
};

}  // namespace quintra
