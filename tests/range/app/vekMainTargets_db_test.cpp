// The heater level of the targets page against the Session row on the
// private server: shown from the session, written when the track bar loses
// the focus and only when it differs from what the row holds.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QSlider>
#include <string>

#include "RangeDbTest.h"
#include "FakeMainHost.h"
#include "vekMainTargets.h"
#include "vekSession.h"

namespace {

class TargetsPageHeaterDb : public TRangeDbTest {
 protected:
  void SetUp() override {
    TRangeDbTest::SetUp();
    if (HasFatalFailure()) return;
    Data.ExecSQL("insert into Session (idSession, HeaterLevel) values (7, 140), (8, 50)");
    SessionParams.Data = &Data;
    SessionParams.SessionID = 7;
    SessionParams.SetHeaterLevel(140);
  }
  void TearDown() override {
    SessionParams.Data = nullptr;
    SessionParams.SessionID = 0;
    SessionParams.SetHeaterLevel(127);
    TRangeDbTest::TearDown();
  }
  std::string Stored(int Session = 7) {
    return Value("select HeaterLevel from Session where idSession=" + std::to_string(Session));
  }

  TFakeMainHost Host;
};

TEST_F(TargetsPageHeaterDb, WrittenOnlyWhenItReallyChanged) {
  TVekTargetsPage Page(Host);
  auto* Bar = Page.findChild<QSlider*>("trbrHeaterLevel");
  auto* Shown = Page.findChild<QLabel*>("lblHeaterLevelValue");
  ASSERT_TRUE(Bar && Shown);
  EXPECT_EQ(0, Bar->minimum());
  EXPECT_EQ(255, Bar->maximum());
  Page.SetHeaterLevel();
  EXPECT_EQ(140, Bar->value());
  EXPECT_EQ("140", Shown->text().toStdString());
  EXPECT_FALSE(Page.HeaterLevelChanged());

  // Away and back before leaving the track bar: nothing is written (the row
  // was changed behind the page's back, so any update would show).
  Data.ExecSQL("update Session set HeaterLevel=99 where idSession=7");
  Bar->setValue(180);
  EXPECT_EQ("180", Shown->text().toStdString());
  EXPECT_EQ(180, SessionParams.HeaterLevel());
  EXPECT_TRUE(Page.HeaterLevelChanged());
  Bar->setValue(140);
  EXPECT_FALSE(Page.HeaterLevelChanged());
  QFocusEvent Leave(QEvent::FocusOut);
  QApplication::sendEvent(Bar, &Leave);
  EXPECT_EQ("99", Stored());

  // A real change is written when the focus leaves, once.
  Bar->setValue(200);
  QApplication::sendEvent(Bar, &Leave);
  EXPECT_EQ("200", Stored());
  EXPECT_FALSE(Page.HeaterLevelChanged());
  Data.ExecSQL("update Session set HeaterLevel=99 where idSession=7");
  Page.SaveHeaterLevel();
  EXPECT_EQ("99", Stored());

  // The default level from the panel's menu.
  Page.findChild<QAction*>("mitmHeaterLevelDefault")->trigger();
  EXPECT_EQ(127, Bar->value());
  EXPECT_EQ("127", Shown->text().toStdString());
  EXPECT_EQ(127, SessionParams.HeaterLevel());
  Page.SaveHeaterLevel();
  EXPECT_EQ("127", Stored());
  EXPECT_EQ("50", Stored(8)) << "other sessions are left alone";
}

TEST_F(TargetsPageHeaterDb, AFailedWriteIsTriedAgain) {
  TVekTargetsPage Page(Host);
  Page.SetHeaterLevel();
  Page.findChild<QSlider*>("trbrHeaterLevel")->setValue(10);
  Data.DBConnection.Disconnect();
  EXPECT_THROW(Page.SaveHeaterLevel(), EDatabaseError);
  EXPECT_TRUE(Page.HeaterLevelChanged());
  Data.DBConnection.Connect();
  Page.SaveHeaterLevel();
  EXPECT_EQ("10", Stored());
  EXPECT_FALSE(Page.HeaterLevelChanged());
}

}  // namespace
