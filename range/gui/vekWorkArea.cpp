#include "vekWorkArea.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

QRect& WorkAreaOverride() {
  static QRect Area;
  return Area;
}

// Pos moved as little as needed for Size to lie within Area (its left or
// top edge on the area's when Size is larger).
QPoint OntoArea(QPoint Pos, QSize Size, const QRect& Area) {
  const int X = std::max(Area.left(), std::min(Pos.x(), Area.left() + Area.width() - Size.width()));
  const int Y = std::max(Area.top(), std::min(Pos.y(), Area.top() + Area.height() - Size.height()));
  return {X, Y};
}

}  // namespace

QRect WorkArea() {
  if (!WorkAreaOverride().isEmpty()) return WorkAreaOverride();
  QScreen* Screen = QGuiApplication::screenAt(QCursor::pos());
  if (Screen == nullptr) Screen = QGuiApplication::primaryScreen();
  return Screen ? Screen->availableGeometry() : QRect();
}

QRect SetWorkArea(const QRect& Area) {
  const QRect Old = WorkAreaOverride();
  WorkAreaOverride() = Area;
  return Old;
}

QSize WorkAreaRoom(const QWidget* Window, const QRect& Area) {
  QSize Frame = Window->frameGeometry().size() - Window->geometry().size();
  // The frame is known once the window manager has framed the window.
  if (Frame.isEmpty()) Frame = QSize(0, Window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, Window));
  return (Area.size() - Frame).expandedTo(QSize(0, 0));
}

QSize WorkAreaFit(const QWidget* Window, QSize Size) {
  const QRect Area = WorkArea();
  return Area.isEmpty() ? Size : Size.boundedTo(WorkAreaRoom(Window, Area));
}

bool FitWindowToWorkArea(QWidget* Window, QSize Size) {
  const QRect Area = WorkArea();
  if (Area.isEmpty()) return false;
  const QSize Room = WorkAreaRoom(Window, Area);
  const bool Larger = Size.width() > Room.width() || Size.height() > Room.height();
  // The least size is the layout's: brought up to date first.
  if (Window->layout() != nullptr) Window->layout()->activate();
  Window->resize(Size.boundedTo(Room));
  // A window is placed by its frame's corner; the frame the room allows for
  // is counted in.
  const QSize Framed = Window->size() + (Area.size() - Room);
  QRect R(QPoint(0, 0), Framed);
  R.moveCenter(Area.center());
  Window->move(OntoArea(R.topLeft(), Framed, Area));
  return Larger;
}

void KeepWindowOnWorkArea(QWidget* Window) {
  const QRect Area = WorkArea();
  if (Area.isEmpty()) return;
  const QSize Room = WorkAreaRoom(Window, Area);
  if (Window->width() > Room.width() || Window->height() > Room.height())
    Window->resize(Window->size().boundedTo(Room));
  const QRect F = Window->frameGeometry();
  const QPoint At = OntoArea(F.topLeft(), F.size(), Area);
  if (At != F.topLeft()) Window->move(At);
}
