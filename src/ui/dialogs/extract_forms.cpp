/*
 * Builds the two batch-save dialogs and runs their OK. ExtractFormBase lays out the folder row,
 * the options group and the buttons; each subclass fills options_, sets flash_, defaultFolder_ and
 * iniPath_ in Setup, and supplies Extract. Setup must set iniPath_ and defaultFolder_ before
 * LoadLastFolder reads the kept folder, and done writes the folder back. While RunOk runs a batch,
 * running_ turns reject into a stop request, which the batch picks up through StopAsked as it lets
 * events in.
 */
#include "ui/dialogs/extract_forms.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/folder_browse.h"
#include "platform/messages.h"
#include "platform/modal.h"
#include "platform/settings.h"
#include "runtime/appdir.h"
#include "runtime/errors.h"
#include "runtime/hooks.h"
#include "ui/dialogs/error_form.h"

namespace quintra {

namespace {

// The program's messages break lines with a carriage return.
std::string MessageText(std::string text) {
  // Each carriage return is replaced in place, so a multi-line message breaks where it should; the
  // string is taken by value, so the caller's text is untouched.
  for (char& c : text)
    if (c == '\r') c = '\n';
  return text;
}

}  // namespace

ExtractFormBase::ExtractFormBase(QWidget* parent, const char* caption) : QDialog(parent) {
  setWindowTitle(caption);
  auto* pathLabel = new QLabel("&Path", this);
  path_ = new QLineEdit(this);
  pathLabel->setBuddy(path_);
  browse_ = new QPushButton("...", this);
  browse_->setFixedWidth(28);
  // Only OK is the default button; auto-default is off on the others, so Enter in the folder field
  // presses OK rather than whichever button last had focus.
  browse_->setAutoDefault(false);
  ok_ = new QPushButton("O&K", this);
  ok_->setDefault(true);
  cancel_ = new QPushButton("&Cancel", this);
  cancel_->setAutoDefault(false);
  auto* group = new QGroupBox(" Options ", this);
  options_ = group;

  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(pathLabel);
  pathRow->addWidget(path_, 1);
  pathRow->addWidget(browse_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(pathRow);
  layout->addWidget(group);
  layout->addLayout(buttons);

  connect(browse_, &QPushButton::clicked, this, [this] { Browse(); });
  connect(ok_, &QPushButton::clicked, this, [this] { RunOk(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void ExtractFormBase::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  path_->setFocus();
}

void ExtractFormBase::LoadLastFolder() {
  // "?" means there is no settings file, so nothing is read and the field keeps its text.
  if (iniPath_ == "?") return;
  path_->setText(QString::fromStdString(ReadExtractFolder(iniPath_, defaultFolder_)));
}

void ExtractFormBase::SaveLastFolder() {
  // An empty field is not written, so the folder kept earlier survives a dialog closed with
  // nothing typed.
  if (iniPath_ == "?" || path_->text().isEmpty()) return;
  WriteExtractFolder(iniPath_, path_->text().toStdString());
}

void ExtractFormBase::done(int result) {
  // Each ending that reaches QDialog::done saves the folder, including Cancel when no batch runs,
  // so the folder is kept even when nothing was written.
  SaveLastFolder();
  QDialog::done(result);
}

void ExtractFormBase::reject() {
  // During a batch, Cancel, Esc and the close box only set the flag; the dialog stays open and the
  // batch sees the flag at its next StopAsked.
  if (running_) {
    stopAsked_ = true;
    return;
  }
  QDialog::reject();
}

bool ExtractFormBase::StopAsked() {
  // Letting the events in paints the status bar's new count each time: a
  // file takes a few milliseconds, a paint as long.
  constexpr qint64 kPollGapMs = 40;
  // RunOk invalidates polled_ before each batch, so the first call lets events in at once; after
  // that, at most once every 40 ms.
  if (!polled_.isValid() || polled_.elapsed() >= kPollGapMs) {
    QCoreApplication::processEvents();
    polled_.start();
  }
  return stopAsked_;
}

void ExtractFormBase::Browse() {
  FolderBrowseDialog browser;
  browser.Folder = path_->text().toStdString();
  if (browser.Execute(this)) path_->setText(QString::fromStdString(browser.Folder));
}

void ExtractFormBase::RunOk() {
  // Without a movie (and, for layers, a timeline), OK does nothing.
  if (!HasWork()) return;
  std::string folder;
  const FolderCheck check = PrepareExtractFolder(path_->text().toStdString(), folder);
  // Any result other than Ok shows the reason and leaves the dialog as it was; nothing is written.
  if (check != FolderCheck::Ok) {
    ShowMessage(this, kAppTitle, MessageText(FolderCheckMessage(check, folder)), QMessageBox::Critical);
    return;
  }
  ExtractResult result;
  {
    // The deferred view update waits while the dialog's input gets in.
    ModalScope held;
    // Only Cancel (and Esc, and the close box) act while the files are written.
    const QList<QWidget*> controls{path_, browse_, ok_, options_};
    // Each control's enabled state is saved, so a control that was already off, such as OK with no
    // symbol ticked, comes back off.
    QList<bool> enabled;
    for (QWidget* c : controls) {
      enabled << c->isEnabled();
      c->setEnabled(false);
    }
    running_ = true;
    // Cleared for each batch, so a stop asked during an earlier run does not end this one at once.
    stopAsked_ = false;
    polled_.invalidate();
    result = Extract(folder, [this] { return StopAsked(); });
    running_ = false;
    for (qsizetype i = 0; i < controls.size(); ++i) controls[i]->setEnabled(enabled[i]);
  }
  // When result.Ended is set, the log is shown before the count message; the second call then
  // shows only what came after, and nothing when the log is empty.
  if (result.Ended) ShowErrorLog();
  ShowMessage(this, kAppTitle, ExtractCountText(result.Count, CountsLayers()), QMessageBox::NoIcon);
  ShowErrorLog();
}

TExtractSymbolsForm::TExtractSymbolsForm(QWidget* parent)
    : ExtractFormBase(parent, "Save All Library Symbols as Swf") {
  static const char* const kCaptions[kSymbolBoxCount] = {
      "&Movie clips", "&Buttons", "&Graphics", "&Text symbols", "Bitm&aps",
      "&Sounds", "&Fonts", "&Imported symbols", "&Embedded Video",
  };
  auto* grid = new QGridLayout(options_);
  grid->addWidget(new QLabel("Select symbol types to save:", options_), 0, 0, 1, 2);
  for (int i = 0; i < kSymbolBoxCount; ++i) {
    boxes_[i] = new QCheckBox(kCaptions[i], options_);
    // Five rows per column: box i goes to row 1 + i % 5, column i / 5, so column 0 holds five
    // boxes and column 1 four; box 7 (Imported symbols) lands in row 3, column 1. Row 0 holds the
    // prompt.
    grid->addWidget(boxes_[i], 1 + i % 5, i / 5);
    connect(boxes_[i], &QCheckBox::toggled, this, [this] { UpdateOk(); });
  }
  all_ = new QPushButton("A&ll", options_);
  none_ = new QPushButton("&None", options_);
  all_->setAutoDefault(false);
  none_->setAutoDefault(false);
  grid->addWidget(all_, 1, 2);
  grid->addWidget(none_, 2, 2);
  connect(all_, &QPushButton::clicked, this, [this] { TickAll(true); });
  connect(none_, &QPushButton::clicked, this, [this] { TickAll(false); });
  // All boxes start ticked, so OK starts enabled.
  TickAll(true);
  Saver = SaveSymbolFile;
}

void TExtractSymbolsForm::Setup(Flash* flash, const std::string& defaultFolder, const std::string& iniPath) {
  flash_ = flash;
  defaultFolder_ = defaultFolder;
  iniPath_ = iniPath;
  // LoadLastFolder reads iniPath_ and defaultFolder_, so it must come after both are set.
  LoadLastFolder();
}

void TExtractSymbolsForm::TickAll(bool on) {
  for (QCheckBox* box : boxes_) box->setChecked(on);
  // toggled fires only on a real change, so UpdateOk is called once more for the case where every
  // box already had that state.
  UpdateOk();
}

void TExtractSymbolsForm::UpdateOk() {
  bool any = false;
  for (QCheckBox* box : boxes_) any = any || box->isChecked();
  // OK stays enabled only while at least one box is ticked.
  OkButton()->setEnabled(any);
}

ExtractResult TExtractSymbolsForm::Extract(const std::string& folder, const BatchStop& stop) {
  SymbolBoxes ticked{};
  // The tick states are copied in kCaptions order, so index i of ticked matches caption i.
  for (int i = 0; i < kSymbolBoxCount; ++i) ticked[static_cast<size_t>(i)] = boxes_[i]->isChecked();
  return ExtractSymbols(flash_, folder, ticked, Saver, stop);
}

TExtractLayForm::TExtractLayForm(QWidget* parent) : ExtractFormBase(parent, "Save All Layers as Swf") {
  auto* column = new QVBoxLayout(options_);
  onlyVisible_ = new QCheckBox("Save &Only Visible Layers in Timeline", options_);
  actions_ = new QCheckBox("&Enable &Actions", options_);
  masking_ = new QCheckBox("Disable &Masking", options_);
  column->addWidget(onlyVisible_);
  column->addWidget(actions_);
  column->addWidget(masking_);
  onlyVisible_->setChecked(false);
  actions_->setChecked(false);
}

void TExtractLayForm::Setup(Flash* flash, const std::string& defaultFolder, const ttimelineinfo* timeline,
                            const std::string& iniPath) {
  flash_ = flash;
  defaultFolder_ = defaultFolder;
  timeline_ = timeline;
  iniPath_ = iniPath;
  LoadLastFolder();
}

ExtractResult TExtractLayForm::Extract(const std::string& folder, const BatchStop& stop) {
  return ExtractLayers(flash_, timeline_, folder, onlyVisible_->isChecked(), actions_->isChecked(),
                       masking_->isChecked(), stop);
}

void RunExtractSymbolsDialog(QWidget* parent, Flash* flash, const std::string& folder) {
  TExtractSymbolsForm form(parent);
  // An empty folder makes AppDir the default.
  form.Setup(flash, folder.empty() ? AppDir : folder, SettingsFilePath());
  ExecModal(form);
  // Whatever the dialog's batches left in the log is shown once the dialog has closed.
  ShowErrorLog();
}

void RunExtractLayersDialog(QWidget* parent, Flash* flash, const ttimelineinfo* timeline, const std::string& folder) {
  TExtractLayForm form(parent);
  form.Setup(flash, folder.empty() ? AppDir : folder, timeline, SettingsFilePath());
  ExecModal(form);
  ShowErrorLog();
}

}  // namespace quintra
