// The device settings dialog, offscreen: its headings and modes, the keys of
// the network id field and its failures over an in-memory gear; then its
// commands end to end through the dispatcher and the radio gear to the
// simulated radio module and its devices.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MemoryGear.h"
#include "RangeTestBytes.h"
#include "ModalDriver.h"
#include "RadioRangeTest.h"
#include "RangeFixtures.h"
#include "RecordingPrompter.h"
#include "TestClock.h"
#include "TestEnv.h"
#include "daxZNet.h"
#include "vekExercise.h"
#include "vekSession.h"
#include "vekSettings.h"

namespace {

std::string Text(const QLabel* L) { return L->text().toStdString(); }

// The first target number of the session is 1 while a test runs.
class TStartTargetOne {
 public:
  TStartTargetOne() : FSaved(SessionParams.StartTargetID) { SessionParams.StartTargetID = 1; }
  ~TStartTargetOne() { SessionParams.StartTargetID = FSaved; }

 private:
  int32_t FSaved;
};

// The in-memory gear with the device id of a radio module.
class TSettingsGearBase : public TMemoryGearOf<TNelpGear> {
 public:
  uint64_t DeviceID = 0x0013A20040A1B2C3ull;
  uint64_t GetDeviceID() override { return DeviceID; }

 protected:
  explicit TSettingsGearBase(TDaxInvoker& Invoker) : TMemoryGearOf<TNelpGear>(Invoker) {}
};
using TSettingsGear = TDaxGear<TSettingsGearBase>;

// The control device's identity answer with that channel limit.
void SetGearChannelLimit(TNelpGear& Gear, uint8_t Limit) {
  TVekMemoryStream S;
  LoadHex(S, "00 00 13 A2 00 40 00 00 01 " + Hex(std::string(1, static_cast<char>(Limit))) +
                 " 00 00 00 00 02 05 03 53 69 6D");
  Gear.DecodeIdentity(S);
}

class SettingsUnit : public ::testing::Test, protected TMemoryRange<TSettingsGear> {
 protected:
  // A target that has answered a poll and an information request.
  TVekTarget* AddTarget(uint8_t Number, uint8_t ChannelLimit, uint8_t Sensitivity = 5) {
    TNelpCommandAnswerRec A;
    A.Command = nelpCmdP;
    A.Address = Number;
    A.Serial = 0x1000u + Number;
    A.TargetType = ttTarget;
    A.Weight = twMedium;
    A.AuxLevel = A.Temperature = 255;
    A.SensorSensitivity = Sensitivity;
    D->ApplyAnswer(A);
    TVekTarget* T = Ground.FindTargetByAddress(Number);
    T->InfoExtra = ChannelLimit;
    Sent();  // the information request of a new target
    return T;
  }
  // Opens the dialog for those targets (the control device's for an empty
  // list) with the range view locked, as the main window does, and runs Step in it.
  void Open(const std::vector<uint8_t>& Numbers, const std::function<void(TfrmSettings&)>& Step) {
    TVekTargetsLock L(Ground.Lock());
    testenv::OnModal<TfrmSettings>([Step](TfrmSettings& F) {
      Step(F);
      if (F.isVisible()) F.reject();
    });
    if (Numbers.empty()) {
      ShowGearSettings(Ground.Targets(), *D);
      return;
    }
    TVekCustomTargetList List;
    for (uint8_t N : Numbers) List.Add(Ground.FindTargetByAddress(N));
    ShowTargetSettings(List, *D);
  }

  TStartTargetOne StartTarget;
  testenv::TRecordingPrompter Prompter;
};

TEST_F(SettingsUnit, HeadingsAndModes) {
  AddTarget(3, 255, 7);
  AddTarget(4, 32);
  AddTarget(9, 16);
  SetGearChannelLimit(*Gear, 26);
  struct TShown {
    std::string Heading;
    bool TargetID, Network, Sensor;
    std::string Field, Orig;  // the network id or the channel
    int ChannelMax;
  };
  const struct {
    std::vector<uint8_t> Numbers;
    uint64_t DeviceID;
    TShown Shown;
  } Cases[] = {
      // An information answer without its channel limit: a network id.
      {{3}, 0x0013A20040A1B2C3ull, {"Для цілі №3", true, true, true, "00-13-A2-00-40-A1-B2-C3", "13A20040A1B2C3h", 0}},
      {{3}, 0, {"Для цілі №3", true, true, true, "00-00-00-00-00-00-00-00", "0h", 0}},
      // The smallest limit of the targets.
      {{3, 4, 9}, 12, {"Для цілей №№3, 4, 9", false, false, true, "12", "12", 16}},
      {{4, 9}, 40, {"Для цілей №№4, 9", false, false, true, "16", "40", 16}},
      // The control device: its own limit.
      {{}, 7, {"Для Пристрою Керування", false, false, false, "7", "7", 26}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Shown.Heading + " " + std::to_string(C.DeviceID));
    Gear->DeviceID = C.DeviceID;
    bool Ran = false;
    Open(C.Numbers, [&](TfrmSettings& F) {
      Ran = true;
      const TShown& S = C.Shown;
      EXPECT_EQ("Налаштування", F.windowTitle().toStdString());
      EXPECT_GE(F.width(), 580);
      EXPECT_EQ(S.Heading, Text(F.lblTargets));
      EXPECT_EQ(S.TargetID, F.pnlTargetID->isVisible());
      EXPECT_EQ(S.Network, F.pnlNetwork->isVisible());
      EXPECT_EQ(!S.Network, F.pnlChannel->isVisible());
      EXPECT_EQ(S.Sensor, F.pnlSensor->isVisible());
      if (S.TargetID) {
        EXPECT_EQ(3, F.udnTargetID->value());
      }
      if (S.Network) {
        EXPECT_EQ(S.Field, F.medtNetwork->text().toStdString());
        EXPECT_EQ(S.Orig, Text(F.lblNetworkOrig));
      } else {
        EXPECT_EQ(S.Field, std::to_string(F.udnChannel->value()));
        EXPECT_EQ(S.ChannelMax, F.udnChannel->maximum());
        EXPECT_EQ(S.Orig, Text(F.lblChannelOrig));
        EXPECT_EQ("Попереднє значення", F.lblChannelOrig->toolTip().toStdString());
      }
      if (S.Sensor) {
        const std::string Sensitivity = C.Numbers[0] == 3 ? "7" : "5";
        EXPECT_EQ(Sensitivity, std::to_string(F.udnSensor->value()));
        EXPECT_EQ(Sensitivity, Text(F.lblSensorOrig));
      }
    });
    EXPECT_TRUE(Ran);
  }
  // Nothing was sent, and no targets: no dialog.
  EXPECT_TRUE(Sent().empty());
  TVekCustomTargetList None;
  ShowTargetSettings(None, *D);
}

TEST_F(SettingsUnit, TheNetworkFieldTakesHexadecimalDigitsOnly) {
  const struct {
    char16_t Key;
    bool Taken;
  } Keys[] = {{u'0', true}, {u'9', true}, {u'A', true}, {u'F', true}, {u'a', true}, {u'f', true},
              {1, true},    {8, true},    {u'G', false}, {u'g', false}, {u'-', false}, {u' ', false},
              {u'Ф', false}, {3, false},  {22, false}};
  for (const auto& K : Keys) {
    char16_t Key = K.Key;
    TfrmSettings::medtChannelKeyPress(Key);
    EXPECT_EQ(K.Taken ? K.Key : 0, Key) << static_cast<int>(K.Key);
  }

  AddTarget(3, 255);
  Open({3}, [](TfrmSettings& F) {
    F.medtNetwork->setFocus();
    F.medtNetwork->setCursorPosition(0);
    QTest::keyClicks(F.medtNetwork, "G");
    EXPECT_EQ("00-13-A2-00-40-A1-B2-C3", F.medtNetwork->text().toStdString());
    QTest::keyClicks(F.medtNetwork, "f");
    EXPECT_EQ("f0-13-A2-00-40-A1-B2-C3", F.medtNetwork->text().toStdString());
  });
}

TEST_F(SettingsUnit, FailuresAreShownAndTheDialogStaysOpen) {
  AddTarget(3, 255);
  // An incomplete network id is not sent, even with the link up.
  Open({3}, [&](TfrmSettings& F) {
    F.medtNetwork->setText("00-13-A2");
    F.sbtnSetNetwork->click();
    EXPECT_TRUE(F.isVisible());
  });
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ("Команда не виконана", Prompter.Prompts[0].Text);
  EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
  EXPECT_TRUE(Sent().empty());

  // With the link down every command fails; the sensor's says nothing.
  Gear->Unlink();
  Prompter.Prompts.clear();
  Open({3}, [](TfrmSettings& F) {
    F.sbtnSetSensor->click();
    F.sbtnSetTargetID->click();
    F.sbtnSetNetwork->click();
    EXPECT_TRUE(F.isVisible());
  });
  Open({}, [](TfrmSettings& F) { F.sbtnSetChannel->click(); });
  EXPECT_EQ(3u, Prompter.Prompts.size());
  for (const auto& P : Prompter.Prompts) EXPECT_EQ("Команда не виконана", P.Text);
  EXPECT_EQ(1, Ground.GetTargetCount());
  EXPECT_FALSE(Ground.FindTargetByAddress(3)->AutoRemove);
}

TEST_F(SettingsUnit, TargetsGoneMeanwhileAreNotAddressed) {
  AddTarget(1, 26);
  AddTarget(2, 26);
  Open({1, 2}, [&](TfrmSettings& F) {
    // Target 2 leaves the range view while the dialog is open.
    delete Ground.FindTargetByAddress(2);
    F.udnSensor->setValue(42);
    F.sbtnSetSensor->click();
    F.udnChannel->setValue(12);
    F.sbtnSetChannel->click();
    EXPECT_FALSE(F.isVisible()) << "closed after the channel change";
  });
  EXPECT_EQ((std::vector<std::string>{"53 01 2A", "43 01 00 00 00 00 00 00 00 0C"}), Sent());
  EXPECT_EQ(0, Ground.GetTargetCount());
  EXPECT_TRUE(Prompter.Prompts.empty());
}

TEST_F(SettingsUnit, OneTargetsNumberAndNetworkID) {
  // Renumbering to the number it has still sends, and marks the target.
  AddTarget(3, 255);
  Open({3}, [](TfrmSettings& F) {
    F.sbtnSetTargetID->click();
    EXPECT_FALSE(F.isVisible());
  });
  EXPECT_EQ((std::vector<std::string>{"4E 03 03 00 00 10 03 00"}), Sent());
  EXPECT_TRUE(Ground.FindTargetByAddress(3)->AutoRemove);

  // The network id as typed, in lower case too.
  Open({3}, [](TfrmSettings& F) {
    F.medtNetwork->setText("00-13-a2-00-40-a1-b2-c4");
    F.sbtnSetNetwork->click();
    EXPECT_FALSE(F.isVisible());
  });
  EXPECT_EQ((std::vector<std::string>{"43 03 00 13 A2 00 40 A1 B2 C4"}), Sent());
  EXPECT_EQ(0, Ground.GetTargetCount());
  EXPECT_TRUE(Prompter.Prompts.empty());
}

// --- End to end on the simulated radio module -------------------------------

class SettingsRadio : public TRadioRangeTest {
 protected:
  size_t AddDevice(uint8_t Number, uint8_t ChannelLimit) {
    radiosim::TSimDevice Dev = NewDevice(Number);
    Dev.ChannelLimit = ChannelLimit;
    return Module.AddDevice(Dev);
  }
  void Start() { StartDispatcher(); }
  // Opens the dialog as the main window does and runs Step in it; whether
  // the dialog closed itself.
  bool Open(const std::vector<uint8_t>& Numbers, const std::function<void(TfrmSettings&)>& Step) {
    TVekTargetsLock L(Ground.Lock());
    bool Closed = false;
    testenv::OnModal<TfrmSettings>([&](TfrmSettings& F) {
      Step(F);
      Closed = !F.isVisible();
      if (!Closed) F.reject();
    });
    if (Numbers.empty()) {
      ShowGearSettings(Ground.Targets(), *D);
    } else {
      TVekCustomTargetList List;
      for (uint8_t N : Numbers) List.Add(Ground.FindTargetByAddress(N));
      ShowTargetSettings(List, *D);
    }
    return Closed;
  }

  testenv::TRecordingPrompter Prompter;
};

TEST_F(SettingsRadio, TargetSettingsReachTheDevices) {
  const size_t Dev1 = AddDevice(1, 16), Dev2 = AddDevice(2, 32);
  Start();
  ASSERT_TRUE(StepUntil([&] { return Ready(1) && Ready(2); }));

  // Sensitivity, then the channel: the dialog closes and the targets go.
  EXPECT_TRUE(Open({1, 2}, [&](TfrmSettings& F) {
    EXPECT_EQ(16, F.udnChannel->maximum());
    F.udnSensor->setValue(42);
    F.sbtnSetSensor->click();
    EXPECT_TRUE(F.isVisible());
    F.udnChannel->setValue(12);
    F.sbtnSetChannel->click();
  }));
  EXPECT_EQ(0, Ground.GetTargetCount());
  ASSERT_TRUE(WaitUntil([&] { return Module.Device(Dev1).Channel == 12 && Module.Device(Dev2).Channel == 12; }));
  EXPECT_EQ((std::vector<std::string>{"53 01 2A", "53 02 2A"}), Messages("53"));
  EXPECT_EQ((std::vector<std::string>{"43 01 00 00 00 00 00 00 00 0C", "43 02 00 00 00 00 00 00 00 0C"}),
            Messages("43"));
  EXPECT_EQ(42, Module.Device(Dev1).Sensitivity);
  EXPECT_EQ(42, Module.Device(Dev2).Sensitivity);
  // They come back as they answer.
  ASSERT_TRUE(StepUntil([&] { return Ready(1) && Ready(2); }));

  // Renumbering one target, kept for good: the device answers under its new
  // number and the old entry leaves once it is silent.
  EXPECT_TRUE(Open({1}, [&](TfrmSettings& F) {
    EXPECT_EQ("Для цілі №1", Text(F.lblTargets));
    F.udnTargetID->setValue(7);
    F.cbxTargetIDKeepForever->setChecked(true);
    F.sbtnSetTargetID->click();
  }));
  {
    TVekTargetsLock L(Ground.Lock());
    EXPECT_TRUE(Ground.FindTargetByAddress(1)->AutoRemove);
  }
  ASSERT_TRUE(WaitUntil([&] { return !Messages("4E").empty(); }));
  EXPECT_EQ((std::vector<std::string>{"4E 01 07 00 00 10 01 01"}), Messages("4E"));
  ASSERT_TRUE(StepUntil([&] {
    TVekTargetsLock L(Ground.Lock());
    return Ready(7) && !Ground.FindTargetByAddress(1);
  }));
  EXPECT_EQ(7, Module.Device(Dev1).Number);
  EXPECT_TRUE(Prompter.Prompts.empty());
}

TEST_F(SettingsRadio, TheControlDeviceChannelFreesEveryTarget) {
  AddDevice(1, 26);
  AddDevice(2, 26);
  Start();
  ASSERT_TRUE(StepUntil([&] { return Ready(1) && Ready(2) && D->Gear().ChannelLimit() == 26; }));

  EXPECT_TRUE(Open({}, [&](TfrmSettings& F) {
    EXPECT_EQ("Для Пристрою Керування", Text(F.lblTargets));
    EXPECT_EQ(26, F.udnChannel->maximum());
    EXPECT_EQ("12", Text(F.lblChannelOrig));
    EXPECT_EQ(12, F.udnChannel->value());
    F.udnChannel->setValue(21);
    F.sbtnSetChannel->click();
  }));
  EXPECT_EQ(0, Ground.GetTargetCount());
  ASSERT_TRUE(WaitUntil([&] { return Module.Control().Channel == 21; }));
  EXPECT_EQ((std::vector<std::string>{"23 00 00 00 00 00 00 00 15"}), Messages("23"));
  ASSERT_TRUE(StepUntil([&] { return Ready(1) && Ready(2); }));
  EXPECT_TRUE(Prompter.Prompts.empty());
}

}  // namespace
