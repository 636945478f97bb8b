/*
 * Works out which of the page's actions are visible and enabled, and runs the commands on targets,
 * cars and platforms. Every update and command holds the range view's recursive lock.
 * UpdateActions takes it without waiting and then calls the six group updates, each of which locks
 * it again on the same thread. Commands that may wait on the dispatcher, or that delete, first
 * turn the chosen targets into references with RefsOf. They then look each one up again with
 * FindTarget before touching it, so a target freed in the meantime is skipped.
 */
#include "vekMainTargets.h"

#include "vekMainTargetsImpl.h"

namespace {

// The three kinds that raise and lower. Only these get the up, down and reset-hits actions.
bool IsLiftingTarget(const TVekTarget& T) {
  const TNelpTargetType K = T.TargetType();
  return K == ttTarget || K == ttSwivel || K == ttLift;
}

// True when the target's supported command set holds nelpCmdO. This decides whether the power-off
// actions are shown; being connected then decides whether they are enabled.
bool SupportsPowerOff(const TVekTarget& T) { return (T.SupportedCommands() & NelpCommandSet(nelpCmdO)) != 0; }

// Adds the targets in the vector's order; the order of the selection is kept.
void FillList(TVekCustomTargetList& List, const std::vector<TVekTarget*>& Targets) {
  for (TVekTarget* T : Targets) List.Add(T);
}

}  // namespace

// --- Action states ---

void TVekTargetsPage::UpdateActions() {
  std::recursive_mutex& Lock = FImpl->Ground().Lock();
  // try_lock, so that a busy lock on another thread makes this a no-op instead of blocking the
  // main thread. The next selection change or half-second tick tries again.
  if (!Lock.try_lock()) return;
  // adopt_lock hands the lock already taken by try_lock to the guard, which releases it on return.
  // The nested updates re-lock the same recursive mutex on this thread.
  std::lock_guard<std::recursive_mutex> L(Lock, std::adopt_lock);
  actTarget_Update();
  actTarget_ActualUpdate();
  actTarget_AllUpdate();
  actTargetDriveCarUpdate();
  actPlatform_Update();
  actTargetShowGroundUpdate();
}

void TVekTargetsPage::actTarget_Update() {
  TImpl& M = *FImpl;
  TVekTargetsLock L(M.Ground().Lock());
  const bool Idle = M.Idle();
  // Up, down and reset-hits are shown only when Idle and at least one selected target is both
  // connected and lifting. For example, a selection of one car and one disconnected target hides
  // all three.
  const bool Lifting = Idle && M.AnySelected([](const TVekTarget& T) { return T.IsConnected() && IsLiftingTarget(T); });
  M.actTargetUp->setVisible(Lifting);
  M.actTargetDown->setVisible(Lifting);
  M.actTargetResetHits->setVisible(Lifting);
  const bool Connected = Idle && M.AnySelected([](const TVekTarget& T) { return T.IsConnected(); });
  M.actTargetSettings->setEnabled(Connected);
  M.actTargetRestart->setEnabled(Connected);
  // Visible when any selected target supports power-off, even a disconnected one; enabled only
  // when such a target is connected. The action can therefore show greyed out.
  M.actTargetPoweroff->setVisible(Idle && M.AnySelected(SupportsPowerOff));
  M.actTargetPoweroff->setEnabled(
      Idle && M.AnySelected([](const TVekTarget& T) { return T.IsConnected() && SupportsPowerOff(T); }));
  // Removal concerns disconnected targets only, so one of them in the selection is enough.
  M.actTargetRemove->setEnabled(Idle && M.AnySelected([](const TVekTarget& T) { return !T.IsConnected(); }));
}

void TVekTargetsPage::actTarget_ActualUpdate() {
  TImpl& M = *FImpl;
  TVekTargetsLock L(M.Ground().Lock());
  // Enabled when some connected, placed, non-car target exists.
  const bool On = M.Idle() && M.AnyTarget([](const TVekTarget& T) {
    return T.IsConnected() && T.Placed() && T.TargetType() != ttCar;
  });
  M.actTargetUpActual->setEnabled(On);
  M.actTargetDownActual->setEnabled(On);
}

void TVekTargetsPage::actTarget_AllUpdate() {
  TImpl& M = *FImpl;
  TVekTargetsLock L(M.Ground().Lock());
  const bool Idle = M.Idle();
  const bool Some = Idle && M.AnyTarget([](const TVekTarget& T) { return T.IsConnected() && T.TargetType() != ttCar; });
  M.actTargetUpAll->setEnabled(Some);
  M.actTargetDownAll->setEnabled(Some);
  M.actTargetPoweroffAll->setVisible(Idle && M.AnyTarget(SupportsPowerOff));
  M.actTargetPoweroffAll->setEnabled(
      Idle && M.AnyTarget([](const TVekTarget& T) { return T.IsConnected() && SupportsPowerOff(T); }));
  M.actTargetRemoveAll->setEnabled(Idle && M.AnyTarget([](const TVekTarget& T) { return !T.IsConnected(); }));
}

void TVekTargetsPage::actTargetDriveCarUpdate() {
  TImpl& M = *FImpl;
  TVekTargetsLock L(M.Ground().Lock());
  // Only the first selected car counts. With a selection of [moving car A, stopped car B], Car is
  // A, so reverse stays disabled.
  const TVekTarget* Car = nullptr;
  if (M.Idle())
    for (const TVekTarget* T : M.Selected())
      if (T->TargetType() == ttCar) {
        Car = T;
        break;
      }
  M.actTargetDriveCar->setEnabled(Car != nullptr);
  M.actTargetStopCar->setEnabled(Car != nullptr);
  M.actTargetReverseCar->setEnabled(Car && !Car->Moving());
}

void TVekTargetsPage::actPlatform_Update() {
  TImpl& M = *FImpl;
  TVekTargetsLock L(M.Ground().Lock());
  bool LightOn = false, LightOff = false;
  std::array<bool, PlatformTargetsMax> Up{}, Down{};
  if (M.Idle())
    for (const TVekTarget* P :
         M.SelectedIf([](const TVekTarget& T) { return T.IsConnected() && T.TargetType() == ttPlatform; })) {
      // SideLights 0 offers light-on and 1 offers light-off. Any other value offers neither.
      LightOn = LightOn || P->SideLights() == 0;
      LightOff = LightOff || P->SideLights() == 1;
      // The count is capped at PlatformTargetsMax so that a larger reported count stays within the
      // arrays.
      const int Count = std::min<int>(P->PlatformTargetCount(), PlatformTargetsMax);
      for (int I = 0; I < Count; ++I) {
        const bool Raised = P->IsPlatformTargetRaised(I);
        Up[I] = Up[I] || !Raised;
        Down[I] = Down[I] || Raised;
      }
    }
  M.actPlatformLightOn->setVisible(LightOn);
  M.actPlatformLightOff->setVisible(LightOff);
  // Every entry starts false, so actions beyond each platform's target count stay hidden.
  for (int I = 0; I < PlatformTargetsMax; ++I) {
    M.actPlatformTargetUp[I]->setVisible(Up[I]);
    M.actPlatformTargetDown[I]->setVisible(Down[I]);
  }
}

void TVekTargetsPage::actTargetShowGroundUpdate() {
  TImpl& M = *FImpl;
  TVekTargetsLock L(M.Ground().Lock());
  // Unlike the other updates this does not check Idle; it only needs a selected target that is
  // placed.
  M.actTargetShowGround->setEnabled(M.AnySelected([](const TVekTarget& T) { return T.Placed(); }));
}

// --- Commands ---

void TVekTargetsPage::actTargetUpExecute() {
  FImpl->WithSelected([](const TVekTarget& T) { return T.IsConnected(); },
                      [this](TVekGround& G, TVekCustomTargetList& L) { GroundRaiseTargets(G, &L); });
}

void TVekTargetsPage::actTargetDownExecute() {
  FImpl->WithSelected([](const TVekTarget& T) { return T.IsConnected(); },
                      [this](TVekGround& G, TVekCustomTargetList& L) { GroundLowerTargets(G, &L); });
}

void TVekTargetsPage::actTargetResetHitsExecute() {
  FImpl->WithSelected([](const TVekTarget& T) { return T.IsConnected(); },
                      [this](TVekGround&, TVekCustomTargetList& L) {
                        (void)FImpl->Dispatcher().ResetTargets(&L, true);
                      });
}

void TVekTargetsPage::actTargetRestartExecute() {
  // Declining the prompt leaves everything unchanged.
  if (!Confirm("Ви дійсно бажаєте перезавантажити обрані мішені?", "Запит")) return;
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  const std::vector<TVekTarget*> Targets = FImpl->SelectedIf([](const TVekTarget& T) { return T.IsConnected(); });
  if (Targets.empty()) return;
  TVekCustomTargetList List;
  FillList(List, Targets);
  // The references are taken before the dispatcher call, whose wait processes events and may free
  // targets. Each target is then deleted only if FindTarget still finds it; a null result makes
  // the delete a no-op.
  const std::vector<TVekTargetRef> Refs = RefsOf(Targets);
  (void)FImpl->Dispatcher().ResetTargets(&List, false);
  // They come back as new targets when they answer after the restart.
  for (auto It = Refs.rbegin(); It != Refs.rend(); ++It) delete G.FindTarget(*It);
}

void TVekTargetsPage::actTargetSettingsExecute() {
  FImpl->WithSelected([](const TVekTarget& T) { return T.IsConnected(); },
                      [this](TVekGround&, TVekCustomTargetList& L) { ShowTargetSettings(L, FImpl->Dispatcher()); });
}

void TVekTargetsPage::actTargetPoweroffExecute() {
  FImpl->WithSelected([](const TVekTarget& T) { return T.IsConnected(); },
                      [this](TVekGround& G, TVekCustomTargetList& L) { GroundPowerOffTargets(G, &L); });
}

void TVekTargetsPage::actTargetPoweroffAllExecute() {
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  // Passes no list, which is the form every "All" action uses (see UpAll and DownAll).
  GroundPowerOffTargets(G, nullptr);
}

void TVekTargetsPage::actTargetRemoveExecute() {
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  // Only the disconnected selected targets are removed. Each is looked up again before its delete,
  // so one that is no longer on the range view is skipped.
  const std::vector<TVekTargetRef> Refs =
      RefsOf(FImpl->SelectedIf([](const TVekTarget& T) { return !T.IsConnected(); }));
  for (auto It = Refs.rbegin(); It != Refs.rend(); ++It) delete G.FindTarget(*It);
}

void TVekTargetsPage::actTargetRemoveAllExecute() {
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  for (int32_t I = G.GetTargetCount() - 1; I >= 0; --I) {
    // Rechecked against the current count, because a delete can shrink the list. An index past its
    // end is skipped, not read.
    if (I >= G.GetTargetCount()) continue;
    TVekTarget* T = G.GetTarget(I);
    if (!T->IsConnected()) delete T;
  }
}

void TVekTargetsPage::actTargetDriveCarExecute() {
  FImpl->WithSelected([](const TVekTarget& T) { return T.TargetType() == ttCar; },
                      [this](TVekGround& G, TVekCustomTargetList& L) { GroundDriveCars(G, &L); });
}

void TVekTargetsPage::actTargetStopCarExecute() {
  FImpl->WithSelected([](const TVekTarget& T) { return T.TargetType() == ttCar; },
                      [this](TVekGround& G, TVekCustomTargetList& L) { GroundStopCars(G, &L); });
}

void TVekTargetsPage::actTargetReverseCarExecute() {
  // Asks for confirmation before reversing; declining sends nothing.
  if (!Confirm("Якщо неправильно задати сторону розміщення самохідної установки, то це може призвести до сходження "
               "її з рейок.\rВи впевнені, що необхідно продовжити",
               "УВАГА"))
    return;
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  const std::vector<TVekTargetRef> Cars =
      RefsOf(FImpl->SelectedIf([](const TVekTarget& T) { return T.TargetType() == ttCar; }));
  // Each car is found again before its ReverseCar, because the previous command's wait may have
  // freed it.
  for (auto It = Cars.rbegin(); It != Cars.rend(); ++It)
    if (TVekTarget* Car = G.FindTarget(*It)) (void)FImpl->Dispatcher().ReverseCar(Car);
}

namespace {

// The connected targets placed on a direction.
void CollectActual(const TVekGround& G, TVekCustomTargetList& List) {
  for (int32_t I = 0; I < G.GetTargetCount(); ++I) {
    TVekTarget* T = G.GetTarget(I);
    if (T->IsConnected() && T->Placed()) List.Add(T);
  }
}

}  // namespace

void TVekTargetsPage::actTargetUpActualExecute() {
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  TVekCustomTargetList List;
  CollectActual(G, List);
  // Sends only when something was collected, so an empty list is never handed on.
  if (List.Count() > 0) GroundRaiseTargets(G, &List);
}

void TVekTargetsPage::actTargetDownActualExecute() {
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  TVekCustomTargetList List;
  CollectActual(G, List);
  if (List.Count() > 0) GroundLowerTargets(G, &List);
}

void TVekTargetsPage::actTargetUpAllExecute() {
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  GroundRaiseTargets(G, nullptr);
}

void TVekTargetsPage::actTargetDownAllExecute() {
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  GroundLowerTargets(G, nullptr);
}

void TVekTargetsPage::actTargetShowGroundExecute() {
  // The page switches first. Then, within one update of the range view, its selection is replaced
  // by the grid's selected targets, so the list changes are taken together.
  FImpl->Host.ActivatePage("tshtGround");
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  TVekGroundUpdate U(G);
  G.SelectAll(false);
  for (TVekTarget* T : FImpl->Selected()) T->SetSelected(true);
}

// Both masks are zero, so nothing is raised or lowered. Lights 1 turns unlit platforms on and 0
// turns lit ones off.
void TVekTargetsPage::actPlatformLightOnExecute() { PlatformCommand(0, 0, 1); }
void TVekTargetsPage::actPlatformLightOffExecute() { PlatformCommand(0, 0, 0); }

void TVekTargetsPage::actPlatformTargetUp_Execute(QAction* Sender) {
  // A missing sender, or a tag outside 1..PlatformTargetsMax, does nothing. Tag 3 gives the mask 1
  // << 2 = 0x0004, and Lights 255 leaves the side lights as they are.
  const qlonglong N = Sender ? Sender->data().toLongLong() : 0;
  if (N >= 1 && N <= PlatformTargetsMax) PlatformCommand(static_cast<uint16_t>(1u << (N - 1)), 0, 255);
}

void TVekTargetsPage::actPlatformTargetDown_Execute(QAction* Sender) {
  const qlonglong N = Sender ? Sender->data().toLongLong() : 0;
  if (N >= 1 && N <= PlatformTargetsMax) PlatformCommand(0, static_cast<uint16_t>(1u << (N - 1)), 255);
}

void TVekTargetsPage::PlatformCommand(uint16_t RaiseMask, uint16_t LowerMask, uint8_t Lights) {
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  const std::vector<TVekTargetRef> Platforms =
      RefsOf(FImpl->SelectedIf([](const TVekTarget& T) { return T.IsConnected() && T.TargetType() == ttPlatform; }));
  // Each command may wait, and a platform may be freed meanwhile: it is
  // looked up again before each.
  for (const TVekTargetRef& Ref : Platforms) {
    TVekTarget* P = G.FindTarget(Ref);
    if (P && RaiseMask != 0) GroundPlatformRaise(G, *P, RaiseMask);
    // In order: raise, then lower, then lights. Both masks may be set in one call, and each step
    // runs only if the platform is still found.
    if ((P = G.FindTarget(Ref)) && LowerMask != 0) GroundPlatformLower(G, *P, LowerMask);
    if (!(P = G.FindTarget(Ref))) continue;
    if (Lights == 0 && P->SideLights() == 1) GroundPlatformLighting(G, *P, false);
    if (Lights == 1 && P->SideLights() == 0) GroundPlatformLighting(G, *P, true);
  }
}
