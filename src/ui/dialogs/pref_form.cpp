/*
 * Builds the preferences dialog: one check box per PrefBox, captioned from kCaptions and split
 * between the General and Swf Window tabs at kFirstSwfBox, plus OK, Cancel and the two layout
 * buttons. SetValues loads a PrefValues into the boxes and Values reads them back, index for
 * index. Between the two, ApplyInterlocks enables or disables two boxes by the state of another.
 */
#include "ui/dialogs/pref_form.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quintra {

namespace {
// Indexed by PrefBox, so the captions must follow the enum's order.
const char* const kCaptions[kPrefBoxCount] = {
    "&Reverse Layer Order in Timeline",
    "Sa&fe Actionscript Import (recommended)",
    "Suppress Error &Log",
    "Do not Allow M&ultiple Instance (recommended)",
    "Display Warning on &Multiple Instance",
    "Display Warning on Close &All",
    "Display Warning on &Exit",
    "Save &Compressed SWF as Compressed",
    "&Use Maximum Compression",
    "Display &ASNative Comments",
    "Display &Other Comments",
    "New Style Syntax &Coloring",
    "&Force Flash 5 Mode by Default",
    "Sho&w Action Address (Debug)",
    "Show Action &Data in P-Code (Debug)",
    "Support \"Zero Key Frames\" for Video &Preview",
};
// Boxes from this one on go to the Swf Window tab; the ones before it go to General.
constexpr int kFirstSwfBox = static_cast<int>(PrefBox::EnableASNativeComments);
}  // namespace

PrefForm::PrefForm(bool swfWindowActive, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Preferences");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  tabs_ = new QTabWidget(this);
  auto* general = new QWidget;
  auto* swf = new QWidget;
  auto* generalLayout = new QVBoxLayout(general);
  auto* swfLayout = new QVBoxLayout(swf);
  for (int i = 0; i < kPrefBoxCount; ++i) {
    boxes_[i] = new QCheckBox(kCaptions[i]);
    (i < kFirstSwfBox ? generalLayout : swfLayout)->addWidget(boxes_[i]);
  }
  generalLayout->addStretch(1);
  saveLayout_ = new QPushButton("Sa&ve Swf Window Options and Layout as Default");
  loadLayout_ = new QPushButton("&Load Default Swf Window Options and Layout");
  swfLayout->addSpacing(8);
  swfLayout->addWidget(saveLayout_);
  swfLayout->addWidget(loadLayout_);
  swfLayout->addStretch(1);
  tabs_->addTab(general, "&General");
  tabs_->addTab(swf, "&Swf Window");
  // Without an active document window the Swf Window tab is hidden and General is selected; its
  // boxes still exist and Values still reads them.
  tabs_->setTabVisible(1, swfWindowActive);
  tabs_->setCurrentIndex(swfWindowActive ? 1 : 0);

  ok_ = new QPushButton("O&K");
  cancel_ = new QPushButton("&Cancel");
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // An unset callback makes the button do nothing.
  connect(saveLayout_, &QPushButton::clicked, this, [this] {
    if (OnSaveLayout) OnSaveLayout();
  });
  connect(loadLayout_, &QPushButton::clicked, this, [this] {
    if (OnLoadLayout) OnLoadLayout();
  });
  // Only these two boxes govern others, so only their toggles re-run the interlocks.
  for (PrefBox b : {PrefBox::DontAllowMultiInstance, PrefBox::SaveCompressed})
    connect(Box(b), &QCheckBox::toggled, this, [this] { ApplyInterlocks(); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(buttons);
  // Sets the starting enabled states for all boxes unchecked: the multiple-instance warning
  // enabled, maximum compression disabled.
  ApplyInterlocks();
}

void PrefForm::ApplyInterlocks() {
  // The multiple-instance warning can be changed only while multiple instances are allowed; a
  // disabled box keeps its checked state.
  Box(PrefBox::ConfirmMultiInstance)->setEnabled(!Box(PrefBox::DontAllowMultiInstance)->isChecked());
  // Maximum compression counts only while compressed saving is on.
  Box(PrefBox::MaxCompress)->setEnabled(Box(PrefBox::SaveCompressed)->isChecked());
}

void PrefForm::SetValues(const PrefValues& values) {
  // setChecked fires toggled only for a box whose state changes, so the interlocks are applied
  // again below for boxes already in the given state.
  for (int i = 0; i < kPrefBoxCount; ++i) boxes_[i]->setChecked(values.Checked[i]);
  ApplyInterlocks();
}

PrefValues PrefForm::Values() const {
  PrefValues v;
  // Reads every box, disabled ones included, so a disabled box still reports its checked state.
  for (int i = 0; i < kPrefBoxCount; ++i) v.Checked[i] = boxes_[i]->isChecked();
  return v;
}

}  // namespace quintra
