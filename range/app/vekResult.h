// vekResult: the stored results of one past shooting session - its Session
// row as a summary, its rows of the view ViewResult in a grid - in a modal
// window that can produce the report of that session's shooters. The
// session journal opens it. Reads through dmoMain.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

#include "DBQuery.h"

class QAction;
class QLabel;
class QStatusBar;
class QToolBar;
class TRxDBGrid;

class TfrmResult : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmResult(QWidget* Owner);
  ~TfrmResult() override;

  QToolBar* tbrResult;
  QAction* actResultReport;
  QLabel* lblSessionInfo;
  QLabel* lblIncompleted;
  TRxDBGrid* dbgridResult;
  TDBQuery queryResult;
  QStatusBar* stbrResult;

  // Fills the window from the session's row and its results: caption,
  // summary, warning for an unfinished session, grid. Database errors raise.
  void OpenSession(int32_t SessionID);

 public slots:
  // The report of the shown results: every row a shooter who has fired.
  void actResultReportExecute();
  // The status bar shows the current record number and the record count.
  void queryResultAfterScroll();
};

// Shows the stored results of the session modally over the main form.
// Database errors raise before the window is shown.
void ShowSessionResult(int32_t SessionID);

// The summary of the current row of a query on Session: the unit, the
// sub-unit, the exercise, the start, the illumination, the directions and
// the head of shooting, one per line, lines separated by CR.
[[nodiscard]] std::string GetSessionInfoText(const TDBQuery& Query);
