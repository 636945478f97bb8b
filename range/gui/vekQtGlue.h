// vekQtGlue: the small pieces of Qt every window program of the range needs
// the same way - texts into QString, the hour-glass cursor, and actions whose
// handlers end in the common error box.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QStyle>

#include <functional>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <utility>

#include "vekApplication.h"

class QAction;

// The UTF-8 text S as a QString.
[[nodiscard]] QString Q(std::string_view S);

// The hour-glass cursor for the lifetime of the object (nested ones stack).
class TVekWaitCursor {
 public:
  // ShowAtOnce lets the event loop put the cursor on the screen before the
  // caller blocks it with a long call.
  explicit TVekWaitCursor(bool ShowAtOnce = false);
  ~TVekWaitCursor();
  TVekWaitCursor(const TVekWaitCursor&) = delete;
  TVekWaitCursor& operator=(const TVekWaitCursor&) = delete;
};

// What an action shows and how it is reached besides its caption; every
// part is optional (C++20 designated initialisers: {.ShortCut = Qt::Key_F2}).
struct TVekActionLook {
  QString Hint = {};                                       // the tool tip; empty: none
  QKeySequence ShortCut = {};                              // empty: none
  const char* Category = nullptr;                       // the "Category" property; null: none
  QStyle::StandardPixmap Icon = QStyle::SP_CustomBase;  // a standard icon; SP_CustomBase: none
  bool LocalShortCut = false;  // the shortcut works only within the owner widget and its children
  bool AddToOwner = false;     // the action is added to the owner widget (its shortcut works there)
  bool FullIconText = false;   // tool buttons show the whole caption, not Qt's one without "&" and "..."
};

// A new action owned by Owner, with the object name Name and the caption
// Caption. Triggering it runs Execute through RunAction, so that an
// exception it raises ends it with the same error box in every program.
// An empty Execute leaves the action unconnected (it is checkable, or its
// trigger is wired elsewhere). AddToOwner needs a widget as Owner.
QAction* NewAction(QObject* Owner, const char* Name, const QString& Caption, std::function<void()> Execute,
                   const TVekActionLook& Look = {});

// Connects Signal of Sender to the member Handler of Receiver, which runs
// through RunAction like an action's handler; Handler takes the leading
// arguments of the signal, or none.
template <class TSender, class TSignal, class TReceiver, class... TArgs>
QMetaObject::Connection ConnectHandler(TSender* Sender, TSignal Signal, TReceiver* Receiver,
                                       void (TReceiver::*Handler)(TArgs...)) {
  return QObject::connect(Sender, Signal, Receiver, [Receiver, Handler](TArgs... Args) {
    RunAction([&] { (Receiver->*Handler)(Args...); });
  });
}

// One row of an action table: the action goes to the member Field of the
// fields' holder, its handler is the member Execute of the handler.
template <class TFields, class THandler>
struct TVekActionRow {
  QAction* TFields::*Field;
  const char* Name;
  const char* Caption;          // UTF-8
  void (THandler::*Execute)();  // null: the action is left unconnected
  TVekActionLook Look = {};
};

// Makes the action of each row with NewAction, owned by Owner.
template <class TFields, class THandler>
void NewActions(QObject* Owner, TFields& Fields, THandler* Handler,
                std::type_identity_t<std::initializer_list<TVekActionRow<TFields, THandler>>> Rows) {
  for (const TVekActionRow<TFields, THandler>& R : Rows) {
    std::function<void()> Execute;
    if (R.Execute) Execute = [Handler, E = R.Execute] { (Handler->*E)(); };
    Fields.*R.Field = NewAction(Owner, R.Name, Q(R.Caption), std::move(Execute), R.Look);
  }
}
