// Input as the window system gives it: queued for the window that holds the
// widget, and handed out by the window's event processing like a click of
// the user's (for tests of what a window does with input that comes while
// it is busy).
#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>
#include <QWindow>

namespace testenv {

// A left click at At (W's coordinates); W's window must be shown.
inline void PostClick(QWidget* W, QPoint At) {
  QWidget* Top = W->window();
  QWindow* Window = Top->windowHandle();
  const QPointF Pos = W->mapTo(Top, At);
  for (QEvent::Type T : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(Window, new QMouseEvent(T, Pos, Pos, W->mapToGlobal(At), Qt::LeftButton,
                                                        T == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                        Qt::NoModifier));
}
inline void PostClick(QWidget* W) { PostClick(W, W->rect().center()); }

}  // namespace testenv
