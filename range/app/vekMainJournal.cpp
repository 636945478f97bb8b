/*
 * Builds the journal page: a filter drop-down over a grid of ViewSession rows, read over dmoMain's
 * connection. The query runs again each time the page shows and each time the operator picks a
 * filter. A filter choice rewrites the statement with StartTime bounds from FilterBounds and
 * MonthStart, based on Date(), and binds them as parameters. Presses seen by the event filter and
 * cell clicks keep the chosen session ID in TImpl. A double click then opens the results page for
 * the current session, or ShowSessionResult for any other.
 */
#include "vekMainJournal.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include <vector>

#include "DateUtils.h"
#include "vekApplication.h"
#include "vekDBGrid.h"
#include "vekDBUtils.h"
#include "vekData.h"
#include "vekMainHost.h"
#include "vekNelp2.h"
#include "vekResult.h"
#include "vekSession.h"

namespace {

// The statement of the "всі" filter and of the first open; every other filter appends a WHERE
// clause to this text.
constexpr const char* SResultsLogSelect = "select * from ViewSession";

// The filters of the journal, in the order of the drop-down list.
enum TResultsLogFilter : int { rlfAll, rlfToday, rlfLastWeek, rlfThisMonth, rlfLastMonth };

// The first day of the month Shift months away from the month of Day.
TDateTime MonthStart(TDateTime Day, int Shift) {
  int Y, M, D;
  DecodeDate(Day, Y, M, D);
  // Counts months from year 0 so that Shift can cross a year boundary. For example, Y 5, M 1,
  // Shift -1 gives Months = 60 + 0 - 1 = 59, so the result is year 59 / 12 = 4, month 59 % 12 + 1
  // = 12, day 1.
  const int Months = Y * 12 + (M - 1) + Shift;
  return EncodeDate(Months / 12, Months % 12 + 1, 1);
}

// The bounds of a filter for the day Today: From (inclusive) and, when the
// filter has an upper bound, To (exclusive). False for "всі".
bool FilterBounds(int Filter, TDateTime Today, TDateTime& From, TDateTime& To, bool& HasTo) {
  // HasTo starts true; only the last-week case clears it.
  HasTo = true;
  switch (Filter) {
    case rlfToday:
      From = Today;
      To = Today + 1;
      return true;
    // Seven days back from Today with no upper bound, so rows dated after today also show.
    case rlfLastWeek:
      From = Today - 7;
      HasTo = false;
      return true;
    case rlfThisMonth:
      From = MonthStart(Today, 0);
      To = MonthStart(Today, 1);
      return true;
    case rlfLastMonth:
      From = MonthStart(Today, -1);
      To = MonthStart(Today, 0);
      return true;
    default:
      // rlfAll, or any index outside the enum, returns false and leaves From and To as they were;
      // the caller then uses the plain statement.
      return false;
  }
}

}  // namespace

// Holds the host, used to switch pages on a double click, and the chosen session ID, where 0 or
// less means no choice.
struct TVekJournalPage::TImpl {
  explicit TImpl(IVekMainHost& H) : Host(H) {}
  IVekMainHost& Host;
  int64_t SelectedSessionID = 0;
};

// With no dmoMain yet, the query starts without a connection; RunQuery attaches one on its first
// run.
TVekJournalPage::TVekJournalPage(IVekMainHost& Host, QWidget* Parent)
    : QWidget(Parent),
      queryResultsLog(dmoMain ? &dmoMain->DBConnection : nullptr),
      FImpl(std::make_unique<TImpl>(Host)) {
  // ActivatePage and IsActivePage find this page by this name.
  setObjectName("tshtResultsLog");
  setWindowTitle("Журнал");

  pnlResultsLogFilter = new QWidget(this);
  pnlResultsLogFilter->setObjectName("pnlResultsLogFilter");
  lblResultsLogFilter = new QLabel("Показати результати", pnlResultsLogFilter);
  lblResultsLogFilter->setObjectName("lblResultsLogFilter");
  cmbResultsLogFilter = new QComboBox(pnlResultsLogFilter);
  cmbResultsLogFilter->setObjectName("cmbResultsLogFilter");
  cmbResultsLogFilter->addItems({"всі", "за сьогодні", "за останній тиждень", "за поточний місяць",
                                 "за попередній місяць"});
  // The item order above must match TResultsLogFilter, because the current index goes straight to
  // FilterBounds.
  cmbResultsLogFilter->setCurrentIndex(rlfAll);
  lblResultsLogFilter->setBuddy(cmbResultsLogFilter);
  auto* FilterLayout = new QHBoxLayout(pnlResultsLogFilter);
  FilterLayout->setContentsMargins(4, 4, 4, 4);
  FilterLayout->addWidget(lblResultsLogFilter);
  FilterLayout->addWidget(cmbResultsLogFilter);
  FilterLayout->addStretch(1);
  // activated is emitted only for the operator's choice, not for the setCurrentIndex above, so
  // building the page runs no query.
  connect(cmbResultsLogFilter, qOverload<int>(&QComboBox::activated), this,
          &TVekJournalPage::cmbResultsLogFilterChange);

  // Only the text is set here; the query first opens when the page shows.
  queryResultsLog.SQL.SetText(SResultsLogSelect);

  dbgridResultsLog = new TRxDBGrid(this);
  dbgridResultsLog->setObjectName("dbgridResultsLog");
  dbgridResultsLog->SetAlternateColor(0xF5FFF5);
  dbgridResultsLog->SetFocusColor(0x0000FF);
  // The grid shows ImitationFlags through the page's handler instead of the raw number.
  const TFieldGetTextEvent ImitationText = [this](TDBField& Sender, std::string& Text, bool DisplayText) {
    queryResultsLogImitationFlagsGetText(Sender, Text, DisplayText);
  };
  dbgridResultsLog->SetFieldSpecs({
      {.FieldName = "idSession", .Label = "ID", .Width = 5},
      {.FieldName = "idSubUnitType", .Visible = false},
      {.FieldName = "StartTime",
       .Label = "Час початку",
       .Width = 13,
       .Alignment = taCenter,
       .DisplayFormat = "yyyy-MM-dd HH:mm"},
      {.FieldName = "Completed",
       .Label = "Завершено",
       .Width = 9,
       .Alignment = taCenter,
       .DisplayValues = "True;False"},
      {.FieldName = "UnitName", .Label = "Частина", .Width = 20},
      {.FieldName = "SubUnitName", .Label = "Підрозділ", .Width = 20},
      {.FieldName = "ExerciseCaption", .Label = "Вправа", .Width = 45},
      {.FieldName = "ImitationFlags",
       .Label = "Підсвітлення",
       .Alignment = taCenter,
       .OnGetText = ImitationText},
      {.FieldName = "HeaterLevel", .Label = "Рівень нагрівача"},
      {.FieldName = "DirectionsCount", .Label = "Напрямки", .Width = 8, .Alignment = taCenter},
      {.FieldName = "StartTargetID", .Label = "Початкова мішень", .Width = 8, .Alignment = taCenter},
      {.FieldName = "CommanderRank", .Label = "Звання командира"},
      {.FieldName = "CommanderJobTitle", .Label = "Посада командира"},
      {.FieldName = "CommanderFirstName", .Label = "Ім'я командира"},
      {.FieldName = "CommanderMiddleName", .Label = "По-батькові командира"},
      {.FieldName = "CommanderLastName", .Label = "Прізвище командира"},
      {.FieldName = "HeadShootingName", .Label = "Керівник стрільб", .Width = 25},
      {.FieldName = "OperatorName", .Label = "Оператор", .Width = 20},
      {.FieldName = "ExpertMode", .Visible = false},
  });
  dbgridResultsLog->SetDataSet(&queryResultsLog);
  connect(dbgridResultsLog, &QAbstractItemView::clicked, this, &TVekJournalPage::dbgridResultsLogCellClick);
  // Presses and double clicks on the rows and on the titles.
  dbgridResultsLog->viewport()->installEventFilter(this);
  // The title row gets the filter too, so a press there can be told apart from a press on a row.
  dbgridResultsLog->horizontalHeader()->viewport()->installEventFilter(this);

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  Layout->addWidget(pnlResultsLogFilter);
  Layout->addWidget(dbgridResultsLog, 1);
}

TVekJournalPage::~TVekJournalPage() {
  // The grid goes with the page's children, after the query: it lets go first.
  dbgridResultsLog->SetDataSet(nullptr);
  // Closed after the grid has let go of it.
  queryResultsLog.Close();
}

int64_t TVekJournalPage::SelectedSessionID() const { return FImpl->SelectedSessionID; }

void TVekJournalPage::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  // Each showing reopens or refreshes the query, so sessions stored since the last showing appear.
  tshtResultsLogShow();
}

bool TVekJournalPage::eventFilter(QObject* Watched, QEvent* Event) {
  const QEvent::Type Type = Event->type();
  if (Type == QEvent::MouseButtonPress || Type == QEvent::MouseButtonDblClick) {
    // The second press of a double click comes as the double click itself.
    const bool OnTitle = Watched == dbgridResultsLog->horizontalHeader()->viewport();
    // MouseDown runs before DblClick, so a double click on the title clears the choice first and
    // DblClick then returns without doing anything.
    dbgridResultsLogMouseDown(OnTitle);
    if (Type == QEvent::MouseButtonDblClick) dbgridResultsLogDblClick();
  }
  // The event always goes on to normal handling; the filter only watches.
  return QWidget::eventFilter(Watched, Event);
}

void TVekJournalPage::tshtResultsLogShow() {
  RunAction([this] { RunQuery(); });
}

void TVekJournalPage::cmbResultsLogFilterChange() {
  RunAction([this] {
    // Closed before the text and parameters change, so the new statement is prepared from scratch.
    queryResultsLog.Close();
    TDateTime From = 0, To = 0;
    bool HasTo = false;
    // Date() rather than the raw clock, so the bounds follow the program's own day.
    if (!FilterBounds(cmbResultsLogFilter->currentIndex(), Date(), From, To, HasTo)) {
      queryResultsLog.SQL.SetText(SResultsLogSelect);
    } else if (HasTo) {
      queryResultsLog.SQL.SetText(std::string(SResultsLogSelect) +
                                  " WHERE StartTime >= :DateFrom and StartTime < :DateTo");
      queryResultsLog.SetParams({{"DateFrom", TDBValue::DateTime(From)}, {"DateTo", TDBValue::DateTime(To)}});
    } else {
      queryResultsLog.SQL.SetText(std::string(SResultsLogSelect) + " WHERE StartTime >= :DateFrom");
      queryResultsLog.SetParams({{"DateFrom", TDBValue::DateTime(From)}});
    }
    RunQuery();
  });
}

void TVekJournalPage::RunQuery() {
  // Covers a page built before dmoMain existed.
  if (!queryResultsLog.Connection() && dmoMain) queryResultsLog.SetConnection(&dmoMain->DBConnection);
  RefreshDataset(queryResultsLog, true);
  // The grid is reloaded and its columns fitted only after the refresh, so it shows the new rows.
  dbgridResultsLog->Reload();
  dbgridResultsLog->FitColumns();
}

void TVekJournalPage::queryResultsLogImitationFlagsGetText(TDBField& Sender, std::string& Text,
                                                           bool /*DisplayText*/) {
  // Only the low byte of the stored integer is passed to the short-text function.
  ImitationToShortText(Text, static_cast<uint8_t>(Sender.AsInteger()));
}

void TVekJournalPage::dbgridResultsLogMouseDown(bool OnTitle) {
  // A press on a data row leaves the old choice in place; the clicked signal that follows sets the
  // new one.
  if (OnTitle || !queryResultsLog.Active() || queryResultsLog.IsEmpty()) FImpl->SelectedSessionID = 0;
}

void TVekJournalPage::dbgridResultsLogCellClick() {
  // Takes idSession from the query's current record; an inactive or empty query gives 0.
  FImpl->SelectedSessionID = queryResultsLog.Active() && !queryResultsLog.IsEmpty()
                                 ? queryResultsLog.FieldByName("idSession").AsLargeInt()
                                 : 0;
}

void TVekJournalPage::dbgridResultsLogDblClick() {
  const int64_t ID = FImpl->SelectedSessionID;
  if (ID <= 0) return;
  // The running session's results are already on this window's results page, so no separate window
  // opens.
  if (ID == SessionParams.SessionID) {
    FImpl->Host.ActivatePage("tshtResults");
    return;
  }
  // Session keys are the table's INT column.
  RunAction([ID] { ShowSessionResult(static_cast<int32_t>(ID)); });
}
