/*
 * Converts and checks the movie header values that the two movie dialogs show, and runs those
 * dialogs. MovieInfoForm shows a movie's folder, name, location and header fields. Its Modify
 * copies the header and background tag into the global MovieHeaderEdit, copies the Flash object's
 * own values into MovieHeaderReset, and then runs ModifyMovieForm. That form fills its fields from
 * MovieHeaderEdit, writes back only the fields whose text changed, and ends with done(1) when any
 * did; only then does Modify write MovieHeaderEdit into the header. Coordinates are in twips (20
 * per pixel), and the frame rate is 8.8 fixed point (256 per frame per second).
 */
#include "ui/dialogs/movie_forms.h"

#include <QColorDialog>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>

#include "platform/desktop.h"
#include "platform/messages.h"
#include "platform/modal.h"
#include "runtime/lists.h"
#include "runtime/numtext.h"
#include "runtime/text.h"
#include "swf/core/records.h"
#include "swf/core/tag.h"
#include "swf/core/tag_codes.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"

namespace quintra {

// Shared by MovieInfoForm::Modify and ModifyMovieForm: the values being edited, and the values the
// Reset buttons put back.
MovieHeaderValues MovieHeaderEdit;
MovieHeaderValues MovieHeaderReset;
// Set to 0 when a MovieInfoForm is made and to 1 after Modify writes a change.
uint8_t MovieInfoModified = 0;

namespace {

// Each edited coordinate must stay within ±100000 twips, which is ±5000 pixels.
constexpr int64_t kMaxCoordinateTwips = 100000;
// In 8.8 units, 1 is 1/256 frame per second and 65000 is about 253.9, so an accepted rate fits the
// header's 16-bit field.
constexpr double kMinRate = 1, kMaxRate = 65000;  // 8.8 values
const char* const kCoordinateNames[4] = {"X1", "Y1", "X2", "Y2"};

SetBkgColorTag* BackgroundTag(Flash* flash) {
  if (!flash || !flash->DictObj) return nullptr;
  auto* tag = dynamic_cast<SetBkgColorTag*>(flash->DictObj->FindSpeTag(TagCode::SetBackgroundColor));
  // A tag without a Color counts as no background, so callers may dereference Color on any
  // non-null result.
  return tag && tag->Color ? tag : nullptr;
}

std::optional<double> ParseNumber(const std::string& text) {
  std::string t = NormalizeNumberText(text);
  if (t.empty()) return std::nullopt;
  const char* begin = t.data();
  // The leading plus is skipped here because std::from_chars accepts only a minus sign.
  if (*begin == '+') ++begin;
  double v = 0;
  auto [end, ec] = std::from_chars(begin, t.data() + t.size(), v);
  // All of the text must be used and the value must be finite, so text with trailing characters,
  // or an infinity, gives nothing.
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

void PaintSwatch(QFrame* swatch, const QColor& c) {
  swatch->setStyleSheet(QString("background-color: %1; border: 1px solid black;").arg(c.name()));
}

}  // namespace

std::optional<int64_t> PixelTextToTwips(const std::string& text) {
  std::optional<double> v = ParseNumber(text);
  // The 1e12 cap keeps the product within int64 range before rounding. For example, "12.5" gives
  // 250 twips, and "0.03" gives 0.6, which rounds to 1.
  if (!v || std::fabs(*v) > 1e12) return std::nullopt;
  return std::llround(*v * 20);
}

bool ParseRgbText(const std::string& text, uint8_t& r, uint8_t& g, uint8_t& b) {
  std::string t = NormalizeNumberText(text);
  // Exactly six hex digits with no prefix: "FF8000" gives 255, 128 and 0. r, g and b are written
  // only after all three pairs parse, so on failure they keep their old values.
  if (t.size() != 6) return false;
  uint8_t parts[3];
  for (int i = 0; i < 3; ++i) {
    unsigned v = 0;
    auto [end, ec] = std::from_chars(t.data() + 2 * i, t.data() + 2 * i + 2, v, 16);
    if (ec != std::errc() || end != t.data() + 2 * i + 2) return false;
    parts[i] = static_cast<uint8_t>(v);
  }
  r = parts[0];
  g = parts[1];
  b = parts[2];
  return true;
}

std::string RgbText(uint8_t r, uint8_t g, uint8_t b) {
  char buf[8];
  // Uppercase two-digit hex; the 8-byte buffer holds the six digits and the terminator.
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", r, g, b);
  return buf;
}

// Twips to pixels: 250 twips show as 12.5.
std::string TwipsText(double twips) { return FloatToDotStr(twips / 20); }

// ---- Modify Movie ----

ModifyMovieForm::ModifyMovieForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Modify Movie");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  for (auto*& e : edits_) {
    e = new QLineEdit(this);
    e->setMaximumWidth(90);
  }

  auto* rectGroup = new QGroupBox(" &Bounding Rectangle ", this);
  auto* rect = new QGridLayout(rectGroup);
  const char* captions[4] = {"&X1", "Y&1", "X&2", "&Y2"};
  for (int i = 0; i < 4; ++i) {
    auto* caption = new QLabel(captions[i], rectGroup);
    caption->setBuddy(edits_[i]);
    // X1 and Y1 fill row 0, and X2 and Y2 fill row 1; each caption sits in an even column with its
    // edit just after it.
    rect->addWidget(caption, i / 2, (i % 2) * 2);
    rect->addWidget(edits_[i], i / 2, (i % 2) * 2 + 1);
  }
  width_ = new QLabel(rectGroup);
  height_ = new QLabel(rectGroup);
  center_ = new QLabel(rectGroup);
  rect->addWidget(new QLabel("Width", rectGroup), 2, 0);
  rect->addWidget(width_, 2, 1);
  rect->addWidget(new QLabel("Height", rectGroup), 2, 2);
  rect->addWidget(height_, 2, 3);
  rect->addWidget(new QLabel("Center", rectGroup), 3, 0);
  rect->addWidget(center_, 3, 1, 1, 2);
  resetRect_ = new QPushButton("&Reset", rectGroup);
  rect->addWidget(resetRect_, 3, 3, Qt::AlignRight);

  auto* rateGroup = new QGroupBox(" &Frame Rate ", this);
  auto* rate = new QHBoxLayout(rateGroup);
  rate->addWidget(edits_[4]);
  rate->addWidget(new QLabel("frames per second", rateGroup));
  rate->addStretch(1);
  resetRate_ = new QPushButton("R&eset", rateGroup);
  rate->addWidget(resetRate_);

  colorGroup_ = new QGroupBox(" Background C&olor", this);
  auto* color = new QHBoxLayout(colorGroup_);
  swatch_ = new QFrame(colorGroup_);
  swatch_->setFixedSize(24, 24);
  swatch_->setCursor(Qt::PointingHandCursor);
  swatch_->installEventFilter(this);
  color->addWidget(swatch_);
  color->addWidget(new QLabel("#", colorGroup_));
  color->addWidget(edits_[5]);
  color->addStretch(1);
  resetColor_ = new QPushButton("Re&set", colorGroup_);
  color->addWidget(resetColor_);

  ok_ = new QPushButton("O&K", this);
  cancel_ = new QPushButton("&Cancel", this);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &ModifyMovieForm::TryAccept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // The Reset buttons only refill fields from MovieHeaderReset. Nothing is applied until OK, and a
  // refilled field counts as changed only if its text differs from atOpen_.
  connect(resetRect_, &QPushButton::clicked, this, [this] {
    const int32_t v[4] = {MovieHeaderReset.X1, MovieHeaderReset.Y1, MovieHeaderReset.X2, MovieHeaderReset.Y2};
    for (int i = 0; i < 4; ++i) edits_[i]->setText(QString::fromStdString(TwipsText(v[i])));
  });
  connect(resetRate_, &QPushButton::clicked, this, [this] {
    edits_[4]->setText(QString::fromStdString(FloatToDotStr(MovieHeaderReset.FrameRate / 256.0)));
  });
  connect(resetColor_, &QPushButton::clicked, this, [this] {
    edits_[5]->setText(
        QString::fromStdString(RgbText(MovieHeaderReset.Red, MovieHeaderReset.Green, MovieHeaderReset.Blue)));
  });
  // The frame rate field is left out because no derived label depends on it.
  for (int i : {0, 1, 2, 3, 5}) connect(edits_[i], &QLineEdit::textChanged, this, [this] { UpdateDerived(); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rectGroup);
  layout->addWidget(rateGroup);
  layout->addWidget(colorGroup_);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  FillEdits();
  // This is the text as first shown. TryAccept skips any field whose text still matches it, so an
  // untouched value keeps the header's exact number instead of going through text and back.
  for (int i = 0; i < 6; ++i) atOpen_[i] = edits_[i]->text().toStdString();
}

// Fields are numbered from 1 to 6; any other number gives null.
QLineEdit* ModifyMovieForm::Edit(int n) const { return n >= 1 && n <= 6 ? edits_[n - 1] : nullptr; }

void ModifyMovieForm::FillEdits() {
  const MovieHeaderValues& v = MovieHeaderEdit;
  const int32_t coords[4] = {v.X1, v.Y1, v.X2, v.Y2};
  for (int i = 0; i < 4; ++i) edits_[i]->setText(QString::fromStdString(TwipsText(coords[i])));
  edits_[4]->setText(QString::fromStdString(FloatToDotStr(v.FrameRate / 256.0)));
  // Without a background colour the field is empty and its group is disabled, and disabling the
  // group also disables the swatch click.
  bool hasColor = v.HasBkgColor == 1;
  edits_[5]->setText(hasColor ? QString::fromStdString(RgbText(v.Red, v.Green, v.Blue)) : QString());
  colorGroup_->setEnabled(hasColor);
  UpdateDerived();
}

void ModifyMovieForm::showEvent(QShowEvent* e) {
  // The fields are refilled from MovieHeaderEdit on each show, before focus goes to Cancel.
  FillEdits();
  QDialog::showEvent(e);
  cancel_->setFocus();
}

void ModifyMovieForm::UpdateDerived() {
  std::optional<int64_t> c[4];
  for (int i = 0; i < 4; ++i) c[i] = PixelTextToTwips(edits_[i]->text().toStdString());
  // Width and height are X2 − X1 and Y2 − Y1 in pixels, and stay blank while either end fails to
  // parse. For example, X1 at 0 and X2 at 11000 twips show 550.
  width_->setText(c[0] && c[2] ? QString::fromStdString(TwipsText(double(*c[2] - *c[0]))) : QString());
  height_->setText(c[1] && c[3] ? QString::fromStdString(TwipsText(double(*c[3] - *c[1]))) : QString());
  // The center is the mean of the two ends in pixels, (X1 + X2) / 2 / 20, hence the 40; ends at 0
  // and 11000 twips give 275.
  if (c[0] && c[1] && c[2] && c[3])
    center_->setText(QString::fromStdString("(" + FloatToDotStr(double(*c[0] + *c[2]) / 40) + "," +
                                            FloatToDotStr(double(*c[1] + *c[3]) / 40) + ")"));
  else
    center_->clear();
  uint8_t r, g, b;
  // The swatch shows the typed colour only when the movie has a background. Otherwise, or while
  // the text is not six hex digits, it shows the button face colour.
  if (MovieHeaderEdit.HasBkgColor == 1 && ParseRgbText(edits_[5]->text().toStdString(), r, g, b))
    SetSwatch(QColor(r, g, b));
  else
    SetSwatch(ButtonFaceColor());
}

void ModifyMovieForm::SetSwatch(const QColor& c) { PaintSwatch(swatch_, c); }

bool ModifyMovieForm::eventFilter(QObject* watched, QEvent* event) {
  // Only a release on an enabled swatch opens the picker; the swatch is disabled along with
  // colorGroup_ when the movie has no background colour.
  if (watched == swatch_ && event->type() == QEvent::MouseButtonRelease && swatch_->isEnabled()) {
    QColor initial;
    uint8_t r, g, b;
    // Unparsable text leaves initial as an invalid QColor.
    if (ParseRgbText(edits_[5]->text().toStdString(), r, g, b)) initial = QColor(r, g, b);
    QColorDialog dialog(initial, this);
    if (ExecModal(dialog) == QDialog::Accepted) {
      QColor c = dialog.selectedColor();
      // Setting the field fires textChanged, which repaints the swatch through UpdateDerived.
      edits_[5]->setText(QString::fromStdString(RgbText(c.red(), c.green(), c.blue())));
    }
    // Returning true stops the release from going any further.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool ModifyMovieForm::Refuse(int edit, const std::string& message) {
  ShowMessage(this, "Error", message, QMessageBox::Critical);
  edits_[edit]->setFocus();
  return false;
}

void ModifyMovieForm::TryAccept() {
  bool changed = false;
  // These pointers let the loop write each checked coordinate straight into MovieHeaderEdit.
  int32_t* coords[4] = {&MovieHeaderEdit.X1, &MovieHeaderEdit.Y1, &MovieHeaderEdit.X2, &MovieHeaderEdit.Y2};
  for (int i = 0; i < 4; ++i) {
    std::string text = edits_[i]->text().toStdString();
    if (text == atOpen_[i]) continue;
    std::optional<int64_t> twips = PixelTextToTwips(text);
    // The first bad field stops the check. Fields written before it stay in MovieHeaderEdit, but
    // they reach the header only if a later OK ends with done(1).
    if (!twips || *twips < -kMaxCoordinateTwips || *twips > kMaxCoordinateTwips) {
      Refuse(i, std::string("Please enter a valid number for ") + kCoordinateNames[i]);
      return;
    }
    *coords[i] = static_cast<int32_t>(*twips);
    changed = true;
  }
  if (std::string text = edits_[4]->text().toStdString(); text != atOpen_[4]) {
    std::optional<double> fps = ParseNumber(text);
    // Frames per second times 256: "24" becomes 6144, while "0.001" becomes 0.256 and is refused
    // as below 1.
    double rate = fps ? *fps * 256 : 0;
    if (!fps || rate < kMinRate || rate > kMaxRate) {
      Refuse(4, "Please enter a valid number for Frame Rate");
      return;
    }
    MovieHeaderEdit.FrameRate = static_cast<int32_t>(std::lround(rate));
    changed = true;
  }
  // The colour text is checked only when the movie has a background colour; otherwise it is
  // ignored.
  if (std::string text = edits_[5]->text().toStdString(); MovieHeaderEdit.HasBkgColor == 1 && text != atOpen_[5]) {
    uint8_t r, g, b;
    if (!ParseRgbText(text, r, g, b)) {
      Refuse(5, "Please enter a valid RGB code for color");
      return;
    }
    MovieHeaderEdit.Red = r;
    MovieHeaderEdit.Green = g;
    MovieHeaderEdit.Blue = b;
    changed = true;
  }
  // done(1) is what Modify tests for. With no field changed the dialog rejects, so Modify applies
  // nothing.
  if (changed)
    done(1);
  else
    reject();
}

// ---- Movie Information ----

namespace {
const char* const kInfoCaptions[] = {"Swf Version", "Width", "Height", "Bounding rectangle", "Center",
                                     "Frame rate", "Frame count", "Background color", "Compressed"};
}

MovieInfoForm::MovieInfoForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Movie Information");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint);
  MovieInfoModified = 0;

  auto* locationCaption = new QLabel("Location", this);
  memo_ = new QPlainTextEdit(this);
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFontMetrics fm(memo_->font());
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The box is three lines tall (folder, file name, location), plus its frame and document margins
  // and a small pad; its scroll bar is off.
  memo_->setFixedHeight(fm.lineSpacing() * 3 + 2 * memo_->frameWidth() +
                        2 * static_cast<int>(memo_->document()->documentMargin()) + 4);
  memo_->setMinimumWidth(360);

  auto* grid = new QGridLayout;
  int row = 0;
  for (const char* caption : kInfoCaptions) {
    grid->addWidget(new QLabel(caption, this), row, 0);
    auto* value = new QLabel(this);
    // Each value label is named after its caption, which is how Value finds it.
    value->setObjectName(caption);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (std::string(caption) == "Background color") {
      swatch_ = new QFrame(this);
      swatch_->setFixedSize(16, 16);
      PaintSwatch(swatch_, ButtonFaceColor());
      auto* box = new QHBoxLayout;
      box->addWidget(swatch_);
      box->addWidget(value, 1);
      grid->addLayout(box, row, 1);
    } else {
      grid->addWidget(value, row, 1);
    }
    ++row;
  }
  details_ = new QLabel("<a href=\"#\">Details</a>", this);
  details_->setCursor(Qt::PointingHandCursor);
  details_->hide();
  // The link sits in column 2 of the last row, beside Compressed, and stays hidden until ShowMovie
  // finds a compressed movie.
  grid->addWidget(details_, row - 1, 2);
  grid->setColumnStretch(1, 1);
  connect(details_, &QLabel::linkActivated, this, [this] {
    ShowMessage(this, "Compression Details", CompressionDetails());
  });

  modify_ = new QPushButton("&Modify", this);
  close_ = new QPushButton("C&lose", this);
  close_->setDefault(true);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  connect(modify_, &QPushButton::clicked, this, [this] { Modify(); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(modify_);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(locationCaption);
  layout->addWidget(memo_);
  layout->addSpacing(4);
  layout->addLayout(grid);
  layout->addSpacing(4);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Looks the label up by object name; an unknown caption gives null.
QLabel* MovieInfoForm::Value(const char* caption) const { return findChild<QLabel*>(caption); }

void MovieInfoForm::ShowMovie(Flash* flash, const std::string& fileName, const std::string& location) {
  flash_ = flash;
  fileName_ = fileName;
  location_ = location;
  std::string folder = ExtractDirOrDot(fileName);
  // The name starts after the last slash or backslash, or at 0 when there is none: "a/b\c.swf"
  // gives "c.swf".
  std::string name = fileName.substr(fileName.find_last_of("/\\") == std::string::npos
                                         ? 0
                                         : fileName.find_last_of("/\\") + 1);
  memo_->setPlainText(QString::fromStdString(folder + "\n" + name + "\n" + location));
  // Without a header only the location box changes, and the value labels keep what they showed
  // before.
  if (!flash || !flash->DictObj || !flash->DictObj->Header) return;
  // Width and height are the rectangle's spans divided by 20, the center is the sums divided by
  // 40, and the frame rate is divided by 256 (6144 shows 24). The frame count is 0 without a
  // MovieObj.
  const SwfHeader& h = *flash->DictObj->Header;
  const SwfRect& r = *h.FrameSize;
  auto set = [this](const char* caption, const std::string& text) { Value(caption)->setText(QString::fromStdString(text)); };
  set("Swf Version", ": " + std::to_string(h.Version));
  set("Width", ": " + FloatToDotStr((double(r.Xmax) - r.Xmin) / 20));
  set("Height", ": " + FloatToDotStr((double(r.Ymax) - r.Ymin) / 20));
  set("Bounding rectangle", "(" + TwipsText(r.Xmin) + "," + TwipsText(r.Ymin) + ") (" + TwipsText(r.Xmax) + "," +
                                TwipsText(r.Ymax) + ")");
  set("Center", "(" + FloatToDotStr((double(r.Xmin) + r.Xmax) / 40) + "," +
                    FloatToDotStr((double(r.Ymin) + r.Ymax) / 40) + ")");
  set("Frame rate", ": " + FloatToDotStr(h.FrameRate / 256.0));
  set("Frame count", ": " + std::to_string(flash->MovieObj ? flash->MovieObj->Count : 0));
  if (SetBkgColorTag* bkg = BackgroundTag(flash)) {
    PaintSwatch(swatch_, QColor(bkg->Color->R, bkg->Color->G, bkg->Color->B));
    set("Background color", "#" + RgbText(bkg->Color->R, bkg->Color->G, bkg->Color->B));
  } else {
    PaintSwatch(swatch_, ButtonFaceColor());
    set("Background color", "undefined");
  }
  // Only a value of exactly 1 counts as compressed, and only then does the Details link show.
  bool compressed = flash->WasCompressed == 1;
  set("Compressed", compressed ? ": Yes" : ": No");
  details_->setVisible(compressed);
}

std::string MovieInfoForm::CompressionDetails() const {
  // The level name comes from bits 6–7 of ZlibFlags: 0x9C gives (156 >> 6) & 3 = 2, "Default". The
  // & 3 keeps the index within the four names.
  static const char* const kLevels[4] = {"Fastest", "Fast", "Default", "Best"};
  // Without a movie the details text is empty.
  if (!flash_) return {};
  return "Compressed size on disk: " + std::to_string(flash_->CompressedSize) + " bytes\n" +
         "Uncompressed size: " + std::to_string(flash_->UncompressedSize) + " bytes\n" +
         "Compression algorithm: " + kLevels[(flash_->ZlibFlags >> 6) & 3];
}

bool MovieInfoForm::Modify() {
  if (!flash_ || !flash_->DictObj || !flash_->DictObj->Header) return false;
  SwfHeader& h = *flash_->DictObj->Header;
  SetBkgColorTag* bkg = BackgroundTag(flash_);
  // Each run starts from default values, so no colour from an earlier run survives when the movie
  // has no background tag.
  MovieHeaderEdit = MovieHeaderValues();
  MovieHeaderEdit.X1 = h.FrameSize->Xmin;
  MovieHeaderEdit.Y1 = h.FrameSize->Ymin;
  MovieHeaderEdit.X2 = h.FrameSize->Xmax;
  MovieHeaderEdit.Y2 = h.FrameSize->Ymax;
  MovieHeaderEdit.FrameRate = h.FrameRate;
  if (bkg) {
    MovieHeaderEdit.HasBkgColor = 1;
    MovieHeaderEdit.Red = bkg->Color->R;
    MovieHeaderEdit.Green = bkg->Color->G;
    MovieHeaderEdit.Blue = bkg->Color->B;
  }
  // The reset values come from the Flash object's own fields, not from the header being edited.
  MovieHeaderReset = MovieHeaderValues();
  MovieHeaderReset.X1 = flash_->Xmin;
  MovieHeaderReset.Y1 = flash_->Ymin;
  MovieHeaderReset.X2 = flash_->Xmax;
  MovieHeaderReset.Y2 = flash_->Ymax;
  MovieHeaderReset.FrameRate = flash_->FrameRate;
  MovieHeaderReset.Red = flash_->BkgRed;
  MovieHeaderReset.Green = flash_->BkgGreen;
  MovieHeaderReset.Blue = flash_->BkgBlue;
  // The reset values have a background colour exactly when the edited values do.
  MovieHeaderReset.HasBkgColor = MovieHeaderEdit.HasBkgColor;

  int result;
  {
    // The form lives in its own scope, so it is destroyed before the header is written and the
    // labels are refreshed.
    ModifyMovieForm form(this);
    result = ExecModal(form);
  }
  if (result != 1) return false;
  h.FrameSize->Xmin = MovieHeaderEdit.X1;
  h.FrameSize->Ymin = MovieHeaderEdit.Y1;
  h.FrameSize->Xmax = MovieHeaderEdit.X2;
  h.FrameSize->Ymax = MovieHeaderEdit.Y2;
  // The cast fits, because a changed rate was held between 1 and 65000 and an unchanged one is the
  // header's own value.
  h.FrameRate = static_cast<uint16_t>(MovieHeaderEdit.FrameRate);
  // Only an existing background tag gets the new colour; no tag is added.
  if (bkg && MovieHeaderEdit.HasBkgColor == 1) {
    bkg->Color->R = MovieHeaderEdit.Red;
    bkg->Color->G = MovieHeaderEdit.Green;
    bkg->Color->B = MovieHeaderEdit.Blue;
  }
  // Refreshes every label from the header just written.
  ShowMovie(flash_, fileName_, location_);
  MovieInfoModified = 1;
  return true;
}

}  // namespace quintra
