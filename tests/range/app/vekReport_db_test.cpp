// The report from templates on the private test server, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ReportDbTest.h"
#include "DBConnection.h"
#include "TestEnv.h"
#include "vekReport.h"
#include "vekStaff.h"

namespace {

class ReportTest : public TReportDbTest {
 protected:
  void SetUp() override {
    TReportDbTest::SetUp();
    if (HasFatalFailure()) return;
    // Branch 1 is "G", sub-unit type 2 is its "T": the template ident "G.T".
    Exec("insert into Unit (idUnit, idBranch, Name) values (5, 1, 'В/ч \"А0000\" & <Б>')");
    Exec("insert into SubUnit (idSubUnit, idUnit, idSubUnitType, Name) values (8, 5, 2, '1 рота')");
    TVekSessionParams& P = SessionParams;
    P.UnitID = 5;
    P.SubUnitID = 8;
    P.SubUnitTypeID = 2;
    P.SetWeaponTypes(VekSetOf(wtAutomat, wtPistol));  // "AP"
  }

  // Appends a shooter; Mark < 0: not fired yet.
  static void AddShooter(TVekStaffList& L, TVekWeaponType Weapon, const std::string& Model,
                         const std::string& Rank, const std::string& Job, const std::string& First,
                         const std::string& Middle, const std::string& Last, int Mark,
                         TVekHitTargetDynArray Hits = {}) {
    TVekStaffItem& I = *L.GetItem(L.Add(7, Weapon, Model, Rank, Job, First, Middle, Last));
    I.Completed = Mark >= 0;
    I.Mark = Mark >= 0 ? static_cast<TVekRatingMark>(Mark) : rmBad;
    I.HitTargets = std::move(Hits);
  }

  // Shows the report of L over a window, which then holds no progress
  // window, also when an exception passes.
  void Report(TVekStaffList& L) {
    QWidget Owner;
    Owner.show();
    struct TCheck {
      QWidget& Owner;
      ~TCheck() {
        EXPECT_TRUE(Owner.findChildren<TfrmReport*>().isEmpty()) << "the progress window was not released";
      }
    } Check{Owner};
    ShowReport(&Owner, L);
  }
};

TEST_F(ReportTest, PageFromTheSessionAndItsShooters) {
  TVekSessionParams& P = SessionParams;
  P.TimeOfDay = todNight;
  P.StaffCount = 4;
  P.Exercise.Name = "Вправа <№1>";
  P.CommanderRankName = "майор";
  P.CommanderFirstName = "Іван";
  P.CommanderLastName = "Петренко";
  P.HeadShootingName = "О'Брайен \"Сокіл\"";

  AddTemplate("N.X", "*", "wrong branch");
  AddTemplate("G.T", "A", "not every weapon");
  AddTemplate(
      "G.M,G.T", "MAPS",
      "<html><head><style>body{font-family:<#FONTFAMILY>;font-size:<#fontsize>}</style></head><body>\n"
      "<h1><#BRANCHNAME> / <#UNITNAME> / <#SUBUNITNAME></h1>\n"
      "<p><#EXERCISENAME> <#TIMEOFDAY> <#TIMESOFDAY> <#DATE> <#STAFFCOUNT></p>\n"
      "<p>[<#COMMANDERJOBTITLE>] <#COMMANDERRANK> <#COMMANDERFULLNAME>; <#HEADSHOOTINGNAME></p>\n"
      "<table>\n"
      "<![WHILE rows]><tr><td><#NUMBER></td><td><#RANK> <#JOBTITLE></td><td><#SHORTNAME></td>"
      "<td><#WEAPONTYPE> <#WEAPONMODEL></td><td><#HITTARGETS></td><td><#MARK></td></tr>\n"
      "<![ENDWHILE]></table>\n"
      "<p><#COMPLETEDCOUNT> <#HIGHCOUNT> <#MIDCOUNT> <#LOWCOUNT> <#BADCOUNT> <#SUCCESSCOUNT> "
      "<#SUCCESSPERCENT>=<#SUCCPERCENT>=<#PERCENT>% <#SUBUNITMARK></p>\n"
      "<![IF signed]>hidden<![ELSE]>shown<![ENDIF]> <![IF !signed]>kept<![ELSE]>dropped<![ENDIF]>"
      " <![REPEAT]>once<![UNTIL more]>\n"
      "[<#NOSUCH a=1>] [<#SHORTNAME>] [<#NUMBER>]\n"
      "</body></html>\n");

  TVekStaffList L;
  AddShooter(L, wtAutomat, "АК-74", "солдат", "стрілець & кулеметник", "Тарас", "Григорович",
             "Шевченко<script>", rmHigh, {{3, 2, 10}, {7, 1, 5}});
  AddShooter(L, wtPistol, "\"ПМ\"", "сержант", "командир", "Леся", "", "Українка", rmLow);
  AddShooter(L, wtAutomat, "АК-74", "солдат", "стрілець", "Іван", "Якович", "Франко", -1);

  // The report of before is replaced.
  ForceUserDataDir();
  testenv::WriteFileBytes(ReportFileName(), "old report");

  Report(L);
  EXPECT_EQ(
      "\xEF\xBB\xBF"
      "<html><head><style>body{font-family:Arial, Tahoma, Verdana, Helvetica;font-size:small}</style></head><body>\n"
      "<h1>Сухопутні війська / В/ч &quot;А0000&quot; &amp; &lt;Б&gt; / 1 рота</h1>\n"
      "<p>Вправа &lt;№1&gt; вночі вночі 05-03-2025 4</p>\n"
      "<p>[&nbsp;] майор Петренко Іван; О'Брайен &quot;Сокіл&quot;</p>\n"
      "<table>\n"
      "<tr><td>1</td><td>солдат стрілець &amp; кулеметник</td><td>Шевченко&lt;script&gt; Т.Г.</td>"
      "<td>A АК-74</td><td>3(2), 7</td><td>відмінно</td></tr>\n"
      "<tr><td>2</td><td>сержант командир</td><td>Українка Л.</td>"
      "<td>P &quot;ПМ&quot;</td><td>&nbsp;</td><td>задовільно</td></tr>\n"
      "<tr><td>3</td><td>солдат стрілець</td><td>Франко І.Я.</td>"
      "<td>A АК-74</td><td>&nbsp;</td><td>не задовільно</td></tr>\n"
      "</table>\n"
      "<p>2 1 0 1 1 2 66=66=66% не задовільно</p>\n"
      "shown kept once\n"
      "[&nbsp;] [&nbsp;] [4]\n"
      "</body></html>\n",
      ReportBytes());
  ExpectReportOpened();
  EXPECT_TRUE(Prompter.Prompts.empty());
}

TEST_F(ReportTest, TemplateChoice) {
  TVekStaffList L;
  AddShooter(L, wtAutomat, "АК-74", "солдат", "стрілець", "Іван", "", "Франко", rmMiddle);

  // No template serves the session: an empty page, still opened.
  AddTemplate("G.M", "*", "other sub-unit type");
  AddTemplate("*", "PA", "weapons in another order");
  Report(L);
  EXPECT_EQ("", ReportBytes());
  ExpectReportOpened();

  // A template for every sub-unit type and every weapon serves it.
  AddTemplate("*", "*", "<#SHORTNAME><![WHILE r]>:<#SHORTNAME>,<#MARK><![ENDWHILE]>");
  Dialogs.Started.clear();
  Report(L);
  EXPECT_EQ("\xEF\xBB\xBFФранко І.:Франко І.,добре", ReportBytes());
  ExpectReportOpened();

  // Idents from the database reach the pattern as they stand: a quote, a
  // backslash or a LIKE wildcard neither breaks the query nor widens it.
  Exec("delete from Template");
  Exec("insert into Branch (idBranch, Ident, Name) values (40, '\"', 'quote')");
  Exec("insert into SubUnitType (idSubUnitType, idBranch, Ident, Name) values (50, 40, '%', 'percent'), "
       "(51, 40, '\\\\', 'backslash')");
  Exec("update Unit set idBranch=40 where idUnit=5");
  AddTemplate("\".Z", "*", "wildcard taken for a letter");
  AddTemplate("x\".%y", "*", "percent");
  AddTemplate("\".\\", "*", "backslash");
  const struct {
    int32_t SubUnitType;
    const char* Page;
  } Cases[] = {{50, "percent"}, {51, "backslash"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Page);
    SessionParams.SubUnitTypeID = C.SubUnitType;
    Report(L);
    EXPECT_EQ(std::string("\xEF\xBB\xBF") + C.Page, ReportBytes());
  }
}

TEST_F(ReportTest, ProgressMovesEveryThirtyShooters) {
  AddTemplate("*", "*", "<![WHILE r]>x<![ENDWHILE]>|<![WHILE again]>y<![ENDWHILE]>");
  TVekStaffList L;
  for (int I = 0; I < 65; ++I) AddShooter(L, wtAutomat, "", "", "", "Ім'я", "", "Прізвище", rmHigh);

  TfrmReport Form(nullptr);
  EXPECT_EQ("Report", Form.windowTitle().toStdString());
  EXPECT_EQ("Зачекайте будь ласка, йде генерація звіту...", Form.lblReport->text().toStdString());
  EXPECT_TRUE(Form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(Form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(Form.pgbarReport->isTextVisible());
  QSignalSpy Values(Form.pgbarReport, &QProgressBar::valueChanged);
  std::vector<bool> VisibleAt;
  QObject::connect(Form.pgbarReport, &QProgressBar::valueChanged,
                   [&](int) { VisibleAt.push_back(Form.isVisible()); });

  Form.ProduceReport(L);
  // The rows are not counted again: the second loop makes no round.
  EXPECT_EQ("\xEF\xBB\xBF" + std::string(65, 'x') + "|", ReportBytes());
  EXPECT_EQ(65, Form.RowIndex);
  std::vector<int> Seen;
  for (const QList<QVariant>& V : Values) Seen.push_back(V[0].toInt());
  // Each loop starts the bar at 0.
  EXPECT_EQ((std::vector<int>{0, 30, 60, 0}), Seen);
  EXPECT_EQ(0, Form.pgbarReport->minimum());
  EXPECT_EQ(65, Form.pgbarReport->maximum());
  EXPECT_EQ((std::vector<bool>{true, true, true, true}), VisibleAt);
  EXPECT_FALSE(Form.isVisible());
  EXPECT_FALSE(Form.Producer);
  ExpectReportOpened();
}

// A close that reaches the window while it shows (events are served then)
// is refused: the window stays for the report to end. Afterwards a close
// frees it.
TEST_F(ReportTest, TheWindowStaysWhileTheReportIsProduced) {
  AddTemplate("*", "*", "<![WHILE r]>x<![ENDWHILE]>");
  TVekStaffList L;
  AddShooter(L, wtAutomat, "", "", "", "Іван", "", "Франко", rmHigh);
  QWidget Owner;
  QPointer<TfrmReport> Form = new TfrmReport(&Owner);
  std::vector<bool> Closed;
  QTimer::singleShot(0, Form, [&] { Closed.push_back(Form->close()); });
  Form->ProduceReport(L);
  ASSERT_TRUE(Form);
  EXPECT_EQ(std::vector<bool>{false}, Closed);
  EXPECT_EQ("\xEF\xBB\xBFx", ReportBytes());
  ExpectReportOpened();
  EXPECT_TRUE(Form->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(Form);
}

// The demonstration's template (demo/report.html) writes the head of
// shooting as the name is written: the period of his initials ends it.
TEST_F(ReportTest, TheDemonstrationTemplateWritesNamesAsTheyAre) {
  AddTemplate("*", "*", testenv::ReadFileBytes(std::string(KROVEL_SOURCE_DIR) + "/demo/report.html"));
  SessionParams.HeadShootingName = "майор Ковальчук О.П.";
  SessionParams.CommanderRankName = "капітан";
  SessionParams.CommanderLastName = "Мельник";
  TVekStaffList L;
  AddShooter(L, wtAutomat, "АК-74", "солдат", "стрілець", "Іван", "Петрович", "Франко", rmHigh);
  Report(L);
  const std::string Page = ReportBytes();
  EXPECT_NE(std::string::npos, Page.find("<p>Керівник стрільб: майор Ковальчук О.П.</p>")) << Page;
  EXPECT_NE(std::string::npos, Page.find("<td>Франко І.П.</td>")) << Page;
  EXPECT_EQ(std::string::npos, Page.find("..")) << Page;
}

TEST_F(ReportTest, ErrorsReachTheCallerAndOpenNothing) {
  TVekStaffList L;
  AddShooter(L, wtAutomat, "", "", "", "Іван", "", "Франко", rmHigh);
  AddTemplate("*", "*", "page");

  // The report folder cannot be made (a file is in its place).
  testenv::WriteFileBytes(Tmp / "Krovel", "a file");
  EXPECT_THROW(Report(L), EInOutError);
  ::unlink((Tmp / "Krovel").c_str());

  // A database error, after an old report was removed.
  ForceUserDataDir();
  testenv::WriteFileBytes(ReportFileName(), "old report");
  Exec("drop table Template");
  EXPECT_THROW(Report(L), EDatabaseError);
  EXPECT_EQ("(none)", ReportBytes());

  // The file cannot be written (a folder is in its place).
  Exec("create table Template (SubUnitTypeIdents varchar(9), WeaponIdents varchar(9), Value text)");
  AddTemplate("*", "*", "page");
  ::mkdir(ReportFileName().c_str(), 0700);
  testenv::WriteFileBytes(ReportFileName() + "/keep", "");
  EXPECT_THROW(Report(L), EFCreateError);

  EXPECT_TRUE(Dialogs.Started.empty());
  EXPECT_TRUE(Prompter.Prompts.empty());
}

}  // namespace
