/*
 * Shows one stored shooting session in a modal window: a header built from the Session row, a
 * notice when the session is incomplete, and a grid over ViewResult filtered by session.
 * ShowSessionResult creates the form, OpenSession loads both queries, and the report action walks
 * the grid's dataset into a fresh TVekStaffList and hands it to ShowReport. The status bar follows
 * the grid's current record.
 */
#include "vekResult.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

#include "SysUtils.h"
#include "vekApplication.h"
#include "vekCommon.h"
#include "vekDBGrid.h"
#include "vekDBUtils.h"
#include "vekData.h"
#include "vekNelp2Texts.h"
#include "vekQtGlue.h"
#include "vekReport.h"
#include "vekStaff.h"
#include "vekWorkArea.h"

namespace {

// "2025-03-05 07:04".
std::string StartTimeText(const TDBQuery& Query) {
  // Keeps the first 16 characters of the SQL date-time text, that is, up to the minutes, as in the
  // example above.
  return DateTimeToSQLText(Query.FieldByName("StartTime").AsDateTime()).substr(0, 16);
}

TVekRatingMark MarkOf(int32_t Value) {
  // A stored value outside rmBad..rmHigh is read as rmBad and does not fail.
  return Value >= rmBad && Value <= rmHigh ? static_cast<TVekRatingMark>(Value) : rmBad;
}

std::vector<TDBGridFieldSpec> ResultFieldSpecs() {
  return {
      {.FieldName = "idResult", .Label = "ID", .Width = 4},
      {.FieldName = "idSession", .Visible = false},
      {.FieldName = "Seq", .Visible = false},
      {.FieldName = "StartTime",
       .Label = "Час початку",
       .Width = 14,
       .Alignment = taCenter,
       .DisplayFormat = "yyyy-MM-dd HH:mm:ss"},
      {.FieldName = "JobTitle", .Label = "Посада"},
      {.FieldName = "RankName", .Label = "Військове звання", .Width = 15},
      {.FieldName = "LastName", .Label = "Прізвище", .Width = 15},
      {.FieldName = "FirstName", .Label = "Ім’я", .Width = 15},
      {.FieldName = "MiddleName", .Label = "По батькові", .Width = 15},
      {.FieldName = "ViewName", .Visible = false},
      {.FieldName = "idWeaponType", .Visible = false},
      {.FieldName = "WeaponTypeName", .Label = "Тип зброї"},
      {.FieldName = "WeaponModel", .Label = "Модель зброї"},
      {.FieldName = "Mark", .Label = "Оцінка"},
      {.FieldName = "HitTagets", .Label = "Мішені", .Width = 20},
      {.FieldName = "AmmoCount", .Label = "Боєприпаси"},
      {.FieldName = "Comment", .Label = "Коментар", .Width = 20},
  };
}

}  // namespace

std::string GetSessionInfoText(const TDBQuery& Query) {
  std::string Imitation;
  ImitationToText(Imitation, static_cast<uint8_t>(Query.FieldByName("ImitationFlags").AsInteger()));
  // Lines are separated by CR alone; OpenSession turns them into LF for the label.
  return Query.FieldByName("UnitName").AsString() + "\r" +
         "підрозділ: " + Query.FieldByName("SubUnitName").AsString() + "\r" +
         "вправа: " + Query.FieldByName("ExerciseCaption").AsString() + "\r" +
         "час початку стрільб: " + StartTimeText(Query) + "\r" +
         "підсвітлення: " + Imitation + "\r" +
         "кількість напрямків: " + Query.FieldByName("DirectionsCount").AsString() + "\r" +
         "керівник стрільб: " + Query.FieldByName("HeadShootingName").AsString();
}

// queryResult is bound to the main connection; its text here selects all results until OpenSession
// replaces it with a filtered one.
TfrmResult::TfrmResult(QWidget* Owner) : QDialog(Owner), queryResult(&dmoMain->DBConnection) {
  setObjectName("frmResult");
  setWindowTitle("Збережений результат");
  resize(900, 600);

  actResultReport = NewAction(this, "actResultReport", Q("Сформувати відомість"), [this] { actResultReportExecute(); },
                              {.Category = "Result"});

  tbrResult = new QToolBar(this);
  tbrResult->setObjectName("tbrResult");
  tbrResult->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tbrResult->addAction(actResultReport);

  lblSessionInfo = new QLabel(this);
  lblSessionInfo->setObjectName("lblSessionInfo");
  lblIncompleted = new QLabel(
      "УВАГА: Цей сеанс стрільб не було завершено!\n"
      "Наявні результати для неповного особового складу підрозділу і у відомості загальні "
      "показники будуть некоректними!",
      this);
  lblIncompleted->setObjectName("lblIncompleted");
  lblIncompleted->setAlignment(Qt::AlignCenter);
  // The long lines wrap in a narrow window (a small screen).
  for (QLabel* L : {lblSessionInfo, lblIncompleted}) L->setWordWrap(true);
  lblIncompleted->setVisible(false);

  queryResult.SQL.SetText("select * from ViewResult");
  dbgridResult = new TRxDBGrid(this);
  dbgridResult->setObjectName("dbgridResult");
  dbgridResult->SetAlternateColor(0xF5FFF5);
  dbgridResult->SetFieldSpecs(ResultFieldSpecs());
  dbgridResult->SetDataSet(&queryResult);
  // Every record change updates the status bar, which reads "RecNo / RecordCount".
  connect(dbgridResult, &TRxDBGrid::CurrentRecordChanged, this, &TfrmResult::queryResultAfterScroll);

  stbrResult = new QStatusBar(this);
  stbrResult->setObjectName("stbrResult");
  stbrResult->setSizeGripEnabled(false);

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(4);
  Layout->addWidget(tbrResult);
  Layout->addWidget(lblSessionInfo);
  Layout->addWidget(lblIncompleted);
  Layout->addWidget(dbgridResult, 1);
  Layout->addWidget(stbrResult);
}

// Closes the result query before the members are destroyed.
TfrmResult::~TfrmResult() { queryResult.Close(); }

void TfrmResult::OpenSession(int32_t SessionID) {
  const std::unique_ptr<TDBQuery> Session = dmoMain->NewReadOnlyQuery();
  // SessionID is an integer formatted by IntToStr, so only digits enter the SQL text.
  Session->SQL.SetText("select * from `Session` where idSession=" + IntToStr(SessionID));
  CreateDatasetFields(*Session);
  Session->Open();

  setWindowTitle(windowTitle() + " - " + QString::fromStdString(StartTimeText(*Session)) + " " +
                 QString::fromStdString(Session->FieldByName("UnitName").AsString()) + ", " +
                 QString::fromStdString(Session->FieldByName("SubUnitName").AsString()));
  // The warning shows when Completed is false.
  lblIncompleted->setVisible(!Session->FieldByName("Completed").AsBoolean());
  // The summary's lines are separated by CR; the label breaks lines at LF.
  lblSessionInfo->setText(QString::fromStdString(GetSessionInfoText(*Session)).replace('\r', '\n'));

  // The query is closed before its text changes, then reopened, and the grid is reloaded so its
  // columns follow the new dataset.
  queryResult.Close();
  queryResult.SQL.SetText("select * from ViewResult where idSession=" + IntToStr(SessionID));
  queryResult.Open();
  dbgridResult->Reload();
  dbgridResult->FitColumns();
}

void TfrmResult::actResultReportExecute() {
  TVekStaffList List;
  // Walks the whole dataset from its first record, so the report covers every result row of the
  // session in grid order.
  for (queryResult.First(); !queryResult.Eof(); queryResult.Next()) {
    const auto Field = [this](const char* Name) -> const TDBField& { return queryResult.FieldByName(Name); };
    const int32_t Index =
        List.Add(-1, WeaponTypeFromText(Field("idWeaponType").AsString(), 0), Field("WeaponModel").AsString(),
                 Field("RankName").AsString(), Field("JobTitle").AsString(), Field("FirstName").AsString(),
                 Field("MiddleName").AsString(), Field("LastName").AsString());
    TVekStaffItem& Item = *List.GetItem(Index);
    // Every stored row is taken as a finished shooter with its saved start time, hits, mark,
    // ammunition and comment.
    Item.Completed = true;
    Item.StartTime = Field("StartTime").AsDateTime();
    StrToHitTargets(Item.HitTargets, Field("HitTagets").AsString());
    Item.Mark = MarkOf(Field("Mark").AsInteger());
    Item.AmmoCount = Field("AmmoCount").AsInteger();
    Item.Comment = Field("Comment").AsString();
  }
  // The grid and the dataset stand on the first row again.
  dbgridResult->SelectRecord(1);
  ShowReport(this, List);
}

void TfrmResult::queryResultAfterScroll() {
  stbrResult->showMessage(
      QString("%1 / %2").arg(queryResult.Active() ? queryResult.RecNo() : 0).arg(
          queryResult.Active() ? queryResult.RecordCount() : 0));
}

void ShowSessionResult(int32_t SessionID) {
  // The form lives on the stack and is destroyed when the modal loop ends.
  TfrmResult Form(ApplicationMainForm());
  Form.OpenSession(SessionID);
  // Maximised; its normal size fits the screen too.
  FitWindowToWorkArea(&Form, Form.size());
  Form.setWindowState(Qt::WindowMaximized);
  Form.exec();
}
