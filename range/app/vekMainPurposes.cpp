#include "vekMainPurposes.h"

#include "vekMainHost.h"

struct TVekPurposesPage::TImpl {};

TVekPurposesPage::TVekPurposesPage(IVekMainHost& /*Host*/, QWidget* Parent) : QWidget(Parent), FImpl(std::make_unique<TImpl>()) {
  setObjectName("tshtPurposes");
}

TVekPurposesPage::~TVekPurposesPage() = default;

void TVekPurposesPage::PurposeChanged(uint8_t, TVekTargetPurpose, TVekTargetPurposeAction) {}

struct TVekLinksPage::TImpl {};

TVekLinksPage::TVekLinksPage(IVekMainHost& /*Host*/, QWidget* Parent) : QWidget(Parent), FImpl(std::make_unique<TImpl>()) {
  setObjectName("tshtLink");
}

TVekLinksPage::~TVekLinksPage() = default;
