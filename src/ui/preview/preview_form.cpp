#include "ui/preview/preview_form.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <new>
#include <vector>

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/preview_files.h"
#include "platform/messages.h"
#include "platform/screen_place.h"
#include "platform/settings.h"
#include "runtime/errors.h"
#include "ui/preview/player_widget.h"

namespace quintra {

TPreviewForm* PreviewForm = nullptr;

namespace {

struct ZoomItem {
  const char* Caption;
  double Factor;
};
constexpr ZoomItem kZoomItems[] = {{"&1 25%", 0.25}, {"&2 50%", 0.5}, {"&3 75%", 0.75}, {"&4 100%", 1.0},
                                   {"&5 150%", 1.5}, {"&6 200%", 2.0}, {"&7 400%", 4.0}};

struct ScaleItem {
  const char* Caption;
  const char* Mode;
};
constexpr ScaleItem kScaleItems[] = {{"&Show All", "ShowAll"}, {"&No Border", "NoBorder"}, {"&Exact Fit", "ExactFit"}};

}  // namespace

// A tool window of its owner: the system keeps it above the owner, and the
// boxes the program shows over the owner come above it in turn (a window
// kept on top of everything would hide them).
TPreviewForm::TPreviewForm(QWidget* owner) : QWidget(owner ? owner->window() : nullptr, Qt::Tool) {
  FocusOwner = owner;
  setAttribute(Qt::WA_DeleteOnClose);
  // The main window's closing ends the program whether or not this is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle("Preview");
  setMinimumSize(230, 110);
  BuildControls();
  BuildZoomMenu();
  LoadPosition(owner);
  WritePreviewFilesWhenMissing();
}

TPreviewForm::~TPreviewForm() {
  SavePosition();
  if (PreviewForm == this) PreviewForm = nullptr;
}

void TPreviewForm::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // Only takes the focus, so that a resize can hand it on to the player.
  focusPanel_ = new QWidget(this);
  focusPanel_->setGeometry(0, 0, 16, 16);
  focusPanel_->setFocusPolicy(Qt::StrongFocus);

  panel_ = new QFrame(this);
  auto* panelLayout = new QVBoxLayout(panel_);
  panelLayout->setContentsMargins(1, 1, 1, 1);
  player_ = new PlayerWidget(panel_);
  panelLayout->addWidget(player_);
  panel_->installEventFilter(this);
  layout->addWidget(panel_, 1);

  bottom_ = new QWidget(this);
  bottom_->setFixedHeight(kBottomPanelHeight);
  auto* bottomLayout = new QVBoxLayout(bottom_);
  bottomLayout->setContentsMargins(2, 2, 2, 2);
  bottomLayout->setSpacing(2);
  slider_ = new QSlider(Qt::Horizontal, bottom_);
  slider_->setTickPosition(QSlider::TicksBelow);
  slider_->setTickInterval(1);
  slider_->setSingleStep(1);
  slider_->setPageStep(1);
  slider_->setRange(0, 10);
  slider_->setEnabled(false);
  connect(slider_, &QSlider::valueChanged, this, &TPreviewForm::SliderChanged);
  bottomLayout->addWidget(slider_);

  // In its place at once, so that nothing is left unowned if a later part
  // cannot be made.
  auto* row = new QHBoxLayout;
  bottomLayout->addLayout(row);
  row->setSpacing(2);
  auto* tools = new QToolBar(bottom_);
  tools->setIconSize(QSize(16, 16));
  auto command = [this, tools](QAction*& a, const char* caption, QStyle::StandardPixmap icon, Qt::Key key,
                               std::function<void()> run) {
    a = new QAction(style()->standardIcon(icon), caption, this);
    a->setToolTip(caption);
    a->setShortcut(QKeySequence(Qt::SHIFT | key));
    a->setShortcutContext(Qt::WindowShortcut);
    a->setEnabled(false);
    connect(a, &QAction::triggered, this, std::move(run));
    tools->addAction(a);
  };
  command(stop_, "Stop", QStyle::SP_MediaStop, Qt::Key_S, [this] { player_->Stop(); });
  command(rewind_, "Rewind", QStyle::SP_MediaSkipBackward, Qt::Key_R, [this] { player_->Rewind(); });
  command(back_, "Step Back", QStyle::SP_MediaSeekBackward, Qt::Key_B, [this] { player_->Back(); });
  command(play_, "Play", QStyle::SP_MediaPlay, Qt::Key_P, [this] { player_->Play(); });
  command(forward_, "Step Forward", QStyle::SP_MediaSeekForward, Qt::Key_F, [this] { player_->Forward(); });
  command(end_, "Go to End", QStyle::SP_MediaSkipForward, Qt::Key_E, [this] { GoToEnd(); });

  zoom_ = new QAction(style()->standardIcon(QStyle::SP_TitleBarMaxButton), "Resize Window", this);
  zoom_->setToolTip("Resize Window");
  zoom_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_W));
  zoom_->setShortcutContext(Qt::WindowShortcut);
  connect(zoom_, &QAction::triggered, this, [this] {
    zoomMenu_->popup(zoomButton_->mapToGlobal(QPoint(0, zoomButton_->height())));
  });
  zoomButton_ = new QToolButton(bottom_);
  zoomButton_->setDefaultAction(zoom_);
  zoomButton_->setAutoRaise(true);

  sizeLabel_ = new QLabel(bottom_);
  sizeLabel_->setMinimumWidth(50);

  row->addWidget(zoomButton_);
  row->addWidget(sizeLabel_);
  row->addStretch(1);
  row->addWidget(tools);
  layout->addWidget(bottom_);

  focusPanel_->lower();

  timer_ = new QTimer(this);
  timer_->setInterval(25);
  connect(timer_, &QTimer::timeout, this, &TPreviewForm::TimerTick);
}

void TPreviewForm::BuildZoomMenu() {
  zoomMenu_ = new QMenu(this);
  for (const ZoomItem& z : kZoomItems) {
    const double factor = z.Factor;
    connect(zoomMenu_->addAction(z.Caption), &QAction::triggered, this, [this, factor] { ZoomTo(factor); });
  }
  zoomMenu_->addSeparator();
  scaleGroup_ = new QActionGroup(this);
  scaleGroup_->setExclusive(true);
  for (const ScaleItem& s : kScaleItems) {
    QAction* a = zoomMenu_->addAction(s.Caption);
    a->setCheckable(true);
    a->setData(QString(s.Mode));
    scaleGroup_->addAction(a);
    const char* mode = s.Mode;
    connect(a, &QAction::triggered, this, [this, mode] {
      player_->SetScale(mode);
      CheckScale(mode);
    });
  }
}

QAction* TPreviewForm::Command(const std::string& caption) const {
  for (QAction* a : {stop_, rewind_, back_, play_, forward_, end_, zoom_})
    if (a->text().toStdString() == caption) return a;
  for (QAction* a : zoomMenu_->actions())
    if (a->text().toStdString() == caption) return a;
  return nullptr;
}

void TPreviewForm::CheckScale(const char* mode) {
  for (QAction* a : scaleGroup_->actions()) a->setChecked(a->data().toString() == mode);
}

void TPreviewForm::SetTransportEnabled(bool on) {
  slider_->setEnabled(on);
  for (QAction* a : {stop_, rewind_, back_, play_, forward_, end_}) a->setEnabled(on);
}

void TPreviewForm::ShowMovie(const std::string& file, const std::string& color, bool play) {
  BusyGuard busy("Updating preview");
  try {
    player_->SetPlaying(false);
    player_->SetMovie(" ");
    player_->SetScale("ShowAll");
    CheckScale("ShowAll");
    player_->SetPlaying(false);
    player_->SetMovie(file);
    player_->SetBGColor(color);
    player_->SetPlaying(play);
    ReadMovieSize(file);
  } catch (const std::exception&) {
    MovieWidth = 240;
    MovieHeight = 160;
  }
  // The slider takes the new movie's range on the next tick, also when the
  // movie stands on the frame number the old one showed last.
  LastFrameNum = -1000;
  SetTransportEnabled(player_->TotalFrames() >= 2);
}

void TPreviewForm::ShowClear() {
  player_->SetPlaying(false);
  player_->SetMovie("");
  player_->SetScale("ExactFit");
  CheckScale("ExactFit");
  const std::string clear = PreviewFilePath(kPreviewClearFile);
  player_->SetMovie(clear);
  player_->SetBGColor("FFFFFF");
  player_->SetPlaying(true);
  ReadMovieSize(clear);
  LastFrameNum = -1000;
  SetTransportEnabled(false);
}

void TPreviewForm::SetBGColor(const std::string& color) { player_->SetBGColor(color); }

void TPreviewForm::ReadMovieSize(const std::string& file) {
  StageSize size = quintra::ReadMovieSize(file);
  MovieWidth = size.Width;
  MovieHeight = size.Height;
}

QSize TPreviewForm::ZoomClientSize(double factor) const {
  auto side = [factor](int32_t pixels) {
    const double v = std::round(static_cast<double>(pixels) * factor);
    // A damaged stage could ask for more than any screen holds.
    return static_cast<int>(std::clamp(v, 32.0, 16384.0));
  };
  return QSize(side(MovieWidth) + 2, kBottomPanelHeight + side(MovieHeight) + 2);
}

void TPreviewForm::ZoomTo(double factor) { resize(ZoomClientSize(factor)); }

void TPreviewForm::TimerTick() {
  const int f = player_->FrameNum();
  if (f != LastFrameNum) {
    LastFrameNum = f;
    sliderFromTimer_ = true;
    if (f == -1) {
      slider_->setEnabled(false);
    } else {
      const int total = player_->TotalFrames();
      if (slider_->minimum() != 1) slider_->setMinimum(1);
      if (slider_->maximum() != total) slider_->setMaximum(total);
      if (slider_->minimum() != slider_->maximum()) {
        if (slider_->value() != f + 1) slider_->setValue(f + 1);
        slider_->setEnabled(true);
      } else {
        slider_->setEnabled(false);
      }
    }
    sliderFromTimer_ = false;
  }
  if (player_->FrameLoaded(1)) {
    if (player_->IsPlaying()) {
      if (!stop_->isEnabled()) stop_->setEnabled(true);
      if (play_->isEnabled()) play_->setEnabled(false);
    } else {
      if (stop_->isEnabled()) stop_->setEnabled(false);
      const bool canPlay = player_->TotalFrames() > 1;
      if (play_->isEnabled() != canPlay) play_->setEnabled(canPlay);
    }
  }
}

void TPreviewForm::SliderChanged(int position) {
  // The timer's own changes of range and position move no frame.
  if (sliderFromTimer_) return;
  if (!slider_->isEnabled() || player_->TotalFrames() < 2) return;
  if (player_->FrameNum() != position - 1) player_->SetFrameNum(position - 1);
}

void TPreviewForm::GoToEnd() { player_->GotoFrame(player_->TotalFrames() - 1); }

void TPreviewForm::FocusBack() {
  if (!FocusOwner) return;
  FocusOwner->activateWindow();
  FocusOwner->setFocus();
}

namespace {

// Where the preview first opens, for a frame of `frame`'s size: beside the
// document windows, clear of them; else beside the owner's window, whichever
// the screen holds wholly; else in the top right corner of the owner's
// document area, below its menus and tool bar.
QPoint FirstPlace(QSize frame, const QWidget* owner, const QWidget* self) {
  if (const QRect beside = BesideDocuments(frame, owner, self, frame.width()); !beside.isEmpty())
    return beside.topLeft();
  const QWidget* main = owner->window();
  const QRect screen = OwnerScreenArea(owner);
  const QRect outside = GlobalRectOf(main);
  QRect area = outside;
  std::vector<QPoint> candidates;
  if (auto* mdi = main->findChild<QMdiArea*>()) area = GlobalRectOf(mdi->viewport());
  candidates.emplace_back(outside.right() + 1, area.top());
  candidates.emplace_back(outside.left() - frame.width(), area.top());
  for (const QPoint& p : candidates)
    if (screen.contains(QRect(p, frame))) return p;
  return QPoint(area.right() + 1 - frame.width(), area.top());
}

}  // namespace

void TPreviewForm::LoadPosition(QWidget* owner) {
  // The place kept in the settings; the first time, one beside the document.
  if (owner) move(FirstPlace(QSize(kPreviewWidth, kPreviewHeight).grownBy(FrameMarginsOf(this, owner)), owner, this));
  WindowPlace place = ReadPreviewPlace(WindowPlace{y(), x(), width(), height()});
  move(place.Left, place.Top);
  resize(place.Width, place.Height);
  KeepOnOwnerScreen(this, owner);
}

void TPreviewForm::SavePosition() {
  if (positionSaved_) return;
  positionSaved_ = true;
  try {
    WritePreviewPlace(WindowPlace{y(), x(), width(), height()});
  } catch (const std::exception&) {
    // The place is kept only when the file takes it.
  }
}

namespace {
// The preview's own F5: the main window's F5 is application-wide, so the
// preview claims the key before the shortcuts see it.
bool IsFocusBackKey(const QKeyEvent* e) { return e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier; }
}  // namespace

bool TPreviewForm::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride && IsFocusBackKey(static_cast<QKeyEvent*>(e))) {
    e->accept();
    return true;
  }
  return QWidget::event(e);
}

void TPreviewForm::keyPressEvent(QKeyEvent* e) {
  if (IsFocusBackKey(e)) {
    FocusBack();
    return;
  }
  QWidget::keyPressEvent(e);
}

void TPreviewForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!timer_->isActive()) timer_->start();
}

void TPreviewForm::closeEvent(QCloseEvent* e) {
  // Closed from its title bar the window is gone, not hidden, so that the
  // main window's check mark goes off.
  SavePosition();
  if (PreviewForm == this) PreviewForm = nullptr;
  e->accept();
}

void TPreviewForm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (isVisible()) {
    focusPanel_->setFocus();
    player_->setFocus();
  }
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* e) {
  if (watched == panel_ && e->type() == QEvent::Resize) {
    const QSize client = panel_->contentsRect().size();
    sizeLabel_->setText(QString("%1x%2").arg(client.width() - 2).arg(client.height() - 2));
  }
  return QWidget::eventFilter(watched, e);
}

void CreatePreviewForm(QWidget* focusOwner) {
  if (PreviewForm) return;
  try {
    auto* form = new TPreviewForm(focusOwner);
    PreviewForm = form;
    form->show();
  } catch (const std::bad_alloc&) {
    // No missing component: the critical error goes on to be shown, and the
    // program goes on without the window.
    FreePreviewForm();
    OutOfMemory("CreatePreviewForm:out of memory");
  } catch (const std::exception&) {
    PreviewForm = nullptr;
    ShowMessage(nullptr, kAppTitle, "Error with Shockwave Flash ActiveX. Preview window will be unavailable",
                QMessageBox::Critical);
  }
}

void FreePreviewForm() {
  TPreviewForm* form = PreviewForm;
  PreviewForm = nullptr;
  delete form;
}

bool PreviewFormExists() { return PreviewForm != nullptr; }

TPreviewForm* GetPreviewForm() { return PreviewForm; }

}  // namespace quintra
