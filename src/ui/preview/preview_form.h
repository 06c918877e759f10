// The preview window: one floating tool window, kept above the main window
// (but under the program's boxes, which stand on the main window too), that
// shows the document window's selection as a running movie in the player
// widget, with a frame slider, six transport commands and a menu of zoom
// factors and scale modes under it. It exists only while the user keeps it
// open, and it keeps its place in the [Preview] section of the settings file.
#pragma once

#include <cstdint>
#include <string>

#include <QPointer>
#include <QWidget>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QSlider;
class QTimer;
class QToolButton;

namespace quintra {

class PlayerWidget;

class TPreviewForm : public QWidget {
 public:
  // `owner`: the window the preview stands on and first opens beside.
  explicit TPreviewForm(QWidget* owner = nullptr);
  ~TPreviewForm() override;

  // Gets the focus back when F5 is pressed in the preview.
  QPointer<QWidget> FocusOwner;
  // The player frame the slider timer saw last (-1000 at first, so that the
  // first tick always updates).
  int32_t LastFrameNum = -1000;
  // The stage of the movie shown, in pixels.
  int32_t MovieWidth = 240;
  int32_t MovieHeight = 160;

  // Loads `file` (reloading it when it is the one shown) with the background
  // `color` ("RRGGBB"), playing or not.
  void ShowMovie(const std::string& file, const std::string& color, bool play);
  // The blank movie, stretched over the player; the transport off.
  void ShowClear();
  void SetBGColor(const std::string& color);
  // Sizes the window so that the player shows the stage at `factor`.
  void ZoomTo(double factor);
  // The client size ZoomTo asks for: each side of the stage times `factor`,
  // rounded, at least 32 and at most 16384, plus 2; the bottom panel below.
  QSize ZoomClientSize(double factor) const;
  void ReadMovieSize(const std::string& file);
  // One tick of the 25 ms timer: the slider follows the player's frame, Play
  // and Stop follow its state.
  void TimerTick();

  PlayerWidget* Player() const { return player_; }
  QSlider* Slider() const { return slider_; }
  QLabel* SizeLabel() const { return sizeLabel_; }
  QToolButton* ZoomButton() const { return zoomButton_; }
  QMenu* ZoomMenu() const { return zoomMenu_; }
  QTimer* Timer() const { return timer_; }
  QWidget* BottomPanel() const { return bottom_; }
  // The transport commands, by caption: "Stop", "Rewind", "Step Back",
  // "Play", "Step Forward", "Go to End"; the zoom menu's items by their text.
  QAction* Command(const std::string& caption) const;

  static constexpr int kBottomPanelHeight = 65;

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildControls();
  void BuildZoomMenu();
  void SetTransportEnabled(bool on);
  void CheckScale(const char* mode);
  void SliderChanged(int position);
  void GoToEnd();
  void FocusBack();
  void LoadPosition(QWidget* owner);
  void SavePosition();

  QFrame* panel_ = nullptr;
  PlayerWidget* player_ = nullptr;
  QWidget* bottom_ = nullptr;
  QWidget* focusPanel_ = nullptr;
  QSlider* slider_ = nullptr;
  QLabel* sizeLabel_ = nullptr;
  QToolButton* zoomButton_ = nullptr;
  QMenu* zoomMenu_ = nullptr;
  QActionGroup* scaleGroup_ = nullptr;
  QTimer* timer_ = nullptr;
  QAction* stop_ = nullptr;
  QAction* rewind_ = nullptr;
  QAction* back_ = nullptr;
  QAction* play_ = nullptr;
  QAction* forward_ = nullptr;
  QAction* end_ = nullptr;
  QAction* zoom_ = nullptr;
  bool sliderFromTimer_ = false;
  bool positionSaved_ = false;
};

// The one preview window, or null.
extern TPreviewForm* PreviewForm;

// Creates the preview window when there is none; it gives the focus back to
// `focusOwner`. When it cannot be made, a message says so and there is none;
// out of memory, there is none and OutOfMemoryError goes on to be shown.
void CreatePreviewForm(QWidget* focusOwner);
void FreePreviewForm();
bool PreviewFormExists();
TPreviewForm* GetPreviewForm();

// The preview window as the main window sees it: its own part of the
// program, which the main window only opens and closes.
class PreviewHost {
 public:
  virtual ~PreviewHost() = default;
  virtual bool Exists() const = 0;
  virtual void Create(QWidget* focusBack) = 0;
  virtual void Free() = 0;
};

// How the main window opens and closes the preview window.
class PreviewWindowHost : public PreviewHost {
 public:
  bool Exists() const override { return PreviewFormExists(); }
  void Create(QWidget* focusBack) override { CreatePreviewForm(focusBack); }
  void Free() override { FreePreviewForm(); }
};

}  // namespace quintra
