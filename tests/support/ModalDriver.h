// The one driver of modal dialogs for the window tests (and the scripted
// operator of the demonstration): a step runs on a dialog from inside the
// dialog's own event loop, as soon as the dialog is the shown modal window,
// and a guard fails the test when a modal window shows where none may.
//
// Time is only a failure bound here (ModalFailureBoundMs of real time): a
// step whose dialog never shows, or whose dialog is still open that long
// after the step, gives up, and the window is closed so that the test goes
// on. A step still waiting when its test ends fails that test
// (EndModalSteps, called by the window tests' main after each test).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <type_traits>
#include <vector>

namespace testenv {

// The longest a step waits for its dialog, and a dialog may stay open after
// its step, in milliseconds of real time.
inline constexpr int ModalFailureBoundMs = 30000;

// Reports what went wrong with a step; none (the tests' default): a test
// failure at the place that made the step.
using TModalGiveUp = std::function<void(const std::string& What)>;
inline void GiveUpModal(const TModalGiveUp& GiveUp, const std::source_location& Where, const std::string& What) {
  if (GiveUp)
    GiveUp(What);
  else
    ADD_FAILURE_AT(Where.file_name(), static_cast<int>(Where.line())) << What;
}

// Closes W as its user would: a dialog is rejected, another window closed.
inline void CloseModalWindow(QWidget* W) {
  if (!W) return;
  if (auto* D = qobject_cast<QDialog*>(W))
    D->reject();
  else
    W->close();
}

// One step of OnModal: it waits for its dialog, runs, then watches the
// dialog until it closes.
struct TModalStep {
  QTimer Timer;
  QDeadlineTimer Deadline{ModalFailureBoundMs};
  std::string ClassName;
  std::function<bool(QWidget*)> Matches;
  std::function<void(QWidget*)> Run;
  TModalGiveUp GiveUp;
  std::source_location Where;
  QPointer<QWidget> Dialog;  // set once the step has run
  bool Ran = false;
  bool Running = false;  // Run is on the stack (it may run nested loops)
  bool Done = false;

  void Finish() {
    Done = true;
    Timer.stop();
  }
  void Fail(const std::string& What) const { GiveUpModal(GiveUp, Where, What); }
  void Poll();
};

// The steps of the running test (finished ones are dropped at its end).
inline std::vector<std::unique_ptr<TModalStep>>& ModalSteps() {
  static std::vector<std::unique_ptr<TModalStep>> Steps;
  return Steps;
}

inline void TModalStep::Poll() {
  if (Done) return;
  if (!Ran) {
    QWidget* W = QApplication::activeModalWidget();
    // A dialog whose step is running (and opening a nested dialog) is not
    // taken by another step; once that step is back, it may be.
    bool Claimed = false;
    for (const auto& S : ModalSteps())
      if (S.get() != this && S->Running && S->Dialog == W) Claimed = true;
    if (W && W->isVisible() && !Claimed && Matches(W)) {
      Ran = true;
      Dialog = W;
      Deadline.setRemainingTime(ModalFailureBoundMs);
      Running = true;
      Run(W);  // may open nested loops, in which this poll goes on watching
      Running = false;
      return;
    }
    if (Deadline.hasExpired()) {
      Finish();
      Fail("no " + ClassName + " was shown as the modal window within " +
             std::to_string(ModalFailureBoundMs / 1000) + " s");
      CloseModalWindow(QApplication::activeModalWidget());
    }
    return;
  }
  if (!Dialog || !Dialog->isVisible()) return Finish();
  if (Deadline.hasExpired()) {
    Finish();
    Fail("the " + ClassName + " was still open " + std::to_string(ModalFailureBoundMs / 1000) +
           " s after its step");
    CloseModalWindow(Dialog);
  }
}

// Runs Step on the dialog of class T (QWidget: any window) once it is the
// shown modal window and no other step is running on it; events handled
// before, as during a download, are waited out. Step takes a T& or a T*.
template <class T = QWidget, class F>
void OnModal(F Step, TModalGiveUp GiveUp = {}, std::source_location Where = std::source_location::current()) {
  auto S = std::make_unique<TModalStep>();
  S->ClassName = T::staticMetaObject.className();
  S->Matches = [](QWidget* W) { return qobject_cast<T*>(W) != nullptr; };
  S->Run = [Step = std::move(Step)](QWidget* W) mutable {
    T* D = qobject_cast<T*>(W);
    if constexpr (std::is_invocable_v<F&, T&>)
      Step(*D);
    else
      Step(D);
  };
  S->GiveUp = std::move(GiveUp);
  S->Where = Where;
  TModalStep* Raw = S.get();
  QObject::connect(&S->Timer, &QTimer::timeout, [Raw] { Raw->Poll(); });
  S->Timer.start(10);
  ModalSteps().push_back(std::move(S));
}

// Ends the steps of a test: one still waiting for its dialog gives up (the
// dialog was never shown); all are dropped. Returns how many gave up.
inline int EndModalSteps() {
  int Waiting = 0;
  // Moved out first: a give-up may report into code that starts new steps.
  std::vector<std::unique_ptr<TModalStep>> Steps;
  Steps.swap(ModalSteps());
  for (const auto& S : Steps) {
    if (S->Done || S->Ran) continue;
    ++Waiting;
    S->Finish();
    S->Fail("no " + S->ClassName + " was shown as the modal window before the test ended");
  }
  return Waiting;
}

// While it lives, any window shown modally gives up (a test failure by
// default) and is closed.
class TNoModal {
 public:
  explicit TNoModal(TModalGiveUp GiveUp = {}, std::source_location Where = std::source_location::current())
      : FGiveUp(std::move(GiveUp)), FWhere(Where) {
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      QWidget* W = QApplication::activeModalWidget();
      if (!W || !W->isVisible()) return;
      ++FSeen;
      GiveUpModal(FGiveUp, FWhere,
                  std::string("a modal window is shown: ") + W->metaObject()->className() + " \"" +
                      W->objectName().toStdString() + "\"");
      CloseModalWindow(W);
    });
    FTimer.start(10);
  }
  TNoModal(const TNoModal&) = delete;
  TNoModal& operator=(const TNoModal&) = delete;
  // How many modal windows were shown so far.
  [[nodiscard]] int Seen() const { return FSeen; }

 private:
  TModalGiveUp FGiveUp;
  std::source_location FWhere;
  QTimer FTimer;
  int FSeen = 0;
};

}  // namespace testenv
