// A range view in use, without a window: a recording stand-in for its
// widget (hints, cursors, popups, focus) with fixed text metrics ("0000"
// is 28 x 14: margins 34 and 18), and every command event of the view
// written to a log as "raise 1,2,3", "platform-down 9 0002", "details 4";
// and the check of a target's place, which window tests use too.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "vekExercise.h"
#include "vekGround.h"
#include "vekSession.h"

struct TRecordingGroundView : TVekGroundView {
  std::string Hint;
  TVekCursor Cursor = crDefault;
  int Focus = 0, HintCancels = 0;
  const TVekMenu* Menu = nullptr;
  TPoint MenuAt{};

  void GroundRepaint() override {}
  TSize GroundTextExtent(const std::string& Text) override { return {int32_t(Text.size()) * 7, 14}; }
  void GroundMinSizeChanged(const TSize&) override {}
  void GroundTakeFocus() override { ++Focus; }
  void GroundSetCursor(TVekCursor C) override { Cursor = C; }
  void GroundSetHint(const std::string& Text) override { Hint = Text; }
  void GroundCancelHint() override { ++HintCancels; }
  void GroundPopupMenu(const TVekMenu& M, const TPoint& P) override {
    Menu = &M;
    MenuAt = P;
  }
};

// The addresses of a command's targets, "1,2,3".
inline std::string AddressesOf(const TVekCustomTargetList* List) {
  std::string S;
  for (int32_t I = 0; List && I < List->Count(); ++I) S += (I ? "," : "") + std::to_string(List->Items(I)->Address());
  return S;
}

// The target has that direction and line and stands on the line inside
// the direction's stripe, within the view (the caller holds its lock).
inline void ExpectInPlace(const TVekGround& Ground, const TVekTarget& T, int32_t Direction, int32_t Line) {
  SCOPED_TRACE("target " + std::to_string(T.Address()));
  EXPECT_EQ(Direction, T.Direction());
  EXPECT_EQ(Line, T.Line());
  EXPECT_EQ(Ground.YOfMetres(T.Line()), T.Bottom());
  const TRect D = Ground.DirectionRect(T.Direction());
  EXPECT_TRUE(T.Left() >= D.Left && T.Right() <= D.Right) << T.Left() << ".." << T.Right();
  EXPECT_GE(T.Top(), 0);
}

class GroundUse : public ::testing::Test {
 protected:
  static constexpr int32_t HM = 34, VM = 18;

  GroundUse() {
    SavedStart = SessionParams.StartTargetID;
    SessionParams.StartTargetID = 1;
    Ground.SetView(&View);
    auto List = [this](const char* Name) {
      return [this, Name](TVekGround&, TVekCustomTargetList* L) {
        Commands.push_back(std::string(Name) + " " + AddressesOf(L));
      };
    };
    auto Platform = [this](const char* Name) {
      return [this, Name](TVekGround&, TVekTarget& P, uint16_t Mask) {
        char B[8];
        std::snprintf(B, sizeof B, "%04X", Mask);
        Commands.push_back(std::string(Name) + " " + std::to_string(P.Address()) + " " + B);
      };
    };
    Ground.OnRaiseTargetsCommand = List("raise");
    Ground.OnDownTargetsCommand = List("lower");
    Ground.OnPoweroffTargetsCommand = List("off");
    Ground.OnDriveCarsCommand = List("drive");
    Ground.OnStopCarsCommand = List("stop");
    Ground.OnPlatformRaiseTargetsCommand = Platform("platform-raise");
    Ground.OnPlatformDownTargetsCommand = Platform("platform-down");
    Ground.OnPlatformLightingCommand = [this](TVekGround&, TVekTarget& P, bool On) {
      Commands.push_back("platform-lights " + std::to_string(P.Address()) + (On ? " on" : " off"));
    };
    Ground.OnTargetDetails = [this](TVekTarget* T) { Commands.push_back("details " + std::to_string(T->Address())); };
    Ground.OnCompleteMoving = [this](TVekGround&) { Commands.push_back("complete"); };
    Ground.OnCancelMoving = [this](TVekGround&) { Commands.push_back("cancel"); };
  }
  ~GroundUse() override { SessionParams.StartTargetID = SavedStart; }

  void Entry(int32_t Milestone) { Exercise.Targets.AddTarget(ttTarget, Milestone, 0, 0, 0, 0, 1, false, 0, irhrAuto); }
  // D directions over the exercise, on a field of FieldW x FieldH pixels.
  void Setup(int32_t Directions, int32_t FieldW = 400, int32_t FieldH = 247) {
    Ground.Init(Directions, &Exercise);
    Ground.Resize(FieldW + 2 * HM, FieldH + 2 * VM);
  }
  // A connected target with a charged battery, placed from the exercise.
  TVekTarget* Create(uint8_t Address, TNelpTargetType Type = ttUnknown) {
    TVekTarget* T = Ground.CreateTarget(Address, 1000 + Address, tpGround, Type);
    T->AddBatterySample(80);
    return T;
  }
  TVekTarget* Target(uint8_t Address) { return Ground.FindTargetByAddress(Address); }
  // The addresses of the selected targets, "1,3".
  std::string Selected() {
    std::string S;
    for (int32_t I = 0; I < Ground.GetTargetCount(); ++I)
      if (Ground.GetTarget(I)->Selected()) S += (S.empty() ? "" : ",") + std::to_string(Ground.GetTarget(I)->Address());
    return S;
  }
  TPoint CentreOf(uint8_t Address) { return Target(Address)->Center(); }

  int32_t SavedStart;
  TRecordingGroundView View;
  TVekExercise Exercise;
  TVekGround Ground;
  std::vector<std::string> Commands;
};
