#include "vekQtGlue.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

#include <utility>

#include "vekApplication.h"

QString Q(std::string_view S) { return QString::fromUtf8(S.data(), static_cast<int>(S.size())); }

TVekWaitCursor::TVekWaitCursor(bool ShowAtOnce) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (ShowAtOnce) QApplication::processEvents();
}

TVekWaitCursor::~TVekWaitCursor() { QApplication::restoreOverrideCursor(); }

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
