#include "vekQtGlue.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

#include "vekApplication.h"

QString Q(std::string_view S) { return QString::fromUtf8(S.data(), static_cast<int>(S.size())); }

TVekWaitCursor::TVekWaitCursor(bool ShowAtOnce) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (ShowAtOnce) QApplication::processEvents();
}

TVekWaitCursor::~TVekWaitCursor() { QApplication::restoreOverrideCursor(); }

void WaitForEvents(int32_t Ms) {
  // The timer bounds the wait; any event that comes first ends it.
  QTimer Bound;
  Bound.setSingleShot(true);
  Bound.setTimerType(Qt::PreciseTimer);
  Bound.start(std::max(Ms, 0));
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

namespace {

// What the user gives: a wait drops these.
bool IsUserInput(QEvent::Type Type) {
  switch (Type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
      return true;
    default:
      return false;
  }
}

template <class T>
bool Holds(const std::vector<QPointer<T>>& List, const T* Item) {
  return std::any_of(List.begin(), List.end(), [Item](const QPointer<T>& P) { return P && P.data() == Item; });
}

}  // namespace

// Drops the user's input to the windows that were open when it was made.
class TVekCommandWait::TInputDrop final : public QObject {
 public:
  TInputDrop() {
    for (QWindow* W : QGuiApplication::allWindows()) FWindows.emplace_back(W);
    for (QWidget* W : QApplication::topLevelWidgets()) FWidgets.emplace_back(W);
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~TInputDrop() override { QCoreApplication::instance()->removeEventFilter(this); }
  TInputDrop(const TInputDrop&) = delete;
  TInputDrop& operator=(const TInputDrop&) = delete;

  [[nodiscard]] const std::vector<QPointer<QWidget>>& Widgets() const { return FWidgets; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    const QEvent::Type Type = Event->type();
    // The window system's request to close a window is the user's too.
    const bool Close = Type == QEvent::Close && Event->spontaneous() && Watched->isWindowType();
    if (!(Close || IsUserInput(Type)) || !Blocked(Watched)) return false;
    if (Type == QEvent::ShortcutOverride)
      Event->accept();  // taken by the window: no shortcut is looked for
    else
      Event->ignore();
    return true;
  }

 private:
  // Whether Object belongs to one of the windows (a widget, a window, an
  // action or shortcut of a widget).
  bool Blocked(const QObject* Object) const {
    for (; Object; Object = Object->parent()) {
      if (Object->isWidgetType()) return Holds(FWidgets, static_cast<const QWidget*>(Object)->window());
      if (Object->isWindowType()) {
        const auto* W = static_cast<const QWindow*>(Object);
        while (W->parent()) W = W->parent();
        return Holds(FWindows, W);
      }
    }
    return false;
  }

  std::vector<QPointer<QWindow>> FWindows;
  std::vector<QPointer<QWidget>> FWidgets;
};

TVekCommandWait::TVekCommandWait(QLabel* Status, const QString& Text)
    : FDrop(std::make_unique<TInputDrop>()), FStatus(Status) {
  // An action's own group stays as it is; one that an outer wait greys
  // stays grey until that wait is over.
  FActions = std::make_unique<QActionGroup>(nullptr);
  FActions->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  for (const QPointer<QWidget>& Top : FDrop->Widgets())
    if (Top)
      for (QAction* A : Top->findChildren<QAction*>())
        if (!A->actionGroup()) FActions->addAction(A);
  FActions->setEnabled(false);
  if (FStatus) {
    FStatusText = FStatus->text();
    FStatusHidden = FStatus->isHidden();
    FStatus->setText(Text);
    FStatus->show();
  }
}

TVekCommandWait::~TVekCommandWait() {
  // Each action takes the state its update handlers asked for meanwhile.
  FActions->setEnabled(true);
  for (QAction* A : FActions->actions()) FActions->removeAction(A);
  if (FStatus) {
    FStatus->setText(FStatusText);
    FStatus->setHidden(FStatusHidden);
  }
}

QAction* NewAction(QObject* Owner, const char* Name, const QString& Caption, std::function<void()> Execute,
                   const TVekActionLook& Look) {
  auto* A = new QAction(Caption, Owner);
  A->setObjectName(QString::fromLatin1(Name));
  if (!Look.Hint.isEmpty()) A->setToolTip(Look.Hint);
  if (Look.FullIconText) A->setIconText(Caption);
  if (!Look.ShortCut.isEmpty()) A->setShortcut(Look.ShortCut);
  if (Look.LocalShortCut) A->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  if (Look.Category) A->setProperty("Category", Look.Category);
  if (Look.Icon != QStyle::SP_CustomBase) A->setIcon(QApplication::style()->standardIcon(Look.Icon));
  if (Look.AddToOwner) {
    auto* W = qobject_cast<QWidget*>(Owner);
    Q_ASSERT(W);
    if (W) W->addAction(A);
  }
  if (Execute)
    QObject::connect(A, &QAction::triggered, Owner, [Execute = std::move(Execute)] { RunAction(Execute); });
  return A;
}

namespace {

// The application's style, a group box's title given the width of its text.
class TGroupTitleStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QRect subControlRect(ComplexControl Control, const QStyleOptionComplex* Option, SubControl Part,
                       const QWidget* Widget) const override {
    QRect R = QProxyStyle::subControlRect(Control, Option, Part, Widget);
    const auto* Box = qstyleoption_cast<const QStyleOptionGroupBox*>(Option);
    if (Control != CC_GroupBox || Part != SC_GroupBoxLabel || Box == nullptr) return R;
    const int Grow = Box->fontMetrics.size(Qt::TextShowMnemonic, Box->text).width() - R.width();
    if (Grow <= 0) return R;
    // The title grows away from the side it is aligned to.
    switch (visualAlignment(Box->direction, Box->textAlignment) & Qt::AlignHorizontal_Mask) {
      case Qt::AlignRight:
        R.setLeft(R.left() - Grow);
        break;
      case Qt::AlignHCenter:
        R.adjust(-Grow / 2, 0, Grow - Grow / 2, 0);
        break;
      default:
        R.setRight(R.right() + Grow);
    }
    return R;
  }
};

}  // namespace

void KeepTitleWhole(QGroupBox* Box) {
  // One for all boxes, over the application's style; it ends with the application.
  static QPointer<TGroupTitleStyle> Style;
  if (Style.isNull()) {
    Style = new TGroupTitleStyle(QApplication::style()->objectName());
    Style->setParent(QCoreApplication::instance());
  }
  Box->setStyle(Style);
}
