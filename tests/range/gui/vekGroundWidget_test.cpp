// The range view's widget: the model gets its size and font metrics, the
// widget its minimum size; offscreen grabs show the stripes, lines and
// targets in their colours; mouse, keys and menus reach the model.
#include "vekGroundWidget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <string>
#include <vector>

#include "vekExercise.h"
#include "vekSession.h"

TEST(VekGroundWidget, ShowsTheStripesInTheirColours) {
  TVekExercise E;
  E.Targets.AddTarget(ttTarget, 50, 0, 0, 0, 0, 1, false, 0, irhrAuto);
  E.Targets.AddTarget(ttTarget, 100, 0, 0, 0, 0, 1, false, 0, irhrAuto);
  TVekGroundWidget W;
  EXPECT_TRUE(W.hasMouseTracking());
  EXPECT_TRUE(W.testAttribute(Qt::WA_OpaquePaintEvent));
  TVekGround& G = W.Ground();
  G.Init(2, &E);
  const QFontMetrics M(W.font());
  EXPECT_EQ(G.HMargin(), M.horizontalAdvance("0000") + 6);
  EXPECT_EQ(G.VMargin(), M.height() + 4);
  EXPECT_EQ(W.minimumSize(), QSize(2 * 38 + 2 * G.HMargin(), 2 * G.VMargin() + 2 * 47));

  W.resize(400, 300);
  const QImage Image = W.grab().toImage();  // delivers the resize of the hidden widget
  EXPECT_EQ(G.Width(), 400);
  EXPECT_EQ(G.Height(), 300);
  const TRect F = G.FieldRect();
  const int32_t Y = (F.Top + F.Bottom) / 2;
  EXPECT_EQ(Image.pixelColor(F.Left + 10, Y), QColor(0xF5, 0xFF, 0xF5)) << "direction 1: AlterColor";
  EXPECT_EQ(Image.pixelColor(F.Left + G.DirectionWidth() + 10, Y), QColor(0xE9, 0xFF, 0xE9))
      << "direction 2: MainColor";
  EXPECT_EQ(Image.pixelColor(F.Left, Y), QColor(0xA0, 0xA0, 0xA4)) << "border: GridColor";
  EXPECT_EQ(Image.pixelColor(2, Y), QColor(Qt::white)) << "margin: background";
}

namespace {

// Stripe-wide directions over lines at 50 and 100 metres, two targets per
// direction at 50 m and one at 100 m, with every command of the view
// written to a log.
class RangeViewWidget : public ::testing::Test {
 protected:
  RangeViewWidget() {
    SavedStart = SessionParams.StartTargetID;
    SessionParams.StartTargetID = 1;
    for (int32_t M : {50, 50, 100}) E.Targets.AddTarget(ttTarget, M, 0, 0, 0, 0, 1, false, 0, irhrAuto);
    G.Init(2, &E);
    W.resize(500, 320);
    (void)W.grab();  // delivers the size
    G.OnRaiseTargetsCommand = [this](TVekGround&, TVekCustomTargetList* L) { Log("raise", L); };
    G.OnDownTargetsCommand = [this](TVekGround&, TVekCustomTargetList* L) { Log("lower", L); };
  }
  ~RangeViewWidget() override { SessionParams.StartTargetID = SavedStart; }

  void Log(const char* Name, TVekCustomTargetList* L) {
    std::string S = Name;
    for (int32_t I = 0; I < L->Count(); ++I) S += " " + std::to_string(L->Items(I)->Address());
    Commands.push_back(S);
  }
  TVekTarget* Add(uint8_t Address) {
    TVekTarget* T = G.CreateTarget(Address, 500 + Address);
    T->AddBatterySample(90);
    return T;
  }
  static QPoint At(const TVekTarget* T) { return QPoint(T->Center().X, T->Center().Y); }
  void Move(const QPoint& P, Qt::MouseButtons Buttons) {
    QMouseEvent Event(QEvent::MouseMove, P, W.mapToGlobal(P), Qt::NoButton, Buttons, Qt::NoModifier);
    QApplication::sendEvent(&W, &Event);
  }
  void ContextClick(const QPoint& P) {
    QTest::mousePress(&W, Qt::RightButton, {}, P);
    QContextMenuEvent Event(QContextMenuEvent::Mouse, P, W.mapToGlobal(P));
    QApplication::sendEvent(&W, &Event);
    QTest::mouseRelease(&W, Qt::RightButton, {}, P);
  }

  int32_t SavedStart;
  TVekExercise E;
  TVekGroundWidget W;
  TVekGround& G = W.Ground();
  std::vector<std::string> Commands;
};

QColor Colour(TColor C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }

}  // namespace

TEST_F(RangeViewWidget, PaintsTargetsInTheColoursOfTheirState) {
  for (uint8_t A = 1; A <= 6; ++A) Add(A);
  TVekTarget* Fresh = G.CreateTarget(7, 507);  // no battery reading yet: flat
  ASSERT_FALSE(Fresh->Placed()) << "beyond the two directions";
  Fresh->SetDirection(1);
  G.FindTargetByAddress(2)->SetZoneHits1(1);
  G.FindTargetByAddress(3)->SetImitation(1);
  G.FindTargetByAddress(4)->SetErrors(1);
  G.FindTargetByAddress(5)->SetDisconnected();
  G.FindTargetByAddress(6)->SetPosture(tpsDown);
  G.FindTargetByAddress(1)->SetSelected(true);
  const QImage Image = W.grab().toImage();

  struct TProbe {
    uint8_t Address;
    TColor Body;
  } Probes[] = {{1, G.TargetsColor()},      {2, G.TargetsHitColor()},   {3, G.TargetsLightColor()},
                {4, G.TargetsBrokenColor()}, {5, G.TargetsDisconnectedColor()}, {6, G.TargetsColor()},
                {7, G.TargetsBatteryLowColor()}};
  for (const TProbe& P : Probes) {
    const TVekTarget* T = G.FindTargetByAddress(P.Address);
    ASSERT_TRUE(T->Placed()) << int(P.Address);
    // Inside the body left of the number, above the outline.
    EXPECT_EQ(Image.pixelColor(T->Left() + 3, T->Bottom() - 4), Colour(P.Body)) << "target " << int(P.Address);
  }
  // A raised target has its head, a lowered one is half as high.
  const TVekTarget* One = G.FindTargetByAddress(1);
  EXPECT_EQ(Image.pixelColor(One->Left() + 9, One->Top() + 3), Colour(G.TargetsColor())) << "head";
  EXPECT_EQ(Image.pixelColor(One->Left() + 1, One->Top() + 3), Colour(G.AlterColor())) << "beside the head";
  EXPECT_EQ(Image.pixelColor(One->Left(), One->Bottom() - 4), Colour(G.TargetsFocusedColor())) << "selected outline";
  const TVekTarget* Six = G.FindTargetByAddress(6);
  EXPECT_EQ(Six->Height(), 19);
  EXPECT_EQ(Image.pixelColor(Six->Left() + 3, Six->Top() - 3), Colour(G.MainColor())) << "nothing above a lowered one";

  // The line at 50 m is dotted in the grid colour across the field.
  const int32_t Y = G.YOfMetres(50);
  int Grid = 0;
  for (int32_t X = G.FieldRect().Left + 2; X < G.FieldRect().Left + 14; ++X)
    Grid += Image.pixelColor(X, Y) == Colour(G.GridColor());
  EXPECT_GE(Grid, 3);
  EXPECT_LE(Grid, 9);
}

TEST_F(RangeViewWidget, MouseSelectsAndDragsAndOpensMenus) {
  TVekTarget* T1 = Add(1);
  TVekTarget* T2 = Add(2);
  // A click selects the target alone and gives the view the focus.
  QTest::mouseClick(&W, Qt::LeftButton, {}, At(T1));
  EXPECT_TRUE(T1->Selected());
  QTest::mouseClick(&W, Qt::LeftButton, Qt::ShiftModifier, At(T2));
  EXPECT_TRUE(T1->Selected() && T2->Selected());

  // A drag of more than 7 pixels moves the selection.
  const int32_t Left1 = T1->Left(), Left2 = T2->Left();
  QTest::mousePress(&W, Qt::LeftButton, {}, At(T1));
  Move(At(T1) + QPoint(9, 0), Qt::LeftButton);
  QTest::mouseRelease(&W, Qt::LeftButton, {}, At(T1) + QPoint(9, 0));
  EXPECT_EQ(T1->Left(), Left1 + 9);
  EXPECT_EQ(T2->Left(), Left2 + 9);

  // Resting on a target shows its hint, line by line; empty ground the
  // cross-hair.
  Move(At(T2), Qt::NoButton);
  EXPECT_TRUE(W.toolTip().startsWith(QString::fromUtf8("Мішень №2/502\nРубіж 50м.\n"))) << W.toolTip().toStdString();
  Move(QPoint(5, 5), Qt::NoButton);
  EXPECT_EQ(W.cursor().shape(), Qt::CrossCursor);
  EXPECT_TRUE(W.toolTip().isEmpty());

  // A right click on a target: its menu, acting on the selection.
  ContextClick(At(T1));
  QMenu* Menu = W.ShownMenu();
  ASSERT_NE(Menu, nullptr);
  EXPECT_EQ(Menu->objectName(), "PopupMenu");
  ASSERT_EQ(Menu->actions().size(), 1);
  EXPECT_EQ(Menu->actions()[0]->text(), QString::fromUtf8("Опустити"));
  Menu->actions()[0]->trigger();
  EXPECT_EQ(Commands, std::vector<std::string>{"lower 1 2"}) << "on every selected target";

  // On empty ground of direction 1 below the lines: the view's menu with
  // its separators (a right press keeps the selection).
  ContextClick(QPoint(G.FieldRect().Left + 3, G.FieldRect().Bottom - 3));
  Menu = W.ShownMenu();
  ASSERT_NE(Menu, nullptr);
  QStringList Texts;
  for (QAction* A : Menu->actions()) Texts << (A->isSeparator() ? "-" : A->text());
  EXPECT_EQ(Texts.join("|").toStdString(),
            "Підняти виділені мішені|Опустити виділені мішені|-|"
            "Підняти мішені для вибраного напрямку 1|Опустити мішені для вибраного напрямку 1|-|"
            "Підняти всі мішені|Опустити всі мішені");
  for (QAction* A : Menu->actions()) EXPECT_TRUE(A->isEnabled());
  Commands.clear();
  Menu->actions()[3]->trigger();
  EXPECT_EQ(Commands, std::vector<std::string>{"raise 1 2"});

  // Read-only: no menu at all.
  delete W.ShownMenu();
  G.ReadOnly = true;
  ContextClick(At(T1));
  EXPECT_EQ(W.ShownMenu(), nullptr);
}

// A double click on a target selects it alone and asks for its details,
// once; a drag from its second press, before the button is let go, moves
// nothing. On empty ground it asks for none.
TEST_F(RangeViewWidget, DoubleClickAsksForTheTargetsDetails) {
  TVekTarget* T1 = Add(1);
  TVekTarget* T2 = Add(2);
  std::vector<TVekTarget*> Details;
  G.OnTargetDetails = [&](TVekTarget* T) { Details.push_back(T); };
  const auto DoubleClick = [&](const QPoint& P) {
    QTest::mouseClick(&W, Qt::LeftButton, {}, P);
    QMouseEvent Second(QEvent::MouseButtonDblClick, P, W.mapToGlobal(P), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(&W, &Second);
  };
  T2->SetSelected(true);
  const int32_t Left1 = T1->Left();
  DoubleClick(At(T1));
  EXPECT_EQ(std::vector<TVekTarget*>{T1}, Details);
  EXPECT_TRUE(T1->Selected());
  EXPECT_FALSE(T2->Selected());
  Move(At(T1) + QPoint(20, 0), Qt::LeftButton);
  QTest::mouseRelease(&W, Qt::LeftButton, {}, At(T1) + QPoint(20, 0));
  EXPECT_EQ(Left1, T1->Left());

  Details.clear();
  const QPoint Empty(G.FieldRect().Left + 3, G.FieldRect().Bottom - 3);
  DoubleClick(Empty);
  QTest::mouseRelease(&W, Qt::LeftButton, {}, Empty);
  EXPECT_TRUE(Details.empty());
}

// The pointer leaving the view is forgotten: the view's menu from the
// keyboard then offers no direction of the last pointer's place.
TEST_F(RangeViewWidget, LeavingForgetsThePointersPlace) {
  Add(1);
  const QPoint Ground(G.FieldRect().Left + 3, G.FieldRect().Bottom - 3);  // direction 1, below the lines
  const auto KeyMenu = [&] {
    QTest::keyClick(&W, Qt::Key_Menu);
    EXPECT_NE(W.ShownMenu(), nullptr);
    QStringList Texts;
    if (W.ShownMenu())
      for (QAction* A : W.ShownMenu()->actions()) Texts << (A->isSeparator() ? "-" : A->text());
    return Texts.join("|").toStdString();
  };
  Move(Ground, Qt::NoButton);
  EXPECT_NE(std::string::npos, KeyMenu().find("вибраного напрямку 1"));
  QEvent Leave(QEvent::Leave);
  QApplication::sendEvent(&W, &Leave);
  EXPECT_EQ("Підняти всі мішені|Опустити всі мішені", KeyMenu());
}

TEST_F(RangeViewWidget, KeysReachTheView) {
  TVekTarget* T1 = Add(1);
  TVekTarget* T2 = Add(2);
  QTest::keyClick(&W, Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(T1->Selected() && T2->Selected());
  QTest::keyClick(&W, Qt::Key_A, Qt::ShiftModifier);
  EXPECT_FALSE(T1->Selected() || T2->Selected());
  QTest::keyClick(&W, Qt::Key_E, Qt::ControlModifier);
  EXPECT_TRUE(T2->Selected());
  // The menu key opens the last selected target's menu beside it.
  QTest::keyClick(&W, Qt::Key_Menu);
  ASSERT_NE(W.ShownMenu(), nullptr);
  EXPECT_EQ(W.ShownMenu()->actions()[0]->text(), QString::fromUtf8("Опустити"));
}
