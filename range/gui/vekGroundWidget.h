// vekGroundWidget: the window of the range view - a thin QWidget over its
// model (TVekGround, vekGround.h), which it owns. The widget gives the model
// its client size and its font's text metrics, and paints the direction
// stripes with their numbers and names; everything else lives in the model.
#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "daxInvoker.h"
#include "vekGround.h"

class TVekGroundWidget : public QWidget, public TVekGroundView {
  Q_OBJECT

 public:
  // Mouse tracking on, paints all of its area, takes the keyboard focus;
  // the model gets the widget's size at once.
  explicit TVekGroundWidget(QWidget* Parent = nullptr, TDaxInvoker& Invoker = MainInvoker());
  ~TVekGroundWidget() override;

  [[nodiscard]] TVekGround& Ground() const { return *FGround; }

  // TVekGroundView
  void GroundRepaint() override;
  [[nodiscard]] TSize GroundTextExtent(const std::string& Text) override;
  void GroundMinSizeChanged(const TSize& MinSize) override;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  std::unique_ptr<TVekGround> FGround;
};
