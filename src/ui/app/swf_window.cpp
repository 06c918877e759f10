#include "ui/app/swf_window.h"

#include <QLabel>
#include <QVBoxLayout>

#include "platform/messages.h"
#include "runtime/errors.h"
#include "runtime/lists.h"
#include "runtime/numtext.h"
#include "swf/core/records.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"

namespace quintra {

namespace {
std::string FrameCountText(int n) { return std::to_string(n) + (n == 1 ? " frame" : " frames"); }
}  // namespace

SwfWindow::SwfWindow(QWidget* parent) : QWidget(parent), selection_(MakeObj<ExtractionSelection>(nullptr)) {}

SwfWindow::~SwfWindow() = default;

BasicSwfWindow::BasicSwfWindow(QWidget* parent) : SwfWindow(parent) {
  summary_ = new QLabel(this);
  summary_->setAlignment(Qt::AlignCenter);
  summary_->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary_);
  resize(480, 320);
}

BasicSwfWindow::~BasicSwfWindow() {
  if (flash_) FreeObj(flash_, nullptr);
}

bool BasicSwfWindow::LoadSwf(const std::string& fileName) {
  fileName_ = fileName;
  Selection().Clear();
  Selection().Name = fileName;
  setWindowTitle(QString::fromStdString(Selection().Description(true)));
  if (flash_) FreeObj(flash_, nullptr);
  flash_ = NewObj<Flash>(nullptr);
  std::string name = fileName;
  bool failed = false;
  try {
    BusyGuard busy("Loading SWF");
    flash_->LoadFromFile(name, failed);
  } catch (const MyException&) {
    ShowSummary();
    throw;
  }
  if (failed) return false;
  ShowSummary();
  return true;
}

void BasicSwfWindow::OpenFlash(Flash* flash) {
  if (flash_) FreeObj(flash_, nullptr);
  flash_ = flash;
  if (flash_) flash_->Parent = nullptr;
  setWindowTitle(QString::fromStdString(Selection().Description(true)));
  ShowSummary();
}

void BasicSwfWindow::SaveSwf(const std::string& fileName) {
  if (flash_) flash_->SaveToFile(fileName, false);
}

void BasicSwfWindow::ShowSummary() {
  if (!flash_ || !flash_->DictObj || !flash_->DictObj->Header) return;
  const SwfHeader& h = *flash_->DictObj->Header;
  const SwfRect& r = *h.FrameSize;
  summary_->setText(QString::fromStdString(
      "SWF version " + std::to_string(h.Version) + ", " +
      FrameCountText(flash_->MovieObj ? flash_->MovieObj->Count : 0) + ", " +
      FloatToDotStr((double(r.Xmax) - r.Xmin) / 20) + " x " + FloatToDotStr((double(r.Ymax) - r.Ymin) / 20) +
      " pixels at " + FloatToDotStr(h.FrameRate / 256.0) + " frames per second"));
}

}  // namespace quintra
