/*
 * Builds the HTML shooting report: a Template row chosen by the session's sub-unit type and
 * weapons is fed to a THDocProducer, whose tag, condition and loop-end callbacks are answered from
 * three name-to-value tables and the current shooter index. ProduceReport drives it: it clears the
 * old file, shows the progress window, runs the producer, saves the page and opens it. RowIndex
 * and ReportStaff are the state the callbacks share, and the WHILE and ENDWHILE callbacks advance
 * RowIndex and the progress bar. FProducing blocks closing the window from its show until it is
 * hidden again.
 */
#include "vekReport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>
#include <utility>

#include "DateUtils.h"
#include "SysUtils.h"
#include "Unicode.h"
#include "keFileUtils.h"
#include "keStringsTextFiles.h"
#include "vekCommonGui.h"
#include "vekDBUtils.h"
#include "vekData.h"
#include "vekPrompts.h"
#include "vekSession.h"
#include "vekTypes.h"
#include "vekUserFiles.h"

namespace {

// The progress bar shows the row count every this many shooters.
constexpr int32_t ProgressStep = 30;

// "05-03-2025".
std::string DayMonthYearText(TDateTime Value) {
  int Year = 0, Month = 0, Day = 0;
  DecodeDate(Value, Year, Month, Day);
  return Format("%.2d-%.2d-%.4d", Day, Month, Year);
}

// S in a LIKE pattern standing for itself: backslash, "%" and "_" escaped.
std::string LikeLiteral(const std::string& S) {
  std::string R;
  for (const char C : S) {
    // Each of the three characters gets a backslash in front; for example "A_1" becomes "A\_1".
    if (C == '\\' || C == '%' || C == '_') R += '\\';
    R += C;
  }
  return R;
}

// The templates that serve the session's sub-unit type and weapons: "*" or
// a text that holds the ident, or the weapon letters, as they stand.
std::string TemplateQueryText() {
  std::string Ident, Weapons;
  SessionParams.GetSubUnitTypeIdent(Ident);
  SessionParams.GetWeaponIdents(Weapons);
  // Both values go through LikeLiteral and then EscapeSQLText before they are spliced between the
  // quoted "%" wildcards.
  return "select Value from Template where (SubUnitTypeIdents=\"*\" or SubUnitTypeIdents like \"%" +
         EscapeSQLText(LikeLiteral(Ident)) + "%\") and (WeaponIdents=\"*\" or WeaponIdents like \"%" +
         EscapeSQLText(LikeLiteral(Weapons)) + "%\")";
}

using TSessionValue = std::function<std::string()>;
using TStaffValue = std::function<std::string(const TVekStaffList&)>;
using TRowValue = std::function<std::string(const TVekStaffItem&)>;

std::string SessionText(void (TVekSessionParams::*Getter)(std::string&) const) {
  std::string S;
  (SessionParams.*Getter)(S);
  return S;
}

std::string TimeOfDayText() {
  const int32_t T = SessionParams.TimeOfDay;
  // A value outside todDay..todNight gives an empty text, which ReportTag turns into "&nbsp;".
  return T >= todDay && T <= todNight ? std::string(TimeOfDayAdverbs[static_cast<size_t>(T)]) : "";
}

std::string WeaponLetter(int32_t WeaponType) {
  // Gives a one-letter text only for 0 .. VekWeaponTypeCount-1, otherwise an empty text.
  return WeaponType >= 0 && WeaponType < VekWeaponTypeCount
             ? std::string(1, WeaponTypeIdents[static_cast<size_t>(WeaponType)])
             : "";
}

// Each value is computed anew whenever the tag appears, so DATE reflects the moment of production.
// Some names share one getter, such as TIMESOFDAY and TIMEOFDAY.
const std::pair<std::string_view, TSessionValue> SessionValues[] = {
    {"BRANCHNAME", [] { return SessionText(&TVekSessionParams::GetBranchName); }},
    {"UNITNAME", [] { return SessionText(&TVekSessionParams::GetUnitName); }},
    {"SUBUNITNAME", [] { return SessionText(&TVekSessionParams::GetSubUnitName); }},
    {"TIMESOFDAY", TimeOfDayText},
    {"TIMEOFDAY", TimeOfDayText},
    {"DATE", [] { return DayMonthYearText(Date()); }},
    {"STAFFCOUNT", [] { return std::to_string(SessionParams.StaffCount); }},
    {"EXERCISENAME", [] { return SessionParams.Exercise.Name; }},
    {"COMMANDERJOBTITLE", [] { return SessionParams.CommanderJobTitle; }},
    {"COMMANDERRANK", [] { return SessionParams.CommanderRankName; }},
    {"COMMANDERFULLNAME", [] { return SessionText(&TVekSessionParams::GetCommanderFullName); }},
    {"HEADSHOOTINGNAME", [] { return SessionParams.HeadShootingName; }},
};

// Calls a TVekStaffList counting member on L and prints the result in decimal.
std::string Count(int32_t (TVekStaffList::*Counter)() const, const TVekStaffList& L) {
  return std::to_string((L.*Counter)());
}

// List-wide values; three names map to the same SuccessPercent counter.
const std::pair<std::string_view, TStaffValue> StaffValues[] = {
    {"COMPLETEDCOUNT", [](const TVekStaffList& L) { return Count(&TVekStaffList::CompletedCount, L); }},
    {"HIGHCOUNT", [](const TVekStaffList& L) { return Count(&TVekStaffList::HighCount, L); }},
    {"MIDCOUNT", [](const TVekStaffList& L) { return Count(&TVekStaffList::MiddleCount, L); }},
    {"LOWCOUNT", [](const TVekStaffList& L) { return Count(&TVekStaffList::LowCount, L); }},
    {"BADCOUNT", [](const TVekStaffList& L) { return Count(&TVekStaffList::BadCount, L); }},
    {"SUCCESSCOUNT", [](const TVekStaffList& L) { return Count(&TVekStaffList::SuccessCount, L); }},
    {"SUCCESSPERCENT", [](const TVekStaffList& L) { return Count(&TVekStaffList::SuccessPercent, L); }},
    {"SUCCPERCENT", [](const TVekStaffList& L) { return Count(&TVekStaffList::SuccessPercent, L); }},
    {"PERCENT", [](const TVekStaffList& L) { return Count(&TVekStaffList::SuccessPercent, L); }},
    {"SUBUNITMARK", [](const TVekStaffList& L) { return L.GetSubUnitMarkText(); }},
};

// Per-shooter values, read from the item at RowIndex.
const std::pair<std::string_view, TRowValue> RowValues[] = {
    {"JOBTITLE", [](const TVekStaffItem& I) { return I.JobTitle; }},
    {"RANK", [](const TVekStaffItem& I) { return I.RankName; }},
    {"SHORTNAME", [](const TVekStaffItem& I) { return I.GetShortName(); }},
    {"WEAPONTYPE", [](const TVekStaffItem& I) { return WeaponLetter(I.WeaponType); }},
    {"WEAPONMODEL", [](const TVekStaffItem& I) { return I.WeaponModel; }},
    {"HITTARGETS", [](const TVekStaffItem& I) { return I.GetHitTargetsText(); }},
    {"MARK", [](const TVekStaffItem& I) { return I.GetMarkText(); }},
};

template <class TValue, size_t N>
const TValue* FindValue(const std::pair<std::string_view, TValue> (&Table)[N], const std::string& Name) {
  for (const auto& [Key, Value] : Table)
    if (Key == Name) return &Value;
  return nullptr;
}

}  // namespace

// For example, a<"b"> becomes a&lt;&quot;b&quot;&gt;, and every other byte is copied unchanged, so
// UTF-8 text passes through.
std::string EscapeHTMLText(const std::string& Text) {
  std::string R;
  R.reserve(Text.size());
  for (const char C : Text) {
    switch (C) {
      case '&':
        R += "&amp;";
        break;
      case '<':
        R += "&lt;";
        break;
      case '>':
        R += "&gt;";
        break;
      case '"':
        R += "&quot;";
        break;
      default:
        R += C;
    }
  }
  return R;
}

std::string ReportFileName() { return UserDataDir + "/export.html"; }

TfrmReport::TfrmReport(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmReport");
  setWindowTitle("Report");
  // Borderless, above the other windows, not in the task bar.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

  pnlReport = new QFrame(this);
  pnlReport->setObjectName("pnlReport");
  pnlReport->setFrameShape(QFrame::Box);
  pnlReport->setFrameShadow(QFrame::Plain);
  pnlReport->setLineWidth(1);

  lblReport = new QLabel("Зачекайте будь ласка, йде генерація звіту...", pnlReport);
  lblReport->setObjectName("lblReport");
  lblReport->setAlignment(Qt::AlignCenter);

  pgbarReport = new QProgressBar(pnlReport);
  pgbarReport->setObjectName("pgbarReport");
  pgbarReport->setTextVisible(true);
  // The bar shows its plain value, the number of shooters done, instead of a percentage.
  pgbarReport->setFormat("%v");

  auto* Panel = new QVBoxLayout(pnlReport);
  Panel->setContentsMargins(16, 12, 16, 12);
  Panel->setSpacing(8);
  Panel->addWidget(lblReport);
  Panel->addWidget(pgbarReport);

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(pnlReport);
  // The window takes the panel's preferred size and cannot be resized.
  Layout->setSizeConstraint(QLayout::SetFixedSize);
}

TfrmReport::~TfrmReport() = default;

// Set only on an accepted close, so a refused close in closeEvent leaves the form alive.
void TfrmReport::FormClose() { setAttribute(Qt::WA_DeleteOnClose); }

void TfrmReport::closeEvent(QCloseEvent* Event) {
  if (FProducing) {
    Event->ignore();
    return;
  }
  FormClose();
  QDialog::closeEvent(Event);
}

int32_t TfrmReport::ShooterCount() const { return ReportStaff ? ReportStaff->Count() : 0; }

void TfrmReport::ShowProgress() { repaint(); }

void TfrmReport::ProduceReport(TVekStaffList& Staff) {
  SetFormColorOnGtk2(this);
  // ReportStaff must outlive the production, since the callbacks read it until Produce returns.
  ReportStaff = &Staff;
  RowIndex = 0;

  ForceUserDataDir();
  const std::string FileName = ReportFileName();
  std::error_code Ignored;
  // Removing the old file first means that FileExistsAnsi below sees only a file written by this
  // run; a missing file is not an error.
  std::filesystem::remove(FileName, Ignored);

  // Events are served while the window shows: a close among them must not
  // take the window away under the running report.
  FProducing = true;
  show();
  // Lets the window draw before the long, blocking production starts.
  QApplication::processEvents();

  std::unique_ptr<TDBQuery> Query;
  // Releases the query and producer, hides the window and processes the hide, and only then clears
  // FProducing, so a close cannot slip in while the window is still visible. It runs on both the
  // normal and the exception path.
  const auto CleanUp = [&] {
    Query.reset();
    Producer.reset();
    hide();
    QApplication::processEvents();
    FProducing = false;
  };
  try {
    Query = dmoMain->NewReadOnlyQuery();
    Producer = std::make_unique<THDocProducer>();
    // Each callback captures this, so the producer, reset in CleanUp, must not outlive the form.
    Producer->OnTemplateTag = [this](THTextParser&, const std::string& TagName, TTagType,
                                     const TTagAttributeList*, std::u16string& Text) { ReportTag(TagName, Text); };
    Producer->OnCondition = [this](THDocProducer& Sender, const std::string& TagName,
                                   const std::u16string& Condition,
                                   bool& Allow) { ReportCondition(Sender, TagName, Condition, Allow); };
    Producer->OnLoopEnd = [this](THDocProducer&, const std::string& TagName) { ReportLoopEnd(TagName); };

    Query->SQL.SetText(TemplateQueryText());
    Query->Open();
    // With no matching template row the producer gets an empty template; otherwise the row the
    // query stands on after Open is used.
    Producer->SetTemplate(Query->IsEmpty() ? std::u16string()
                                           : UTF8ToUTF16(Query->FieldByName("Value").AsString()));
    std::u16string Page;
    Producer->Produce(Page);
    // The page is written before the window is hidden, so an error here reaches the catch and is
    // rethrown after CleanUp.
    SaveTextToFile(FileName, Page, true);
  } catch (...) {
    CleanUp();
    throw;
  }
  CleanUp();

  if (FileExistsAnsi(FileName)) LaunchFile(FileName);
}

void TfrmReport::ReportTag(const std::string& TagName, std::u16string& Text) {
  std::string S;
  if (TagName == "FONTFAMILY")
    S = "Arial, Tahoma, Verdana, Helvetica";
  else if (TagName == "FONTSIZE")
    S = "small";
  else
    S = EscapeHTMLText(ReportVariable(TagName));
  if (S.empty()) S = "&nbsp;";
  Text = UTF8ToUTF16(S);
}

std::string TfrmReport::ReportVariable(const std::string& Name) const {
  // The lookup order decides clashes: session names first, then NUMBER, then list counts, which
  // need ReportStaff, then row values.
  if (const TSessionValue* V = FindValue(SessionValues, Name)) return (*V)();
  // Counts from 1 and needs no list. With 3 shooters, NUMBER reads 1, 2 and 3 inside the loop, and
  // 4 after it.
  if (Name == "NUMBER") return std::to_string(RowIndex + 1);
  if (!ReportStaff) return "";
  if (const TStaffValue* V = FindValue(StaffValues, Name)) return (*V)(*ReportStaff);
  // Row values outside the shooter loop (before the first shooter or after
  // the last one) are empty.
  if (const TRowValue* V = FindValue(RowValues, Name))
    return RowIndex >= 0 && RowIndex < ReportStaff->Count() ? (*V)(*ReportStaff->GetItem(RowIndex)) : "";
  return "";
}

void TfrmReport::EvaluateReportCondition(const std::u16string&, bool& Allow) { Allow = false; }

void TfrmReport::ReportCondition(THDocProducer& Sender, const std::string& TagName,
                                 const std::u16string& Condition, bool& Allow) {
  // Any tag other than WHILE or IF is refused.
  Allow = false;
  if (TagName == "WHILE") {
    // The first WHILE test of a loop resets the bar's range to the shooter count.
    if (Sender.LoopIndex() == 0) {
      pgbarReport->setRange(0, ShooterCount());
      pgbarReport->setValue(0);
      ShowProgress();
    }
    // With 3 shooters the section runs for RowIndex 0, 1 and 2; after the third ENDWHILE RowIndex
    // is 3 and the loop stops.
    Allow = RowIndex < ShooterCount();
  } else if (TagName == "IF") {
    std::u16string Name = Condition;
    // A leading "!" is stripped and the answer inverted; since EvaluateReportCondition always
    // answers False, "!X" is always kept.
    const bool Negated = !Name.empty() && Name.front() == u'!';
    if (Negated) Name.erase(0, 1);
    EvaluateReportCondition(Name, Allow);
    if (Negated) Allow = !Allow;
  }
}

void TfrmReport::ReportLoopEnd(const std::string& TagName) {
  // Stops at the count, so a further ENDWHILE cannot push RowIndex past the last shooter.
  if (TagName != "ENDWHILE" || RowIndex >= ShooterCount()) return;
  ++RowIndex;
  // With 65 shooters the bar is updated at 30 and 60 only, which keeps repaints rare.
  if (RowIndex % ProgressStep == 0) {
    pgbarReport->setValue(RowIndex);
    ShowProgress();
  }
}

void ShowReport(QWidget* Owner, TVekStaffList& Staff) {
  // The unique_ptr frees the form when ShowReport returns or when ProduceReport throws.
  const std::unique_ptr<TfrmReport> Form = std::make_unique<TfrmReport>(Owner);
  Form->ProduceReport(Staff);
}
