// vekGroundWidget: the window of the range view - a thin QWidget over its
// model (TVekGround, vekGround.h), which it owns. The widget gives the model
// its client size, its font's text metrics and a canvas to paint on, hands
// it the mouse and the keys, and shows the hints, cursors and popup menus
// the model asks for; everything else lives in the model.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "daxInvoker.h"
#include "vekGround.h"
#include "vekQtCanvas.h"

class TVekGroundWidget : public QWidget, public TVekGroundView {
  Q_OBJECT

 public:
  // Mouse tracking on, paints all of its area, takes the keyboard focus;
  // the model gets the widget's size at once.
  explicit TVekGroundWidget(QWidget* Parent = nullptr, TDaxInvoker& Invoker = MainInvoker());
  ~TVekGroundWidget() override;

  [[nodiscard]] TVekGround& Ground() const { return *FGround; }
  // The popup menu shown last (objectName "PopupMenu"); null when none is.
  [[nodiscard]] QMenu* ShownMenu() const { return FMenu.data(); }

  // TVekGroundView
  void GroundRepaint() override;
  [[nodiscard]] TSize GroundTextExtent(const std::string& Text) override;
  void GroundMinSizeChanged(const TSize& MinSize) override;
  void GroundTakeFocus() override;
  void GroundSetCursor(TVekCursor Cursor) override;
  void GroundSetHint(const std::string& Text) override;
  void GroundCancelHint() override;
  void GroundPopupMenu(const TVekMenu& Menu, const TPoint& P) override;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;

 private:
  // Replaces the menu shown before; pops Menu up at the screen point.
  void ShowMenu(const TVekMenu& Menu, const QPoint& GlobalPos);

  std::unique_ptr<TVekGround> FGround;
  QPointer<QMenu> FMenu;
  // The texts of the picture, laid out for the next paints as well.
  TVekQtTextCache FTexts;
};
