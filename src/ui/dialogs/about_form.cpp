/*
 * Builds the About dialog: a white, fixed-size box with the animated logo to the left of the
 * product name and two link labels, and a centred OK button below. Each link label hands its
 * target to the system under an hourglass when it is clicked or activated from the keyboard.
 */
#include "ui/dialogs/about_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/cursor.h"
#include "platform/desktop.h"
#include "platform/messages.h"
#include "ui/dialogs/anim_logo.h"

namespace quintra {

const char* const kMakerMail = "mailto:quintra@example.org";
const char* const kMakerWeb = "https://www.example.org/quintra/";

namespace {
// Wraps the text in an HTML anchor to the target so the label draws as a link; the handler uses
// the label as its context, so it is disconnected when the label is destroyed.
QLabel* LinkLabel(const char* text, const char* hint, const char* target, QWidget* parent) {
  auto* label = new QLabel(QString("<a href=\"%1\" style=\"color:navy\">%2</a>").arg(target, text), parent);
  label->setToolTip(hint);
  label->setCursor(Qt::PointingHandCursor);
  label->setAlignment(Qt::AlignCenter);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  QObject::connect(label, &QLabel::linkActivated, label, [](const QString& link) {
    HourglassScope hourglass;
    OpenWithSystem(link.toStdString());
  });
  return label;
}
}  // namespace

AboutForm::AboutForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("About");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);

  auto* name = new QLabel(QString("<b>%1</b><br>SWF viewer and decompiler").arg(kAppTitle), this);
  name->setAlignment(Qt::AlignCenter);
  mail_ = LinkLabel("quintra@example.org", "Send e-mail to us", kMakerMail, this);
  web_ = LinkLabel("www.example.org/quintra", "Visit our web site", kMakerWeb, this);
  ok_ = new QPushButton("OK", this);
  // As the default button, OK is pressed by Enter.
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  // The logo stands at 8, 32, the text on its right.
  logo_ = new TAnimLogo(this);
  auto* text = new QVBoxLayout;
  text->addWidget(name);
  text->addSpacing(8);
  text->addWidget(mail_);
  text->addWidget(web_);
  text->addStretch(1);
  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  row->addWidget(logo_, 0, Qt::AlignTop);
  row->addLayout(text);
  auto* okRow = new QHBoxLayout;
  okRow->addStretch(1);
  okRow->addWidget(ok_);
  okRow->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 32, 24, 12);
  layout->addLayout(row);
  layout->addSpacing(12);
  layout->addLayout(okRow);
  // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize the box and
  // it grows to fit the labels' text.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace quintra
