#include "vekGroundWidget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include "keDialogsQt.h"

namespace {

QString Text(const std::string& S) { return QString::fromUtf8(S.data(), static_cast<int>(S.size())); }

}  // namespace

TVekGroundWidget::TVekGroundWidget(QWidget* Parent, TDaxInvoker& Invoker)
    : QWidget(Parent), FGround(std::make_unique<TVekGround>(Invoker)) {
  setObjectName("Ground");
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  FGround->SetView(this);
  FGround->MeasureMargins();
  FGround->Resize(width(), height());
}

TVekGroundWidget::~TVekGroundWidget() {
  // The targets go with the model, before the widget is half destroyed.
  FGround.reset();
}

void TVekGroundWidget::GroundRepaint() { update(); }

TSize TVekGroundWidget::GroundTextExtent(const std::string& S) {
  const QFontMetrics M(font());
  return {M.horizontalAdvance(Text(S)), M.height()};
}

void TVekGroundWidget::GroundMinSizeChanged(const TSize& MinSize) { setMinimumSize(MinSize.cx, MinSize.cy); }

void TVekGroundWidget::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  FGround->Resize(width(), height());
}

void TVekGroundWidget::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::FontChange) FGround->MeasureMargins();
}

void TVekGroundWidget::paintEvent(QPaintEvent*) {
  const TVekGround& G = *FGround;
  QPainter P(this);
  const QColor Background = ColorToQColor(G.Color);
  P.fillRect(rect(), Background);

  // The stripes share their borders: each is one pen width wider than the
  // direction and the next starts one direction width further right.
  const TRect F = G.FieldRect();
  const int32_t PenWidth = G.TargetsPenWidth();
  const int32_t W = G.DirectionWidth(), DW = W + PenWidth;
  const QFontMetrics M(font());
  QPen Pen(ColorToQColor(G.GridColor()));
  Pen.setWidth(PenWidth);
  int32_t Left = F.Left;
  for (int32_t I = 1; I <= G.DirectionsCount(); ++I, Left += W) {
    P.setPen(Pen);
    P.setBrush(ColorToQColor(I % 2 ? G.AlterColor() : G.MainColor()));
    P.drawRect(QRect(Left, F.Top, DW - 1, F.Bottom - F.Top - 1));
    P.setPen(Qt::black);
    const QString Number = QString::number(I), Name = Text(G.GetDirectionName(I - 1));
    P.drawText(Left + (DW - M.horizontalAdvance(Number)) / 2, F.Top - 2 - M.descent(), Number);
    P.drawText(Left + (DW - M.horizontalAdvance(Name)) / 2, F.Bottom + 2 + M.ascent(), Name);
  }
}
