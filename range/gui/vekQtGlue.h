// vekQtGlue: the small pieces of Qt every window program of the range needs
// the same way - texts into QString, the hour-glass cursor, the windows'
// state while a command waits, actions whose handlers end in the common
// error box, and group box titles drawn whole.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStyle>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "vekApplication.h"

class QAction;
class QActionGroup;
class QGroupBox;
class QLabel;

// The box's title gets the room its text takes. (The style measures a
// title by the ink of its letters, which at some font sizes is narrower
// than the text, and draws it cut to that room: the last letter lost.)
void KeepTitleWhole(QGroupBox* Box);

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

// The sleep of a main thread that serves its windows while it waits (the
// dispatcher's command waits, the lifter test's pauses; see
// TDaxInvoker::ServeUntil): waits at most Ms for the event loop's events
// and handles those that come - a repaint, a timer, a posted call (the
// invoker's) - returning as soon as it has handled some. The event loop is
// about to block meanwhile, as when it waits by itself (the idle handlers
// run).
void WaitForEvents(int32_t Ms);

// The windows' state while a command waits on the main thread, serving their
// events meanwhile (the dispatcher's wait for the targets' poll window), for
// the lifetime of the object: the hour-glass cursor; Status (when given)
// shows Text; every action of the windows open at its start is greyed (an
// update handler that enables one meanwhile has its way only afterwards);
// and the user's input to those windows - mouse, wheel, keys, shortcuts,
// context menus, touch and tablet, and a request to close them - is
// dropped, not kept for later. Repaints, timers, posted calls, and windows
// opened during the wait (a message box) go on as usual. Waits nest; each
// restores what it changed.
class TVekCommandWait {
 public:
  TVekCommandWait(QLabel* Status, const QString& Text);
  ~TVekCommandWait();
  TVekCommandWait(const TVekCommandWait&) = delete;
  TVekCommandWait& operator=(const TVekCommandWait&) = delete;

 private:
  class TInputDrop;

  TVekWaitCursor FCursor;
  std::unique_ptr<TInputDrop> FDrop;
  std::unique_ptr<QActionGroup> FActions;
  QPointer<QLabel> FStatus;
  QString FStatusText;
  bool FStatusHidden = true;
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
