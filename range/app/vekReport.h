// vekReport: the shooting report ("відомість") of a list of shooters - an
// HTML page made from the report template stored in the table Template that
// serves the session's sub-unit type and weapons, filled with the session's
// figures and one block per shooter, written as "export.html" into the
// range program's per-user folder and opened in the web browser - and the
// small window that shows its progress meanwhile.
//
// Template language: that of THDocProducer. Variable tags <#NAME> take the
// session's values (from SessionParams), the list's counts and, inside the
// WHILE section, the values of the current shooter; the WHILE section runs
// once per shooter in list order. Every value is HTML-escaped (& < > ");
// the template itself is trusted. An unknown name, or an empty value, gives
// "&nbsp;". An IF section is always skipped, one whose condition begins with
// "!" always kept (their ELSE parts the other way round).
//
// The template is read through dmoMain; the header values and the choice of
// template always come from the current session, also when the shooters
// of a stored session are reported.
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>

#include "keHDocProducer.h"
#include "vekStaff.h"

class QCloseEvent;
class QFrame;
class QLabel;
class QProgressBar;

class TfrmReport : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmReport(QWidget* Owner);
  ~TfrmReport() override;

  QFrame* pnlReport;
  QLabel* lblReport;
  QProgressBar* pgbarReport;

  // The list being reported; not owned.
  TVekStaffList* ReportStaff = nullptr;
  // The producer of the running report; owned while it runs.
  std::unique_ptr<THDocProducer> Producer;
  // The shooter the row variables refer to.
  int32_t RowIndex = 0;

  // Produces the report of Staff into ReportFileName() and, when that
  // succeeded, opens the file in the browser. Database and file errors
  // raise (after the window was hidden); then no browser is started.
  void ProduceReport(TVekStaffList& Staff);

  // The value of a template variable; names arrive in upper case.
  void ReportTag(const std::string& TagName, std::u16string& Text);
  // The unescaped value of a variable of the session, the list or the
  // current shooter; "" for an unknown name.
  [[nodiscard]] std::string ReportVariable(const std::string& Name) const;
  void ReportCondition(THDocProducer& Sender, const std::string& TagName,
                       const std::u16string& Condition, bool& Allow);
  void ReportLoopEnd(const std::string& TagName);

 public slots:
  // The close action frees the form.
  void FormClose();

 protected:
  // A close while the report is produced (from showing the window until it
  // is hidden again) is refused: the window stays until its owner releases it.
  void closeEvent(QCloseEvent* Event) override;

 private:
  // The named condition; no name is known, so Allow stays False.
  void EvaluateReportCondition(const std::u16string& Name, bool& Allow);
  [[nodiscard]] int32_t ShooterCount() const;
  // Repaints the window and lets the system draw it.
  void ShowProgress();

  bool FProducing = false;
};

// The report file: UserDataDir + "/export.html".
[[nodiscard]] std::string ReportFileName();

// Produces and opens the report of Staff in a progress window of Owner,
// which is released afterwards (also when an error passes out).
void ShowReport(QWidget* Owner, TVekStaffList& Staff);

// Text with &, <, > and " written as HTML character references.
[[nodiscard]] std::string EscapeHTMLText(const std::string& Text);
