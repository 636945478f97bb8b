/*
 * The targets page's parameter panel: it turns its controls into the values that target commands
 * send (imitation bits, heater rate and speed), enables its controls from the apply box, and lays
 * them out for the page width. The heater level moves in three steps: SetHeaterLevel() loads it
 * from SessionParams and notes it in StoredHeaterLevel, the slider writes each new position to
 * SessionParams, and leaving the slider calls SaveHeaterLevel, which writes the Session row only
 * when the level differs from the noted one.
 */
#include "vekMainTargets.h"

#include "vekMainTargetsImpl.h"

#include "vekFlowLayout.h"

// --- Parameter panel ---

bool TVekTargetsPage::ParamsApplied() const { return FImpl->cbxApplyTargetParams->isChecked(); }

uint8_t TVekTargetsPage::GetImitationFlags() const {
  // With the panel not applied, only the first box's bit (1) is set, and only at night.
  if (!ParamsApplied()) return SessionParams.TimeOfDay == todNight ? 1 : 0;
  uint8_t Flags = 0;
  for (size_t I = 0; I < ImitationBoxCount; ++I)
    if (FImpl->cbxImitation[I]->isChecked()) Flags |= ImitationBoxes[I].Bit;
  return Flags;
}

TNelpHeaterRate TVekTargetsPage::GetHeaterRate() const {
  if (!ParamsApplied()) return irhrLow;
  const auto& R = FImpl->rbtnHeaterRate;
  if (R[0]->isChecked()) return irhrLow;
  if (R[1]->isChecked()) return irhrNormal;
  if (R[2]->isChecked()) return irhrHigh;
  // None of the first three buttons is checked, so the fourth is taken.
  return irhrHighest;
}

uint8_t TVekTargetsPage::ParamsSpeed() const {
  // The box holds hundredths exactly; value x 25 is hundredths / 4, so the
  // halves are met exactly and go to the even number.
  const long long Hundredths = std::llround(FImpl->fsedtSpeed->value() * 100);
  // Example: 1.38 gives 138 hundredths, 138 / 4 = 34.5, and this rounds to 34.
  const double Speed = std::nearbyint(static_cast<double>(Hundredths) / 4);
  // A box value of 0 still sends 1; anything from 10.2 upward (1020 / 4 = 255) sends 255.
  return static_cast<uint8_t>(std::clamp(Speed, 1.0, 255.0));
}

void TVekTargetsPage::cbxApplyTargetParamsChange() {
  TImpl& M = *FImpl;
  const bool On = M.cbxApplyTargetParams->isChecked();
  // The apply box stays enabled so that it can switch the rest back on.
  for (QWidget* W :
       std::initializer_list<QWidget*>{M.lblDuration, M.sedtDuration, M.cbxDownOnHit, M.lblSpeed, M.fsedtSpeed,
                                       M.lblImitation, M.pnlTargetParamsImitation, M.pnlTargetParamsInfraredHeater})
    W->setEnabled(On);
}

void TVekTargetsPage::mitmImitationNoneClick() {
  for (QCheckBox* C : FImpl->cbxImitation) C->setChecked(false);
}

void TVekTargetsPage::lblImitationClick() { FImpl->pmnuImitation->popup(QCursor::pos()); }

void TVekTargetsPage::mitmHeaterLevelDefaultClick() { SetHeaterLevel(DefaultHeaterLevel); }

void TVekTargetsPage::lblHeaterLevelLabelClick() { FImpl->pmnuHeaterLevel->popup(QCursor::pos()); }

void TVekTargetsPage::trbrHeaterLevelChange() {
  const int Position = FImpl->trbrHeaterLevel->value();
  FImpl->lblHeaterLevelValue->setText(QString::number(Position));
  // Only the session value changes here; the database write waits for trbrHeaterLevelExit.
  if (Position != SessionParams.HeaterLevel()) SessionParams.SetHeaterLevel(static_cast<uint8_t>(Position));
}

void TVekTargetsPage::trbrHeaterLevelExit() { SaveHeaterLevel(); }

void TVekTargetsPage::actLockPullExecute() {
  TImpl& M = *FImpl;
  const bool Checked = M.actLockPull->isChecked();
  // Repeating the current state does nothing, so each WaitPollWindow call has exactly one matching
  // ReleaseBusy.
  if (Checked == M.LockPulled) return;
  if (Checked)
    M.Dispatcher().WaitPollWindow(false);
  else
    M.Dispatcher().ReleaseBusy();
  M.LockPulled = Checked;
}

void TVekTargetsPage::FitToWidth(int ClientWidth) {
  TImpl& M = *FImpl;
  // Example: a width of 1460 puts the panel on the left, and 1459 puts it on top.
  const bool Left = ClientWidth >= 1460;
  M.ContentLayout->setDirection(Left ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  M.pnlTargetParamsMain->setProperty("Align", Left ? "alLeft" : "alTop");
  // ParamsLeft starts at -1, so the first call always builds the layouts; later calls rebuild them
  // only when the side changes.
  if (M.ParamsLeft == static_cast<int>(Left)) return;
  M.ParamsLeft = Left;

  // The layouts are made anew for the side; the controls stay.
  for (QWidget* Panel : {M.pnlTargetParamsMain, M.pnlTargetParamsImitation, M.pnlTargetParamsInfraredHeater})
    delete Panel->layout();
  auto* Main = new QBoxLayout(QBoxLayout::TopToBottom, M.pnlTargetParamsMain);
  // A panel's label, then its boxes: on the left two abreast under the
  // label, on top side by side after it.
  const auto Boxes = [Left](QWidget* Panel, QWidget* Label, const auto& Items) {
    if (Left) {
      auto* Grid = new QGridLayout(Panel);
      Grid->setContentsMargins(0, 0, 0, 0);
      Grid->addWidget(Label, 0, 0, 1, 2);
      int I = 0;
      for (QWidget* B : Items) {
        // Example: the seventh imitation box (I = 6) goes to row 4, column 0, under the label that
        // spans both columns.
        Grid->addWidget(B, 1 + I / 2, I % 2);
        ++I;
      }
    } else {
      auto* Flow = new TVekFlowLayout(Panel);
      Flow->setContentsMargins(0, 0, 0, 0);
      Flow->addWidget(Label);
      for (QWidget* B : Items) Flow->addWidget(B);
    }
  };
  Boxes(M.pnlTargetParamsImitation, M.lblImitation, M.cbxImitation);
  Boxes(M.pnlTargetParamsInfraredHeater, M.lblHeaterRate, M.rbtnHeaterRate);

  // The rows, each of groups that keep together on top (a label and its
  // field); on the left every control has a line of its own.
  using TGroup = std::vector<QWidget*>;
  const std::array<std::vector<TGroup>, 3> Rows = {{
      {{M.cbxApplyTargetParams}, {M.lblDuration, M.sedtDuration}, {M.lblSpeed, M.fsedtSpeed}, {M.cbxDownOnHit}},
      {{M.pnlTargetParamsImitation}, {M.cbxLockPull}},
      {{M.pnlTargetParamsInfraredHeater}, {M.pnlHeaterLevel}},
  }};
  for (const auto& Groups : Rows) {
    auto* Flow = Left ? nullptr : new TVekFlowLayout;
    QLayout* Row = Flow ? static_cast<QLayout*>(Flow) : new QVBoxLayout;
    Row->setContentsMargins(0, 0, 0, 0);
    Main->addLayout(Row);
    for (const TGroup& G : Groups) {
      // On the left, and for single-widget groups, each widget goes straight into the row.
      if (!Flow || G.size() == 1) {
        for (QWidget* W : G) Row->addWidget(W);
        continue;
      }
      // A label and its field share one box, so the flow layout wraps them as a single item.
      auto* Together = new QHBoxLayout;
      Together->setContentsMargins(0, 0, 0, 0);
      Flow->addLayout(Together);
      for (QWidget* W : G) Together->addWidget(W);
    }
  }
  Main->addStretch(1);
}

void TVekTargetsPage::SetNightImitation(bool Night) {
  // False leaves the boxes as they are and never clears the first one.
  if (Night) FImpl->cbxImitation[0]->setChecked(true);
}

void TVekTargetsPage::SetHeaterLevel() {
  FImpl->StoredHeaterLevel = SessionParams.HeaterLevel();
  SetHeaterLevel(FImpl->StoredHeaterLevel);
}

void TVekTargetsPage::SetHeaterLevel(uint8_t Level) {
  FImpl->trbrHeaterLevel->setValue(Level);
  FImpl->lblHeaterLevelValue->setText(QString::number(Level));
}

bool TVekTargetsPage::HeaterLevelChanged() const { return SessionParams.HeaterLevel() != FImpl->StoredHeaterLevel; }

void TVekTargetsPage::SaveHeaterLevel() {
  if (!HeaterLevelChanged()) return;
  TdmoMain* Data = SessionParams.Data ? SessionParams.Data : dmoMain;
  // With no data module the level stays unsaved, and HeaterLevelChanged keeps reporting true.
  if (!Data) return;
  const uint8_t Level = SessionParams.HeaterLevel();
  auto Query = Data->NewQuery();
  Query->SQL.SetText("update Session set HeaterLevel=:HeaterLevel where idSession=:idSession");
  Query->SetParams({{"HeaterLevel", static_cast<int32_t>(Level)}, {"idSession", SessionParams.SessionID}});
  Query->ExecSQL();
  FImpl->StoredHeaterLevel = Level;
}
