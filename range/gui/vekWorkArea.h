// vekWorkArea: the screen's work area that the windows of the range
// programs fit themselves to, so that a window opens whole on a small
// screen (800 x 600 and up) and at its own size where the screen has room.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// The work area windows fit themselves to: the one set with SetWorkArea,
// else that of the screen under the mouse pointer (the primary screen when
// none is); empty without a screen.
[[nodiscard]] QRect WorkArea();
// Area (an empty one: the screen's again) is the work area from now on;
// returns the one set before.
QRect SetWorkArea(const QRect& Area);

// The room the work area leaves a top-level window: the area's size less
// the window's frame, or, while the window manager has given it none yet,
// less a title bar's height.
[[nodiscard]] QSize WorkAreaRoom(const QWidget* Window, const QRect& Area);

// Size, or as much of it as the room of the work area holds (Size itself
// without a work area).
[[nodiscard]] QSize WorkAreaFit(const QWidget* Window, QSize Size);

// Before a top-level window is first shown: it takes Size where the work
// area has room for it, else as much of it as the room holds (never less
// than its least size), and is centred on the work area, its title bar
// within it. True when Size is larger than the room (the window manager may
// then maximise the window; its normal size fits all the same). Without a
// work area nothing is changed and False is returned.
bool FitWindowToWorkArea(QWidget* Window, QSize Size);

// A shown window with its frame: no larger than the room of the work area
// (see WorkAreaRoom) and the framed window moved onto the work area.
void KeepWindowOnWorkArea(QWidget* Window);
