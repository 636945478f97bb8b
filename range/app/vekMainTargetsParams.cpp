#include "vekMainTargets.h"

#include "vekMainTargetsImpl.h"

// --- Parameter panel ---

bool TVekTargetsPage::ParamsApplied() const { return FImpl->cbxApplyTargetParams->isChecked(); }

uint8_t TVekTargetsPage::GetImitationFlags() const {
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
  return irhrHighest;
}

uint8_t TVekTargetsPage::ParamsSpeed() const {
  // The box holds hundredths exactly; value x 25 is hundredths / 4, so the
  // halves are met exactly and go to the even number.
  const long long Hundredths = std::llround(FImpl->fsedtSpeed->value() * 100);
  const double Speed = std::nearbyint(static_cast<double>(Hundredths) / 4);
  return static_cast<uint8_t>(std::clamp(Speed, 1.0, 255.0));
}

void TVekTargetsPage::cbxApplyTargetParamsChange() {
  TImpl& M = *FImpl;
  const bool On = M.cbxApplyTargetParams->isChecked();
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
  if (Position != SessionParams.HeaterLevel()) SessionParams.SetHeaterLevel(static_cast<uint8_t>(Position));
}

void TVekTargetsPage::trbrHeaterLevelExit() { SaveHeaterLevel(); }

void TVekTargetsPage::actLockPullExecute() {
  TImpl& M = *FImpl;
  const bool Checked = M.actLockPull->isChecked();
  if (Checked == M.LockPulled) return;
  if (Checked)
    M.Dispatcher().WaitPollWindow(false);
  else
    M.Dispatcher().ReleaseBusy();
  M.LockPulled = Checked;
}

void TVekTargetsPage::FitToWidth(int ClientWidth) {
  TImpl& M = *FImpl;
  const bool Left = ClientWidth >= 1460;
  M.ContentLayout->setDirection(Left ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  for (QBoxLayout* Row : M.ParamsRows) {
    Row->setDirection(Left ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // A row on top ends in a stretch, so that its controls keep their
    // widths; in the column none is wanted.
    if (Row->count() > 0 && Row->itemAt(Row->count() - 1)->spacerItem()) delete Row->takeAt(Row->count() - 1);
    if (!Left) Row->addStretch(1);
  }
  // On the left the imitation boxes and the heater rates go two abreast
  // under their label, on top all in one line after it.
  auto Arrange = [Left](QGridLayout* Grid, QWidget* Label, const auto& Boxes) {
    Grid->removeWidget(Label);
    for (QWidget* B : Boxes) Grid->removeWidget(B);
    Grid->addWidget(Label, 0, 0, 1, Left ? 2 : 1);
    int I = 0;
    for (QWidget* B : Boxes) {
      if (Left)
        Grid->addWidget(B, 1 + I / 2, I % 2);
      else
        Grid->addWidget(B, 0, 1 + I);
      ++I;
    }
  };
  Arrange(M.ImitationLayout, M.lblImitation, M.cbxImitation);
  Arrange(M.HeaterLayout, M.lblHeaterRate, M.rbtnHeaterRate);
  M.pnlTargetParamsMain->setProperty("Align", Left ? "alLeft" : "alTop");
}

void TVekTargetsPage::SetNightImitation(bool Night) {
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
  if (!Data) return;
  const uint8_t Level = SessionParams.HeaterLevel();
  auto Query = Data->NewQuery();
  Query->SQL.SetText("update Session set HeaterLevel=:HeaterLevel where idSession=:idSession");
  Query->SetParams({{"HeaterLevel", static_cast<int32_t>(Level)}, {"idSession", SessionParams.SessionID}});
  Query->ExecSQL();
  FImpl->StoredHeaterLevel = Level;
}
