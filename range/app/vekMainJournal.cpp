#include "vekMainJournal.h"

#include "vekMainHost.h"

struct TVekJournalPage::TImpl {};

TVekJournalPage::TVekJournalPage(IVekMainHost& /*Host*/, QWidget* Parent) : QWidget(Parent), FImpl(std::make_unique<TImpl>()) { setObjectName("tshtResultsLog"); }

TVekJournalPage::~TVekJournalPage() = default;

int64_t TVekJournalPage::SelectedSessionID() const { return 0; }
