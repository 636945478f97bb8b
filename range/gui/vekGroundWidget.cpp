/*
 * Adapts Qt to the range view's model. The widget owns a TVekGround, registers itself as its view
 * and turns Qt mouse, key, resize, font and paint events into the model's calls. It carries out
 * the model's requests for repaints, text sizes, minimum size, focus, cursor, hints and popup
 * menus. Modifier keys and mouse buttons become one shift-state mask, and the keys the model knows
 * become its key codes.
 */
#include "vekGroundWidget.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolTip>

#include "vekMenuQt.h"

namespace {

QString Text(const std::string& S) { return QString::fromUtf8(S.data(), static_cast<int>(S.size())); }

// Example: Ctrl held with the left button down gives ssCtrl | ssLeft. Key events pass no buttons.
TVekShiftState ShiftOf(Qt::KeyboardModifiers Keys, Qt::MouseButtons Buttons = Qt::NoButton) {
  TVekShiftState S = 0;
  if (Keys & Qt::ShiftModifier) S |= ssShift;
  if (Keys & Qt::AltModifier) S |= ssAlt;
  if (Keys & Qt::ControlModifier) S |= ssCtrl;
  if (Buttons & Qt::LeftButton) S |= ssLeft;
  if (Buttons & Qt::RightButton) S |= ssRight;
  if (Buttons & Qt::MiddleButton) S |= ssMiddle;
  return S;
}

// Any button other than right and middle counts as the left one.
TVekMouseButton ButtonOf(Qt::MouseButton B) {
  switch (B) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
  }
}

// The virtual key code of a Qt key; 0 for the keys the view has no use for.
uint16_t VirtualKeyOf(int Key) {
  // Letters map in order from VekKeyA, so Key_C gives VekKeyA + 2.
  if (Key >= Qt::Key_A && Key <= Qt::Key_Z) return static_cast<uint16_t>(VekKeyA + (Key - Qt::Key_A));
  if (Key >= Qt::Key_F1 && Key <= Qt::Key_F12) return static_cast<uint16_t>(112 + (Key - Qt::Key_F1));
  switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VekKeyEnter;
    case Qt::Key_Escape: return VekKeyEscape;
    case Qt::Key_Left: return VekKeyLeft;
    case Qt::Key_Up: return VekKeyUp;
    case Qt::Key_Right: return VekKeyRight;
    case Qt::Key_Down: return VekKeyDown;
    case Qt::Key_Menu: return VekKeyMenu;
    default: return 0;
  }
}

}  // namespace

TVekGroundWidget::TVekGroundWidget(QWidget* Parent, TDaxInvoker& Invoker)
    : QWidget(Parent), FGround(std::make_unique<TVekGround>(Invoker)) {
  setObjectName("Ground");
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  // The view is set before measuring and sizing, so any view call the model makes during them
  // reaches this widget.
  FGround->SetView(this);
  FGround->MeasureMargins();
  FGround->Resize(width(), height());
}

TVekGroundWidget::~TVekGroundWidget() {
  // The menu's handlers reach the model: the menu goes first, then the
  // targets with the model, before the widget is half destroyed.
  delete FMenu.data();
  FGround.reset();
}

// --- TVekGroundView ---

void TVekGroundWidget::GroundRepaint() { update(); }

TSize TVekGroundWidget::GroundTextExtent(const std::string& S) {
  const QFontMetrics M(font());
  // Width is the text's advance in the widget's current font. Height is the font's line height,
  // whatever the text.
  return {M.horizontalAdvance(Text(S)), M.height()};
}

void TVekGroundWidget::GroundMinSizeChanged(const TSize& MinSize) { setMinimumSize(MinSize.cx, MinSize.cy); }

void TVekGroundWidget::GroundTakeFocus() {
  // Does nothing when the widget already has focus, is disabled or takes no focus, so the model
  // may ask on every click.
  if (!hasFocus() && isEnabled() && focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
}

void TVekGroundWidget::GroundSetCursor(TVekCursor Cursor) {
  setCursor(Cursor == crCross ? Qt::CrossCursor : Qt::ArrowCursor);
}

void TVekGroundWidget::GroundSetHint(const std::string& S) {
  // The hint's lines are separated by CR; Qt breaks tool tips at LF.
  QString Hint = Text(S);
  Hint.replace(QChar('\r'), QChar('\n'));
  setToolTip(Hint);
}

void TVekGroundWidget::GroundCancelHint() { QToolTip::hideText(); }

void TVekGroundWidget::GroundPopupMenu(const TVekMenu& Menu, const TPoint& P) {
  ShowMenu(Menu, mapToGlobal(QPoint(P.X, P.Y)));
}

void TVekGroundWidget::ShowMenu(const TVekMenu& Menu, const QPoint& GlobalPos) {
  // QPointer reads null once the last menu has closed and deleted itself, so this deletes only a
  // menu still open. An empty Menu therefore just closes the old one.
  delete FMenu.data();
  if (Menu.Empty()) return;
  FMenu = NewQMenu(Menu, this);
  FMenu->setObjectName("PopupMenu");
  // The menu deletes itself on close, after which FMenu reads null, which is what ShownMenu
  // reports.
  FMenu->setAttribute(Qt::WA_DeleteOnClose);
  FMenu->popup(GlobalPos);
}

// --- Events ---

void TVekGroundWidget::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  // Qt repeats the resize event of a hidden widget each time it is
  // rendered; only a new size moves the targets.
  if (width() != FGround->Width() || height() != FGround->Height()) FGround->Resize(width(), height());
}

void TVekGroundWidget::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  // The model measures its margins again under the new font.
  if (Event->type() == QEvent::FontChange) FGround->MeasureMargins();
}

void TVekGroundWidget::paintEvent(QPaintEvent*) {
  QPainter P(this);
  TVekQtCanvas Canvas(P, font(), &FTexts);
  FGround->Paint(Canvas);
}

void TVekGroundWidget::mousePressEvent(QMouseEvent* Event) {
  // On a press, Qt's buttons() already holds the pressed button. On a release, it no longer holds
  // the released one.
  FGround->MouseDown(ButtonOf(Event->button()), ShiftOf(Event->modifiers(), Event->buttons()), Event->x(), Event->y());
}

void TVekGroundWidget::mouseMoveEvent(QMouseEvent* Event) {
  FGround->MouseMove(ShiftOf(Event->modifiers(), Event->buttons()), Event->x(), Event->y());
}

void TVekGroundWidget::mouseReleaseEvent(QMouseEvent* Event) {
  FGround->MouseUp(ButtonOf(Event->button()), ShiftOf(Event->modifiers(), Event->buttons()), Event->x(), Event->y());
}

void TVekGroundWidget::mouseDoubleClickEvent(QMouseEvent* Event) {
  // The second press of a double click is a press as well.
  mousePressEvent(Event);
  // Qt sends this event in place of the second press, so the model gets MouseDown first and then
  // DblClick.
  FGround->DblClick();
}

void TVekGroundWidget::leaveEvent(QEvent* Event) {
  QWidget::leaveEvent(Event);
  FGround->MouseLeave();
}

void TVekGroundWidget::keyPressEvent(QKeyEvent* Event) {
  // Keys with no code for the model are not passed to it, and the model gets only the keyboard
  // modifiers.
  uint16_t Key = VirtualKeyOf(Event->key());
  if (Key != 0) FGround->KeyDown(Key, ShiftOf(Event->modifiers()));
  if (Key == 0 && VirtualKeyOf(Event->key()) != 0)
    Event->accept();
  else
    QWidget::keyPressEvent(Event);
}

void TVekGroundWidget::contextMenuEvent(QContextMenuEvent* Event) {
  // The keyboard's menu key is one of the view's keys (keyPressEvent).
  if (Event->reason() == QContextMenuEvent::Keyboard) return;
  // The model gives the menu for the point, or null for none, and the menu pops up at the event's
  // screen position.
  if (TVekMenu* Menu = FGround->ContextPopup(Point(Event->x(), Event->y()))) ShowMenu(*Menu, Event->globalPos());
}
