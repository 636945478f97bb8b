// The journal page of the main window: the stored sessions, filtered by
// date; a double click opens a session's results.
//
// The rows come from the view ViewSession through dmoMain. The date filters
// are bounds the program computes from its own clock (Date(), so a test's
// clock hook moves "today") and binds as parameters; no text of the user's
// reaches the statement.
#pragma once

#include <QWidget>

#include <memory>

#include <cstdint>
#include <string>

#include "DBQuery.h"

class IVekMainHost;
class QComboBox;
class QLabel;
class TRxDBGrid;

class TVekJournalPage : public QWidget {
  Q_OBJECT

 public:
  // objectName "tshtResultsLog".
  TVekJournalPage(IVekMainHost& Host, QWidget* Parent = nullptr);
  ~TVekJournalPage() override;

  // The journal row last clicked (0 before any).
  [[nodiscard]] int64_t SelectedSessionID() const;

  // The filter bar and the grid (children of the page under these names).
  QWidget* pnlResultsLogFilter;
  QLabel* lblResultsLogFilter;
  QComboBox* cmbResultsLogFilter;
  TRxDBGrid* dbgridResultsLog;
  // "select * from ViewSession" and the clause of the chosen filter.
  TDBQuery queryResultsLog;

 public slots:
  // Refreshes (or opens) the query and fits the columns.
  void tshtResultsLogShow();
  // Runs the query again with the clause of the chosen filter.
  void cmbResultsLogFilterChange();
  // Left button on a row: that row's session becomes the chosen one.
  void dbgridResultsLogCellClick();
  // The chosen session's results: the results page for the current
  // session, else the result window; nothing before a choice.
  void dbgridResultsLogDblClick();

 public:
  // A press clears the choice when the journal has no rows or when it lies
  // on the title row.
  void dbgridResultsLogMouseDown(bool OnTitle);
  // The grid's text of ImitationFlags: the short illumination texts.
  void queryResultsLogImitationFlagsGetText(TDBField& Sender, std::string& Text, bool DisplayText);

 protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // Opens the query (refreshed when open), reloads the grid and fits its
  // columns; on a database error the grid keeps what it showed.
  void RunQuery();

  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
