// The operator's work on the range view without a window: commands and
// the lists they carry, the menus of the view and of each kind of target,
// the mouse gestures (click against drag, cancel, shift-click, rubber
// band, hover) and the keys.
//
// The range: 3 directions on a field of 400 x 247 pixels (stripes 133
// wide, lines at y 165 for 50 m and y 65 for 100 m); per direction two
// targets at 50 m and one at 100 m: targets 1..9, of which 2 is a lift
// and 5 a swivel, and car 20 at the foot of direction 2.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "GroundUseFixture.h"

namespace {

using TLines = std::vector<std::string>;

class GroundWork : public GroundUse {
 protected:
  GroundWork() {
    Entry(50);
    Entry(50);
    Entry(100);
    Setup(3);
    for (uint8_t A = 1; A <= 9; ++A) Create(A);
    Target(2)->SetTargetType(ttLift);
    Target(5)->SetTargetType(ttSwivel);
    Create(20, ttCar)->SetDirection(2);
  }
  void Select(std::initializer_list<uint8_t> Addresses) {
    Ground.SelectAll(false);
    for (uint8_t A : Addresses) Target(A)->SetSelected(true);
  }
  // Runs every item of the menu that has a handler, in order.
  void ClickAll(const TVekMenu& M) {
    for (int32_t I = 0; I < M.Count(); ++I) M.Click(I);
  }
  // A click (press and release) at P.
  void Click(const TPoint& P, TVekShiftState Shift = 0, TVekMouseButton Button = mbLeft) {
    Ground.MouseDown(Button, Shift, P.X, P.Y);
    Ground.MouseUp(Button, Shift, P.X, P.Y);
  }
  // Press at P, move by (DX, DY) with the left button held.
  void Drag(const TPoint& P, int32_t DX, int32_t DY) {
    Ground.MouseDown(mbLeft, 0, P.X, P.Y);
    Ground.MouseMove(ssLeft, P.X + DX, P.Y + DY);
  }
};

}  // namespace

TEST_F(GroundWork, CommandsCarryTheTargetsConcerned) {
  ASSERT_TRUE(Target(20)->Placed());
  Select({1, 2, 5, 20});
  struct TCase {
    std::function<void(TVekGround&)> Run;
    const char* Expected;
  } Cases[] = {
      // Raise and lower: targets and lift targets only.
      {[](TVekGround& G) { G.RaiseSelectedTargets(); }, "raise 1,2"},
      {[](TVekGround& G) { G.LowerSelectedTargets(); }, "lower 1,2"},
      {[](TVekGround& G) { G.PowerOffSelectedTargets(); }, "off 1,2,5,20"},
      {[](TVekGround& G) { G.RaisePlacedTargets(); }, "raise 1,2,3,4,6,7,8,9"},
      {[](TVekGround& G) { G.LowerPlacedTargets(); }, "lower 1,2,3,4,6,7,8,9"},
      {[](TVekGround& G) { G.RaiseDirectionTargets(2); }, "raise 4,6"},
      {[](TVekGround& G) { G.LowerDirectionTargets(1); }, "lower 1,2,3"},
      {[](TVekGround& G) { G.RaiseLineTargets(100); }, "raise 3,6,9"},
      {[](TVekGround& G) { G.LowerLineTargets(50); }, "lower 1,2,4,7,8"},
      {[](TVekGround& G) { G.DriveSelectedCars(); }, "drive 20"},
      {[](TVekGround& G) { G.StopSelectedCars(); }, "stop 20"},
      {[](TVekGround& G) { G.DrivePlacedCars(); }, "drive 20"},
      {[](TVekGround& G) { G.StopPlacedCars(); }, "stop 20"},
      {[](TVekGround& G) { G.DriveDirectionCars(2); }, "drive 20"},
      {[](TVekGround& G) { G.StopDirectionCars(3); }, "stop "},  // raised with an empty list
      {[](TVekGround& G) { G.DriveLineCars(50); }, "drive "},
      {[](TVekGround& G) { G.StopLineCars(0); }, "stop 20"},
  };
  for (const TCase& C : Cases) {
    Commands.clear();
    C.Run(Ground);
    EXPECT_EQ(Commands, TLines{C.Expected});
  }

  // The event runs while the view's target lock is held.
  bool HeldElsewhere = false;
  Ground.OnRaiseTargetsCommand = [&](TVekGround& G, TVekCustomTargetList*) {
    std::thread([&] {
      HeldElsewhere = !G.Lock().try_lock();
      if (!HeldElsewhere) G.Lock().unlock();
    }).join();
  };
  Ground.RaiseSelectedTargets();
  EXPECT_TRUE(HeldElsewhere);

  // Without its event a command does nothing.
  Ground.OnRaiseTargetsCommand = nullptr;
  Commands.clear();
  Ground.RaisePlacedTargets();
  EXPECT_TRUE(Commands.empty());
}

TEST_F(GroundWork, TheViewsMenuByPointerAndSelection) {
  // Direction 1, between the lines (the 50 m band), target 1 selected.
  Select({1});
  Ground.MouseMove(0, 50, 150);
  TVekMenu* M = Ground.BuildPopupMenu();
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->Captions(),
            (TLines{"Підняти виділені мішені", "Опустити виділені мішені", "-",
                    "Підняти мішені для вибраного напрямку 1", "Опустити мішені для вибраного напрямку 1", "-",
                    "Підняти мішені на рубежі 50", "Опустити мішені на рубежі 50", "-", "Підняти всі мішені",
                    "Опустити всі мішені", "-", "Запустити всі возики", "Зупинити всі возики"}));
  EXPECT_EQ(Ground.PopupDirection(), 1);
  EXPECT_EQ(Ground.PopupLine(), 50);
  for (const TVekMenuItem& Item : M->Items) {
    EXPECT_TRUE(Item.Enabled) << Item.Caption;
    EXPECT_EQ(Item.Tag, 0) << Item.Caption;
  }
  Commands.clear();
  ClickAll(*M);
  EXPECT_EQ(Commands, (TLines{"raise 1", "lower 1", "raise 1,2,3", "lower 1,2,3", "raise 1,2,4,7,8", "lower 1,2,4,7,8",
                              "raise 1,2,3,4,6,7,8,9", "lower 1,2,3,4,6,7,8,9", "drive 20", "stop 20"}));

  // Direction 2 below the first line, the car selected: no line items.
  Select({20});
  Ground.MouseMove(0, 240, 250);
  EXPECT_EQ(Ground.BuildPopupMenu()->Captions(),
            (TLines{"Підняти мішені для вибраного напрямку 2", "Опустити мішені для вибраного напрямку 2", "-",
                    "Підняти всі мішені", "Опустити всі мішені", "-", "Запустити виділені возики",
                    "Зупинити виділені возики", "-", "Запустити возики для вибраного напрямку 2",
                    "Зупинити возики для вибраного напрямку 2", "-", "Запустити всі возики", "Зупинити всі возики"}));
  EXPECT_EQ(Ground.PopupLine(), 0);

  // In the margin below the first line: neither direction nor line (the
  // farthest line's band reaches the top of the view across its width).
  Select({});
  Ground.MouseMove(0, 5, 250);
  EXPECT_EQ(Ground.BuildPopupMenu()->Captions(),
            (TLines{"Підняти всі мішені", "Опустити всі мішені", "-", "Запустити всі возики", "Зупинити всі возики"}));
  EXPECT_EQ(Ground.PopupDirection(), 0);

  Ground.ReadOnly = true;
  EXPECT_EQ(Ground.BuildPopupMenu(), nullptr);
  EXPECT_EQ(Ground.ContextPopup(CentreOf(1)), nullptr) << "no target menu either";
}

TEST_F(GroundUse, TheViewsMenuNeedsTargetsOrCars) {
  Entry(50);
  Setup(2);
  Create(1)->SetTargetType(ttSwivel);
  EXPECT_TRUE(Ground.BuildPopupMenu()->Empty()) << "swivel targets only";
  Create(9, ttCar)->SetDirection(1);
  EXPECT_EQ(Ground.BuildPopupMenu()->Captions(), (TLines{"-", "Запустити всі возики", "Зупинити всі возики"}));
}

TEST_F(GroundUse, EachKindOfTargetHasItsMenu) {
  Entry(50);
  Setup(3, 600);
  const TNelpCommands PowerOff = NelpCommandSet(nelpCmdO);
  struct TCase {
    const char* What;
    TNelpTargetType Type;
    std::function<void(TVekTarget&)> Setup;
    TLines Captions;
    TLines Clicks;  // the commands of the items, in order
  } Cases[] = {
      {"raised",
       ttTarget,
       [&](TVekTarget& T) { T.SetSupportedCommands(PowerOff); },
       {"Опустити", "Вимкнути"},
       {"lower 1", "off 1"}},
      {"rising",
       ttTarget,
       [](TVekTarget& T) { T.SetPosture(tpsDown), T.SetPosture(tpsRises); },
       {"Опустити"},
       {"lower 1"}},
      {"down", ttTarget, [](TVekTarget& T) { T.SetPosture(tpsDown); }, {"Підняти"}, {"raise 1"}},
      {"descending", ttLift, [](TVekTarget& T) { T.SetPosture(tpsDescends); }, {"Підняти"}, {"raise 1"}},
      {"swivel", ttSwivel, [](TVekTarget&) {}, {"Опустити"}, {"lower "}},  // swivels have no raise or lower
      {"standing car", ttCar, [](TVekTarget&) {}, {"Запустити"}, {"drive 1"}},
      {"driving car",
       ttCar,
       [&](TVekTarget& T) { T.SetMoving(true), T.SetSupportedCommands(PowerOff); },
       {"Зупинити", "Вимкнути"},
       {"stop 1", "off 1"}},
      {"platform, lights off",
       ttPlatform,
       [](TVekTarget& T) { T.SetPlatformTargetCount(3), T.SetRaisedMask(2); },
       {"Увімкнути габаритні вогні", "-", "Підняти всі мішені", "Опустити всі мішені", "-", "Підняти мішень 1",
        "Опустити мішень 2", "Підняти мішень 3"},
       {"platform-lights 1 on", "platform-raise 1 FFFF", "platform-down 1 FFFF", "platform-raise 1 0001",
        "platform-down 1 0002", "platform-raise 1 0004"}},
      {"platform, lights on",
       ttPlatform,
       [](TVekTarget& T) { T.SetSideLights(1), T.SetPlatformTargetCount(1); },
       {"Вимкнути габаритні вогні", "-", "Підняти всі мішені", "Опустити всі мішені", "-", "Підняти мішень 1"},
       {"platform-lights 1 off", "platform-raise 1 FFFF", "platform-down 1 FFFF", "platform-raise 1 0001"}},
      {"platform, no lights",
       ttPlatform,
       [](TVekTarget& T) { T.SetSideLights(255); },
       {"-", "Підняти всі мішені", "Опустити всі мішені", "-"},
       {"platform-raise 1 FFFF", "platform-down 1 FFFF"}},
      {"no link",
       ttTarget,
       [&](TVekTarget& T) { T.SetSupportedCommands(PowerOff), T.SetDisconnected(); },
       {"Видалити"},
       {}},
  };
  for (const TCase& C : Cases) {
    TVekTarget* T = Create(1, C.Type);
    T->SetDirection(1);
    T->SetSelected(true);
    C.Setup(*T);
    TVekMenu* M = T->BuildPopupMenu(T->Center());
    ASSERT_NE(M, nullptr) << C.What;
    EXPECT_EQ(M, Ground.PopupMenu()) << "owned by the view";
    EXPECT_EQ(M->Captions(), C.Captions) << C.What;
    Commands.clear();
    for (int32_t I = 0; I < M->Count(); ++I) M->Click(I);
    EXPECT_EQ(Commands, C.Clicks) << C.What;
    // A platform target's item has its index as tag, every other item 0.
    int64_t Next = 0;
    for (const TVekMenuItem& Item : M->Items) {
      const bool OfOne = Item.Caption.rfind("Підняти мішень ", 0) == 0 || Item.Caption.rfind("Опустити мішень ", 0) == 0;
      EXPECT_EQ(Item.Tag, OfOne ? Next++ : 0) << C.What << ": " << Item.Caption;
      EXPECT_TRUE(Item.Enabled) << C.What << ": " << Item.Caption;
    }
    if (Ground.GetTargetCount() > 0) delete T;
  }
  EXPECT_EQ(Ground.GetTargetCount(), 0) << "\"Видалити\" freed the target without link";
}

TEST_F(GroundUse, MenusOutliveTheirTargetsSafely) {
  Entry(50);
  Setup(1);
  TVekTarget* P = Create(1, ttPlatform);
  P->SetPlatformTargetCount(2);
  const TVekMenu Copy = *P->BuildPopupMenu(P->Center());
  delete P;
  Commands.clear();
  for (int32_t I = 0; I < Copy.Count(); ++I) Copy.Click(I);
  EXPECT_TRUE(Commands.empty()) << "a freed platform gets no command";
  // Another platform with its number and serial, most likely where the
  // freed one lived, is not it.
  TVekTarget* Other = Ground.CreateTarget(1, 1001, tpGround, ttPlatform);
  Other->SetPlatformTargetCount(2);
  for (int32_t I = 0; I < Copy.Count(); ++I) Copy.Click(I);
  EXPECT_TRUE(Commands.empty()) << "a platform built later gets no command of the freed one's menu";
}

TEST_F(GroundWork, ClickAgainstDrag) {
  Select({4});
  const TPoint C1 = CentreOf(1);
  const TRect Start = Target(1)->BoundsRect();
  int Moves = 0;
  Ground.OnMoveTargets = [&](TVekGround&, const TPoint&) { ++Moves; };

  // Up to 7 pixels of travel is a click: the target alone is selected.
  Drag(C1, 7, -7);
  EXPECT_FALSE(Ground.Moving());
  Ground.MouseUp(mbLeft, 0, C1.X + 7, C1.Y - 7);
  EXPECT_EQ(Selected(), "1");
  EXPECT_EQ(Target(1)->BoundsRect(), Start);
  EXPECT_EQ(Moves, 0);
  EXPECT_EQ(View.Focus, 1) << "a press takes the keyboard focus";

  // 8 pixels start a drag of the whole selection.
  Target(4)->SetSelected(true);
  const int32_t Left4 = Target(4)->Left();
  Drag(C1, 8, 0);
  EXPECT_TRUE(Ground.Moving());
  EXPECT_EQ(Target(1)->Left(), Start.Left + 8);
  EXPECT_EQ(Target(4)->Left(), Left4 + 8);
  EXPECT_EQ(Moves, 1);
  Ground.MouseMove(ssLeft, C1.X + 8, C1.Y);
  EXPECT_EQ(Moves, 1) << "no movement, no event";
  Commands.clear();
  Ground.MouseUp(mbLeft, 0, C1.X + 8, C1.Y);
  EXPECT_EQ(Commands, TLines{"complete"});
  EXPECT_FALSE(Ground.Moving());
  EXPECT_EQ(Ground.DragStart(), Point(0, 0));
  EXPECT_EQ(Target(1)->Left(), Start.Left + 8) << "fitted: still free in its stripe";
  EXPECT_EQ(Selected(), "1,4");
}

TEST_F(GroundWork, DragCancelledByAnotherButtonOrEsc) {
  const TRect Start = Target(1)->BoundsRect();
  for (const bool ByEsc : {false, true}) {
    Select({});
    Drag(CentreOf(1), 30, -20);
    ASSERT_TRUE(Ground.Moving());
    ASSERT_NE(Target(1)->BoundsRect(), Start);
    Commands.clear();
    if (ByEsc) {
      uint16_t Key = VekKeyEscape;
      Ground.KeyDown(Key, 0);
      EXPECT_EQ(Key, 0);
      Ground.MouseUp(mbLeft, 0, 0, 0);
    } else {
      Ground.MouseUp(mbRight, ssLeft, 0, 0);
    }
    EXPECT_EQ(Commands, TLines{"cancel"}) << (ByEsc ? "Esc" : "right button");
    EXPECT_EQ(Target(1)->BoundsRect(), Start) << (ByEsc ? "Esc" : "right button");
  }
}

TEST_F(GroundWork, ShiftClickTogglesAndAnyButtonSelects) {
  Select({1});
  Click(CentreOf(4), ssShift);
  EXPECT_EQ(Selected(), "1,4");
  Click(CentreOf(1), ssShift);
  EXPECT_EQ(Selected(), "4");
  Click(CentreOf(4));
  EXPECT_EQ(Selected(), "4") << "a plain click keeps a selected target selected";
  Click(CentreOf(7), 0, mbRight);
  EXPECT_EQ(Selected(), "7") << "the menu acts on the target clicked";
  EXPECT_FALSE(Ground.Moving());
}

TEST_F(GroundWork, RubberBand) {
  // From empty ground left of targets 1 and 2 across both of them.
  const TPoint From = Point(40, 100), To = Point(120, 170);
  struct TCase {
    std::initializer_list<uint8_t> Before;
    TVekShiftState Keys;
    const char* After;
  } Cases[] = {
      {{4}, 0, "1,2"},                    // exactly what it touches
      {{4}, ssShift, "1,2,4"},            // shift adds
      {{1, 2, 4}, ssShift | ssAlt, "4"},  // shift and alt remove
  };
  for (const TCase& C : Cases) {
    Select(C.Before);
    Ground.MouseDown(mbLeft, C.Keys, From.X, From.Y);
    ASSERT_TRUE(Ground.RubberBand());
    Ground.MouseMove(ssLeft | C.Keys, To.X, To.Y);
    EXPECT_EQ(Ground.RubberBandRect(), Rect(40, 100, 120, 170));
    Ground.MouseUp(mbLeft, C.Keys, To.X, To.Y);
    EXPECT_FALSE(Ground.RubberBand());
    EXPECT_EQ(Selected(), C.After) << C.Keys;
  }

  // Dragged up and to the left the band is normalised.
  Select({});
  Ground.MouseDown(mbLeft, 0, To.X, To.Y);
  Ground.MouseMove(ssLeft, From.X, From.Y);
  EXPECT_EQ(Ground.RubberBandRect(), Rect(40, 100, 120, 170));
  Ground.MouseUp(mbLeft, 0, From.X, From.Y);
  EXPECT_EQ(Selected(), "1,2");

  // A click on empty ground deselects all, unless shift is held.
  Click(From, ssShift);
  EXPECT_EQ(Selected(), "1,2");
  Click(From);
  EXPECT_EQ(Selected(), "");

  // Ctrl on a target starts a band instead of selecting it; a right press
  // on empty ground starts none.
  Select({4});
  Ground.MouseDown(mbLeft, ssCtrl, CentreOf(1).X, CentreOf(1).Y);
  EXPECT_TRUE(Ground.RubberBand());
  EXPECT_FALSE(Target(1)->Selected());
  Ground.MouseUp(mbLeft, ssCtrl, CentreOf(1).X, CentreOf(1).Y);
  EXPECT_EQ(Selected(), "");
  Ground.MouseDown(mbRight, 0, From.X, From.Y);
  EXPECT_FALSE(Ground.RubberBand());
}

TEST_F(GroundWork, HoverHintsAndDetails) {
  Ground.MouseMove(0, CentreOf(3).X, CentreOf(3).Y);
  EXPECT_EQ(View.Hint.rfind("Мішень №3/1003\rРубіж 100м.\rНапрямок №1\r", 0), 0u) << View.Hint;
  EXPECT_TRUE(Target(3)->Hot);
  EXPECT_EQ(Ground.HotTarget, Target(3));
  EXPECT_EQ(View.Cursor, crDefault);

  Ground.MouseMove(0, CentreOf(6).X, CentreOf(6).Y);
  EXPECT_FALSE(Target(3)->Hot);
  EXPECT_TRUE(Target(6)->Hot);

  Ground.MouseMove(0, 5, 5);
  EXPECT_EQ(View.Hint, "");
  EXPECT_GT(View.HintCancels, 0);
  EXPECT_EQ(View.Cursor, crCross);
  EXPECT_EQ(Ground.HotTarget, nullptr);

  // A double click asks for the details of the target under the pointer;
  // so does Enter for the first selected one.
  Commands.clear();
  Click(CentreOf(8));
  Ground.DblClick();
  EXPECT_EQ(Ground.MouseTarget, nullptr);
  Click(Point(300, 10));
  Ground.DblClick();
  Select({6, 2});
  uint16_t Key = VekKeyEnter;
  Ground.KeyDown(Key, 0);
  EXPECT_EQ(Commands, (TLines{"details 8", "details 2"}));

  // A target being freed is forgotten as the hot one.
  Ground.MouseMove(0, CentreOf(9).X, CentreOf(9).Y);
  delete Target(9);
  EXPECT_EQ(Ground.HotTarget, nullptr);
  Ground.MouseLeave();
  EXPECT_EQ(Ground.MousePos(), Point(0, 0));
}

TEST_F(GroundWork, Keys) {
  struct TCase {
    std::initializer_list<uint8_t> Before;
    uint16_t Key;
    TVekShiftState Shift;
    const char* After;
    bool Taken;
  } Cases[] = {
      {{1, 4}, VekKeyA, ssCtrl, "1,2,3,4,5,6,7,8,9,20", true},
      {{1, 4}, VekKeyA, ssShift, "", true},
      {{1, 4}, VekKeyA, ssCtrl | ssShift, "1,4", true},  // swallowed
      {{1, 4}, VekKeyA, 0, "1,4", true},
      {{1}, VekKeyLeft, ssCtrl, "20", true},  // prior, wrapping round
      {{1}, VekKeyUp, ssCtrl, "", true},      // prior, not wrapping: none
      {{20}, VekKeyRight, ssCtrl, "1", true},
      {{20}, VekKeyDown, ssCtrl, "", true},
      {{2, 5}, VekKeyDown, ssCtrl, "6", true},
      {{}, VekKeyRight, ssCtrl, "1", true},
      {{4}, VekKeyB, ssCtrl, "1", true},
      {{4}, VekKeyE, ssCtrl, "20", true},
      {{1, 4}, VekKeyI, ssCtrl, "2,3,5,6,7,8,9,20", true},
      {{4}, VekKeyB, 0, "4", true},
      {{4}, 12, 0, "4", false},
      {{4}, '5', 0, "4", false},
      {{4}, 200, 0, "4", false},
  };
  for (const TCase& C : Cases) {
    Select(C.Before);
    uint16_t Key = C.Key;
    Ground.KeyDown(Key, C.Shift);
    EXPECT_EQ(Selected(), C.After) << "key " << C.Key << " shift " << C.Shift;
    EXPECT_EQ(Key == 0, C.Taken) << "key " << C.Key << " shift " << C.Shift;
  }

  // Ctrl+A leaves an unplaced target unselected.
  TVekTarget* Far = Create(30);
  ASSERT_FALSE(Far->Placed());
  uint16_t Key = VekKeyA;
  Ground.KeyDown(Key, ssCtrl);
  EXPECT_FALSE(Far->Selected());

  // Without ctrl the arrows move the selection.
  Select({1});
  const int32_t Left = Target(1)->Left();
  Key = VekKeyLeft;
  Ground.KeyDown(Key, 0);
  EXPECT_EQ(Target(1)->Left(), Left - 8);
}

TEST_F(GroundWork, PopupFromTheKeyboard) {
  struct TCase {
    uint16_t Key;
    TVekShiftState Shift;
    bool Shows;
  } Cases[] = {{VekKeyMenu, 0, true}, {VekKeyContextMenu, 0, true}, {VekKeyF10, ssShift, true}, {VekKeyF10, 0, false}};
  for (const TCase& C : Cases) {
    Select({4, 1});
    View.Menu = nullptr;
    uint16_t Key = C.Key;
    Ground.KeyDown(Key, C.Shift);
    EXPECT_EQ(Key, 0);
    ASSERT_EQ(View.Menu != nullptr, C.Shows) << C.Key;
    if (!C.Shows) continue;
    // The last selected target's menu at its top left corner + (8, 8).
    EXPECT_EQ(View.Menu->Captions(), TLines{"Опустити"});
    EXPECT_EQ(View.MenuAt, Point(Target(4)->Left() + 8, Target(4)->Top() + 8));
  }
  // Nothing selected: the view's menu at (24, 24).
  Select({});
  Ground.ShowPopupFromKeyboard();
  ASSERT_NE(View.Menu, nullptr);
  EXPECT_EQ(View.Menu->Captions().back(), "Зупинити всі возики");
  EXPECT_EQ(View.MenuAt, Point(24, 24));

  // The context click takes the target's menu there, else the view's.
  EXPECT_EQ(Ground.ContextPopup(CentreOf(20))->Captions(), TLines{"Запустити"});
  Ground.MouseDown(mbRight, 0, 5, 250);
  EXPECT_EQ(Ground.ContextPopup(Point(5, 250))->Captions().front(), "Підняти всі мішені");

  // With no targets at all the selection keys select nothing.
  TVekGround Empty;
  uint16_t Key = VekKeyB;
  Empty.KeyDown(Key, ssCtrl);
  Key = VekKeyLeft;
  Empty.KeyDown(Key, ssCtrl);
  EXPECT_FALSE(Empty.AnySelected());
}
