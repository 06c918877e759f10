// "Movie Information" with the facts of a loaded movie, and "Modify Movie",
// where its frame rectangle, frame rate and background colour are changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quintra {

class Flash;

// The values carried between the two dialogs: twips, 8.8 frame rate, colour.
struct MovieHeaderValues {
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int32_t FrameRate = 0;
  uint8_t Red = 0, Green = 0, Blue = 0;
  uint8_t HasBkgColor = 0;
};
extern MovieHeaderValues MovieHeaderEdit;   // being edited
extern MovieHeaderValues MovieHeaderReset;  // as loaded, for the Reset buttons
extern uint8_t MovieInfoModified;

// A typed coordinate in twips: blanks dropped, ',' as the decimal point;
// nothing when it is no number.
std::optional<int64_t> PixelTextToTwips(const std::string& text);
// "RRGGBB" (after normalising) as three bytes.
bool ParseRgbText(const std::string& text, uint8_t& r, uint8_t& g, uint8_t& b);
std::string RgbText(uint8_t r, uint8_t g, uint8_t b);
// Twips as pixels, frame rate as frames per second.
std::string TwipsText(double twips);

class ModifyMovieForm : public QDialog {
 public:
  explicit ModifyMovieForm(QWidget* parent = nullptr);

  QLineEdit* Edit(int n) const;  // 1..6: X1, Y1, X2, Y2, frame rate, colour
  QLabel* WidthLabel() const { return width_; }
  QLabel* HeightLabel() const { return height_; }
  QLabel* CenterLabel() const { return center_; }
  QFrame* Swatch() const { return swatch_; }
  QGroupBox* ColorGroup() const { return colorGroup_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* ResetRectButton() const { return resetRect_; }
  QPushButton* ResetRateButton() const { return resetRate_; }
  QPushButton* ResetColorButton() const { return resetColor_; }

  // The checks of OK: the dialog closes with 1 when every field passed and
  // one was changed, as cancelled when none was; stays open at a bad field.
  void TryAccept();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillEdits();
  void UpdateDerived();
  void SetSwatch(const QColor& c);
  bool Refuse(int edit, const std::string& message);

  QLineEdit* edits_[6];
  std::string atOpen_[6];
  QLabel* width_;
  QLabel* height_;
  QLabel* center_;
  QFrame* swatch_;
  QGroupBox* colorGroup_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QPushButton* resetRect_;
  QPushButton* resetRate_;
  QPushButton* resetColor_;
};

class MovieInfoForm : public QDialog {
 public:
  explicit MovieInfoForm(QWidget* parent = nullptr);

  // `flash` may be null: only the location is shown then.
  void ShowMovie(Flash* flash, const std::string& fileName, const std::string& location);
  // "&Modify": edits the movie's header and background colour; true when
  // they were changed.
  bool Modify();
  // The three lines of "Compression Details".
  std::string CompressionDetails() const;

  QPlainTextEdit* Memo() const { return memo_; }
  QLabel* DetailsLink() const { return details_; }
  QLabel* Value(const char* caption) const;
  QFrame* Swatch() const { return swatch_; }
  QPushButton* ModifyButton() const { return modify_; }
  QPushButton* CloseButton() const { return close_; }

 private:
  Flash* flash_ = nullptr;
  std::string fileName_;
  std::string location_;
  QPlainTextEdit* memo_;
  QLabel* details_;
  QFrame* swatch_;
  QPushButton* modify_;
  QPushButton* close_;
};

}  // namespace quintra
