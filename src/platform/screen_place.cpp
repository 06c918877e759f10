#include "platform/screen_place.h"

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>
#include <QWindow>

namespace quintra {

QRect OwnerScreenArea(const QWidget* owner) {
  QScreen* screen = nullptr;
  if (owner) {
    // The screen under the owner's middle, which Qt's own choice of screen
    // for a window does not follow until the window is shown.
    screen = QGuiApplication::screenAt(GlobalRectOf(owner).center());
    if (!screen) screen = owner->window()->screen();
  }
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

QRect GlobalRectOf(const QWidget* owner) {
  if (owner->isWindow()) return owner->frameGeometry();
  return QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
}

QMargins FrameMarginsOf(const QWidget* window, const QWidget* like) {
  // A window that is not mapped yet has no frame to tell of on some systems.
  for (const QWidget* w : {window, like ? like->window() : static_cast<const QWidget*>(nullptr)}) {
    if (!w || !w->windowHandle()) continue;
    const QMargins m = w->windowHandle()->frameMargins();
    if (!m.isNull()) return m;
  }
  return {};
}

QRect FitInto(QRect frame, const QRect& area) {
  if (area.isEmpty()) return frame;
  if (frame.right() > area.right()) frame.moveRight(area.right());
  if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
  if (frame.left() < area.left()) frame.moveLeft(area.left());
  if (frame.top() < area.top()) frame.moveTop(area.top());
  return frame;
}

namespace {
// Moves `window` so that its frame, of the size `frame` has, stands at
// `frame`'s place, or as near it as the owner's screen allows.
void PlaceFrame(QWidget* window, QRect frame, const QWidget* owner) {
  frame = FitInto(frame, OwnerScreenArea(owner));
  // A window's position is that of its frame.
  window->move(frame.topLeft());
}
}  // namespace

void KeepOnOwnerScreen(QWidget* window, const QWidget* owner) {
  const QMargins m = FrameMarginsOf(window, owner);
  PlaceFrame(window, QRect(window->pos(), window->size().grownBy(m)), owner);
}

void CentreOnOwner(QWidget* window, const QWidget* owner) {
  const QMargins m = FrameMarginsOf(window, owner);
  QRect frame(QPoint(0, 0), window->size().grownBy(m));
  frame.moveCenter(GlobalRectOf(owner).center());
  PlaceFrame(window, frame, owner);
}

std::vector<QRect> ToolWindowFrames(const QWidget* except) {
  std::vector<QRect> frames;
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w != except && w->isVisible() && w->windowType() == Qt::Tool) frames.push_back(w->frameGeometry());
  return frames;
}

namespace {
bool LiesClear(const QRect& r, const std::vector<QRect>& obstacles, const QRect& area) {
  if (!area.contains(r)) return false;
  for (const QRect& o : obstacles)
    if (r.intersects(o)) return false;
  return true;
}
}  // namespace

QRect PlaceClearOf(QRect item, const std::vector<QRect>& obstacles, const QRect& area, int minWidth) {
  auto clear = [&](const QRect& r) { return LiesClear(r, obstacles, area); };
  if (clear(item)) return item;
  const QRect original = item;
  // Moved, it keeps no more than the area's size.
  item.setSize(item.size().boundedTo(area.size()));
  for (const QRect& o : obstacles) {
    if (!item.intersects(o)) continue;
    const QPoint tries[] = {{o.left() - item.width(), item.top()},
                            {o.right() + 1, item.top()},
                            {item.left(), o.bottom() + 1},
                            {item.left(), o.top() - item.height()}};
    for (QPoint at : tries) {
      QRect moved = FitInto(QRect(at, item.size()), area);
      if (clear(moved)) return moved;
    }
    // No room for the whole: the wider of the rooms beside it, when wide
    // enough.
    const int leftRoom = o.left() - area.left(), rightRoom = area.right() - o.right();
    const int room = std::max(leftRoom, rightRoom);
    if (room >= minWidth) {
      QRect narrowed(QPoint(leftRoom >= rightRoom ? area.left() : o.right() + 1, item.top()),
                     QSize(std::min(room, item.width()), item.height()));
      narrowed = FitInto(narrowed, area);
      if (clear(narrowed)) return narrowed;
    }
    break;
  }
  return original;
}

QRect BesideDocuments(QSize frame, const QWidget* owner, const QWidget* self, int minWidth) {
  const auto* main = owner ? qobject_cast<const QMainWindow*>(owner->window()) : nullptr;
  const QMdiArea* mdi = main ? qobject_cast<const QMdiArea*>(main->centralWidget()) : nullptr;
  if (!mdi || !main->isVisible()) return {};
  const QRect area = OwnerScreenArea(owner);
  std::vector<QRect> obstacles = ToolWindowFrames(self);
  QRect documents;
  for (QMdiSubWindow* sub : mdi->subWindowList())
    if (sub->isVisible() && !sub->isMinimized()) {
      // A document window lies in the area as far as the area shows it.
      const QRect seen = GlobalRectOf(sub).intersected(GlobalRectOf(mdi->viewport()));
      obstacles.push_back(seen);
      documents |= seen;
    }
  if (documents.isEmpty()) documents = GlobalRectOf(mdi->viewport());
  for (const QWidget* bar : main->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const bool isBar = qobject_cast<const QMenuBar*>(bar) || qobject_cast<const QToolBar*>(bar) ||
                       qobject_cast<const QStatusBar*>(bar);
    if (isBar && bar->isVisible()) obstacles.push_back(GlobalRectOf(bar));
  }
  // Level with the documents' top, as far as the screen lets it: outside the
  // main window where the screen has room, else inside it beside them.
  const int top = std::max(area.top(), std::min(documents.top(), area.bottom() + 1 - frame.height()));
  const QRect outside = main->frameGeometry();
  const QPoint tries[] = {{outside.right() + 1, top},
                          {outside.left() - frame.width(), top},
                          {documents.right() + 1, top},
                          {documents.left() - frame.width(), top},
                          {documents.left(), documents.bottom() + 1},
                          {documents.left(), documents.top() - frame.height()}};
  for (QPoint at : tries) {
    const QRect placed = PlaceClearOf(QRect(at, frame), obstacles, area, minWidth);
    if (LiesClear(placed, obstacles, area)) return placed;
  }
  return {};
}

}  // namespace quintra
