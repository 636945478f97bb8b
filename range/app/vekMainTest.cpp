#include "vekMainTest.h"

#include "vekMainHost.h"

struct TVekLifterTestPage::TImpl {};

TVekLifterTestPage::TVekLifterTestPage(IVekMainHost& /*Host*/, QWidget* Parent) : QWidget(Parent), FImpl(std::make_unique<TImpl>()) { setObjectName("tshtTest"); }

TVekLifterTestPage::~TVekLifterTestPage() = default;

void TVekLifterTestPage::BuildTestTargets() {}
