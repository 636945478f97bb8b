// A main window stand-in for tests of single pages: the test gives it the
// range view, dispatcher and shooters it built, and reads back what the page
// asked of the window.
#pragma once

#include <QAction>

#include <string>
#include <vector>

#include "vekMainHost.h"

class TFakeMainHost : public IVekMainHost {
 public:
  TVekGround* GroundPtr = nullptr;
  TVekDispatcher* DispatcherPtr = nullptr;
  TVekStaffList* StaffPtr = nullptr;
  bool Active = false;
  bool Expert = true;
  bool Testing = false;
  std::string ActivePage;
  std::vector<std::string> Activated;  // every ActivatePage call, in order
  int LiveHitUpdates = 0;
  QAction Prepare{"Підготувати до вправи"};

  TVekGround& Ground() override { return *GroundPtr; }
  TVekDispatcher& Dispatcher() override { return *DispatcherPtr; }
  TVekStaffList& StaffList() override { return *StaffPtr; }
  [[nodiscard]] bool ExerciseActive() const override { return Active; }
  [[nodiscard]] bool ExpertMode() const override { return Expert; }
  void ActivatePage(const char* Name) override {
    ActivePage = Name;
    Activated.emplace_back(Name);
  }
  [[nodiscard]] bool IsActivePage(const char* Name) const override { return ActivePage == Name; }
  void UpdateLiveHits() override { ++LiveHitUpdates; }
  QAction* ExercisePrepareAction() override { return &Prepare; }
  [[nodiscard]] bool TestRunning() const override { return Testing; }
  void SetTestRunning(bool Running) override { Testing = Running; }
};
