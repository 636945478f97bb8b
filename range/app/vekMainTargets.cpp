#include "vekMainTargets.h"

#include "vekMainHost.h"

struct TVekTargetsPage::TImpl {};

TVekTargetsPage::TVekTargetsPage(IVekMainHost& /*Host*/, QWidget* Parent) : QWidget(Parent), FImpl(std::make_unique<TImpl>()) { setObjectName("tshtTargets"); }

TVekTargetsPage::~TVekTargetsPage() = default;

void TVekTargetsPage::GroundRaiseTargets(TVekGround&, TVekCustomTargetList*) {}
void TVekTargetsPage::GroundLowerTargets(TVekGround&, TVekCustomTargetList*) {}
void TVekTargetsPage::GroundPowerOffTargets(TVekGround&, TVekCustomTargetList*) {}
void TVekTargetsPage::GroundDriveCars(TVekGround&, TVekCustomTargetList*) {}
void TVekTargetsPage::GroundStopCars(TVekGround&, TVekCustomTargetList*) {}
void TVekTargetsPage::GroundPlatformLighting(TVekGround&, TVekTarget&, bool) {}
void TVekTargetsPage::GroundPlatformRaise(TVekGround&, TVekTarget&, uint16_t) {}
void TVekTargetsPage::GroundPlatformLower(TVekGround&, TVekTarget&, uint16_t) {}
void TVekTargetsPage::GroundTargetDetails(TVekTarget*) {}
void TVekTargetsPage::GroundStateChanged(TVekTarget*) {}
void TVekTargetsPage::TargetListChanged() {}
void TVekTargetsPage::FitToWidth(int) {}
void TVekTargetsPage::SetNightImitation(bool) {}
void TVekTargetsPage::SetHeaterLevel() {}
void TVekTargetsPage::SaveHeaterLevel() {}
