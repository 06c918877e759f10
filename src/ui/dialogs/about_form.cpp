#include "ui/dialogs/about_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/cursor.h"
#include "platform/desktop.h"
#include "platform/messages.h"

namespace quintra {

const char* const kMakerMail = "mailto:quintra@example.org";
const char* const kMakerWeb = "https://www.example.org/quintra/";

QPixmap LogoPixmap(int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QRectF r(size * 0.08, size * 0.08, size * 0.84, size * 0.84);
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, QColor(0xD0, 0x20, 0x20));
  g.setColorAt(1, QColor(0x70, 0x08, 0x08));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(r, size * 0.18, size * 0.18);
  QFont f("Sans Serif");
  f.setBold(true);
  f.setPixelSize(int(size * 0.62));
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter, "Q");
  return pm;
}

namespace {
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

  auto* logo = new QLabel(this);
  logo->setPixmap(LogoPixmap(64));
  logo->setAlignment(Qt::AlignCenter);
  auto* name = new QLabel(QString("<b>%1</b><br>SWF viewer and decompiler").arg(kAppTitle), this);
  name->setAlignment(Qt::AlignCenter);
  mail_ = LinkLabel("quintra@example.org", "Send e-mail to us", kMakerMail, this);
  web_ = LinkLabel("www.example.org/quintra", "Visit our web site", kMakerWeb, this);
  ok_ = new QPushButton("OK", this);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  auto* okRow = new QHBoxLayout;
  okRow->addStretch(1);
  okRow->addWidget(ok_);
  okRow->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 16, 24, 12);
  layout->addWidget(logo);
  layout->addWidget(name);
  layout->addSpacing(8);
  layout->addWidget(mail_);
  layout->addWidget(web_);
  layout->addSpacing(8);
  layout->addLayout(okRow);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace quintra
