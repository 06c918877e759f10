// Where windows open: wholly on the screen that holds their owner, so that
// no title bar or button ends up where the user cannot reach it.
#pragma once

#include <vector>

#include <QMargins>
#include <QRect>

class QWidget;

namespace quintra {

// The available area (work area) of the screen that holds `owner`'s window;
// the primary screen's without an owner.
QRect OwnerScreenArea(const QWidget* owner);

// Where `owner` stands on the screen: a window's frame, or a widget inside a
// window (a document window) in global coordinates.
QRect GlobalRectOf(const QWidget* owner);

// The frame a window of the program gets around its client area: its own
// once the system tells it, else the one `like`'s window has (the window
// manager decorates both alike), else none.
QMargins FrameMarginsOf(const QWidget* window, const QWidget* like = nullptr);

// `frame` moved, not resized, so that it lies wholly in `area`; one larger
// than the area keeps its top left corner in it.
QRect FitInto(QRect frame, const QRect& area);

// The frames of the program's visible tool windows other than `except` (the
// preview, the timeline legend): they stay above the windows they belong
// to, so what opens under them cannot be seen.
std::vector<QRect> ToolWindowFrames(const QWidget* except);

// `item` placed in `area` clear of every one of `obstacles` where it can be:
// beside the first it covers (left, right, below, above), no larger than the
// area, or, with no room for it there, narrowed to the room left or right
// when that is at least `minWidth` wide; else where it was.
QRect PlaceClearOf(QRect item, const std::vector<QRect>& obstacles, const QRect& area, int minWidth);

// Where a tool window or box with a frame of `frame`'s size first opens:
// beside the document windows of `owner`'s main window, wholly on the screen
// and clear of the document windows, the main window's bars and the tool
// windows other than `self`: right or left of the main window where the
// screen has room, else right, left, below or above the document windows
// inside it (beside the document area when none is open); or beside the
// first of those in its way (no narrower than `minWidth`). An empty rectangle
// when there is no such room.
QRect BesideDocuments(QSize frame, const QWidget* owner, const QWidget* self, int minWidth);

// Moves `window` so that its frame lies wholly on the screen of `owner`.
void KeepOnOwnerScreen(QWidget* window, const QWidget* owner);

// Centres `window` on `owner`, then keeps it on the owner's screen.
void CentreOnOwner(QWidget* window, const QWidget* owner);

}  // namespace quintra
