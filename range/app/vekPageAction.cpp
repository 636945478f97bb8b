/*
 * Makes a page action owned by Owner whose trigger runs Execute through RunAction; the lambda
 * takes Execute by move, so each action keeps its own copy.
 */
#include "vekPageAction.h"

#include <QString>

#include <utility>

#include "vekApplication.h"

QAction* NewPageAction(QObject* Owner, const char* Name, const char* Caption, const char* Category,
                       std::function<void()> Execute) {
  auto* A = new QAction(QString::fromUtf8(Caption), Owner);
  A->setObjectName(Name);
  A->setProperty("Category", Category);
  QObject::connect(A, &QAction::triggered, Owner, [Execute = std::move(Execute)] { RunAction(Execute); });
  return A;
}
