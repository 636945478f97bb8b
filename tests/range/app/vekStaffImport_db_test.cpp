// Staff documents into the range database and back, and the deletion of
// sub-units, on the private test server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppDbTest.h"
#include "vekProgramVersions.h"
#include "vekStaffImport.h"

namespace {

using testenv::TPromptKind;

// Builds a staff document around the given staff lines; an empty Type, Unit or SubUnit leaves its
// element out, which is how the "missing values" case drops two of them. Values go in as given,
// without escaping, so each Staff line must bring its own indentation and newline.
std::string StaffDoc(const std::string& Type, const std::string& Unit, const std::string& SubUnit,
                     const std::string& Staff) {
  // This header has no byte order mark, while the exported file in
  // ExportWritesTheRangeProgramsForm starts with one; the program imports both forms.
  std::string S = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Krovel_Staff Version=\"1.0\">\n";
  if (!Type.empty()) S += "  <Type>" + Type + "</Type>\n";
  if (!Unit.empty()) S += "  <Unit>" + Unit + "</Unit>\n";
  if (!SubUnit.empty()) S += "  <SubUnit>" + SubUnit + "</SubUnit>\n";
  return S + "  <Staff>\n" + Staff + "  </Staff>\n</Krovel_Staff>\n";
}

// Commanders: a disabled one, the one stored (rank with its code), one more.
// Soldiers in order: stored (seq 1), disabled (no place), without rank
// (seq 2, not stored), without names (seq 3, not stored), stored with
// middle name (seq 4), stored without weapon (seq 5).
const std::string Platoon =
    "    <Commander Disabled=\"1\"><Rank>капітан</Rank><LastName>Вимкнений</LastName></Commander>\n"
    "    <Commander><JobTitle>командир взводу</JobTitle><Rank>лейтенант (OF-1)</Rank>"
    "<FirstName>Іван</FirstName><LastName>Петренко</LastName></Commander>\n"
    "    <Commander><Rank>сержант</Rank><LastName>Другий</LastName></Commander>\n"
    "    <Soldier><Post>стрілець</Post><Rank>солдат</Rank><Weapon Type=\"A\">АК-74</Weapon>"
    "<FirstName>Олег</FirstName><LastName>Коваль</LastName></Soldier>\n"
    "    <Soldier Disabled=\"1\"><Rank>солдат</Rank><LastName>Відпустка</LastName></Soldier>\n"
    "    <Soldier><Rank/><LastName>Безрангу</LastName></Soldier>\n"
    "    <Soldier><Rank>солдат</Rank></Soldier>\n"
    "    <Soldier><Rank>Старший Солдат</Rank><Weapon Type=\"M\">Саморобний</Weapon><FirstName>Марко</FirstName>"
    "<MiddleName>Іванович</MiddleName><LastName>Шевчук</LastName></Soldier>\n"
    "    <Soldier><Rank>солдат</Rank><Weapon Type=\"\"/><LastName>Беззброї</LastName></Soldier>\n";

// Each test writes documents into Files, imports them through ImportStaff, and checks the tables
// with the Rows, Count and Value queries of TAppDbTest.
class StaffImportTest : public TAppDbTest {
 protected:
  // Imports Text from a file; the result of ImportStaff.
  bool Import(const std::string& Text, int32_t& UnitID, int32_t& SubUnitID) {
    // FCount is incremented before it is used, so the names run doc1.staff, doc2.staff, and so on,
    // and no import within a test overwrites an earlier file.
    const std::string File = Files / ("doc" + std::to_string(++FCount) + ".staff");
    testenv::WriteFileBytes(File, Text);
    return ImportStaff(File, UnitID, SubUnitID);
  }
  // Records a non-fatal failure if the import fails and returns only the sub-unit id; the unit id
  // is dropped.
  int32_t ImportOk(const std::string& Text) {
    int32_t U = 0, S = 0;
    EXPECT_TRUE(Import(Text, U, S));
    return S;
  }
  // Lists a sub-unit's soldiers by Seq, leaving out staff rows that belong to a commander. Each
  // row reads Seq|LastName|FirstName|MiddleName|JobTitle|Rank|BranchType|WeaponType|Model, and
  // null columns come out empty. The left join keeps a staff row even when it has no rank.
  std::vector<std::string> Roster(int32_t SubUnitID) {
    return Rows("select st.Seq, so.LastName, so.FirstName, so.MiddleName, so.JobTitle, r.Name, r.BranchType, "
                "st.idWeaponType, st.WeaponModel from Staff st join Soldier so using (idSoldier) "
                "left join `Rank` r using (idRank) where st.idSubUnit=" + std::to_string(SubUnitID) +
                " and st.idStaff not in (select idStaff from Commander) order by st.Seq");
  }
  // One sum covers the three roster tables, so a single comparison shows that nothing was added to
  // or left in any of them. Unit, SubUnit and Rank are counted separately.
  int RosterRows() { return Count("Soldier") + Count("Staff") + Count("Commander"); }

  testenv::TempDir Files;

 private:
  int FCount = 0;
};

TEST_F(StaffImportTest, StoresUnitSubUnitCommanderAndSoldiersInFiringOrder) {
  int32_t UnitID = 0, SubUnitID = 0;
  // "G:M" stores a sub-unit of type 1 in a unit of branch 1.
  ASSERT_TRUE(Import(StaffDoc("G:M", "В/ч А0001", "1 взвод", Platoon), UnitID, SubUnitID));
  EXPECT_EQ((std::vector<std::string>{std::to_string(UnitID) + "|1|В/ч А0001"}),
            Rows("select idUnit, idBranch, Name from Unit"));
  EXPECT_EQ((std::vector<std::string>{std::to_string(SubUnitID) + "|" + std::to_string(UnitID) + "|1|1 взвод"}),
            Rows("select idSubUnit, idUnit, idSubUnitType, Name from SubUnit"));
  // Of the three commanders, only the one without the Disabled attribute and with a rank is
  // stored. Its rank "лейтенант (OF-1)" is stored without the parenthesised code.
  EXPECT_EQ((std::vector<std::string>{"лейтенант|командир взводу|Іван||Петренко"}),
            Rows("select RankName, JobTitle, FirstName, MiddleName, LastName from ViewCommander"));
  // The commander's staff row gets place 0 and weapon type A with no model, even though its
  // element has no Weapon.
  EXPECT_EQ((std::vector<std::string>{"A||0"}),
            Rows("select idWeaponType, WeaponModel, Seq from Staff join Commander using (idStaff)"));
  // Places keep the document's numbering: the skipped soldiers without a rank or without names use
  // up places 2 and 3, and the disabled one uses none. Post is stored as the job title, and Weapon
  // Type="" leaves the type empty.
  EXPECT_EQ((std::vector<std::string>{"1|Коваль|Олег||стрілець|солдат|1|A|АК-74",
                                      "4|Шевчук|Марко|Іванович||Старший Солдат|1|M|Саморобний",
                                      "5|Беззброї||||солдат|1||"}),
            Roster(SubUnitID));
  // New ranks get the branch's rank system; each name once.
  EXPECT_EQ((std::vector<std::string>{"лейтенант|1", "солдат|1", "Старший Солдат|1"}),
            Rows("select Name, BranchType from `Rank` order by idRank"));
  // One commander and three soldiers.
  EXPECT_EQ(4, Count("Soldier"));
  // The skipped and disabled entries raise no prompt.
  EXPECT_TRUE(Prompter.Prompts.empty());

  // A unit of the police: its ranks are of the police system.
  const int32_t Police =
      ImportOk(StaffDoc("P:K", "Відділ", "Група", "    <Soldier><Rank>сержант поліції</Rank><LastName>Б</LastName>"
                                                  "</Soldier>\n"));
  // A "P:K" unit gives its new rank branch type 3.
  EXPECT_EQ((std::vector<std::string>{"1|Б||||сержант поліції|3||"}), Roster(Police));
}

TEST_F(StaffImportTest, ReimportKeepsTheSubUnitAndReplacesItsRoster) {
  const int32_t First = ImportOk(StaffDoc("G:M", "В/ч А0001", "1 взвод", Platoon));
  // Other letter case, another type: the same sub-unit, its type kept.
  const int32_t Again = ImportOk(StaffDoc(
      "G:T", "в/ч а0001", "1 ВЗВОД", "    <Soldier><Rank>СОЛДАТ</Rank><LastName>Новий</LastName></Soldier>\n"));
  EXPECT_EQ(First, Again);
  // The name keeps its first spelling, not the casing of the second document.
  EXPECT_EQ((std::vector<std::string>{"1|1 взвод"}), Rows("select idSubUnitType, Name from SubUnit"));
  EXPECT_EQ(1, Count("Unit"));
  // "СОЛДАТ" reuses the stored rank "солдат". The old roster's Soldier rows are deleted along with
  // its Staff and Commander rows, not just detached.
  EXPECT_EQ((std::vector<std::string>{"1|Новий||||солдат|1||"}), Roster(Again));
  EXPECT_EQ(0, Count("Commander"));
  EXPECT_EQ(1, Count("Soldier"));
  EXPECT_EQ(1, Count("Staff"));

  // "_" and "%" match only themselves.
  const int32_t Underscore = ImportOk(StaffDoc("G:M", "В/ч А0001", "2_взвод", ""));
  EXPECT_NE(Underscore, ImportOk(StaffDoc("G:M", "В/ч А0001", "2Xвзвод", "")));
  EXPECT_EQ(Underscore, ImportOk(StaffDoc("G:M", "В/ч А0001", "2_ВЗВОД", "")));
  EXPECT_NE(First, ImportOk(StaffDoc("G:M", "В/ч А0001", "%", "")));
  // 1 взвод, 2_взвод, 2Xвзвод and %.
  EXPECT_EQ(4, Count("SubUnit"));
  // A unit of the same name in another branch is another unit.
  ImportOk(StaffDoc("I:S", "В/ч А0001", "1 взвод", ""));
  EXPECT_EQ(2, Count("Unit"));
}

TEST_F(StaffImportTest, DocumentsThatFailTheirChecksWriteNothing) {
  // Message lines are separated by \r. The document's version is appended at the end of this text.
  const std::string Version = std::string("Документ має версію, що не підтримується даною програмою.\r") +
                              "  Очікується версія 1.0\r  Версія документа ";
  const struct {
    const char* Name;
    std::string Text;
    std::string Message;
  } Cases[] = {
      {"no root", "<?xml version=\"1.0\"?>\n<Staff/>\n<end/>\n", "Некоректний документ"},
      {"wrong version",
       "<?xml version=\"1.0\"?>\n<Krovel_Staff Version=\"2.0\">\n<Type>G:M</Type>\n</Krovel_Staff>\n",
       Version + "2.0\rНову версію програми можна завантажити на сайті " + AboutHomepage},
      {"missing values", StaffDoc("", "В/ч", "", Platoon),
       "В документі не знайдено необхідних даних:  <Type> - тип підрозділу\r  <SubUnit> - назва підрозділу\r"
       "Продовжити неможливо"},
      {"unknown type", StaffDoc("Q:Z", "В/ч", "1 взвод", Platoon),
       std::string("У базі даних не знайдено тип підрозділу з ідентифікатором \"Q:Z\"\r"
                   "Зверніться до розробника програми mailto:") +
           AboutEmail},
      {"type beyond ASCII", StaffDoc("Г:М", "В/ч", "1 взвод", Platoon),
       std::string("У базі даних не знайдено тип підрозділу з ідентифікатором \"Г:М\"\r"
                   "Зверніться до розробника програми mailto:") +
           AboutEmail},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Cleared for each case so that each case must raise exactly one error box of its own.
    Prompter.Prompts.clear();
    int32_t U = -1, S = -1;
    EXPECT_FALSE(Import(C.Text, U, S));
    ASSERT_EQ(1u, Prompter.Prompts.size());
    EXPECT_EQ(C.Message, Prompter.Prompts[0].Text);
    EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
    EXPECT_EQ(TPromptKind::Error, Prompter.Prompts[0].Kind);
  }
  Prompter.Prompts.clear();
  int32_t U = 0, S = 0;
  // A file that does not exist gets its own message and is not reported as an invalid document.
  EXPECT_FALSE(ImportStaff(Files / "missing.staff", U, S));
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ("Не вдалося завантажити документ", Prompter.Prompts[0].Text);
  // No failing case writes anything, not even a rank.
  EXPECT_EQ(0, Count("Unit") + Count("SubUnit") + Count("Rank") + RosterRows());
}

TEST_F(StaffImportTest, TypeCodes) {
  const struct {
    const char* Code;
    int SubUnitType;
    bool Informs;
  } Cases[] = {{"G:T", 2, false}, {"g:t", 2, false}, {"I", 25, false}, {"S", 32, false},
               {"O", 20, false},  {"G", 1, true},    {"I:A", 31, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Code);
    Prompter.Prompts.clear();
    // The code also names the sub-unit, so each case gets its own sub-unit. The exception is
    // "g:t", which matches "G:T"'s sub-unit by letter case and keeps its type, which is 2 either
    // way.
    const int32_t ID = ImportOk(StaffDoc(C.Code, "В/ч", C.Code, ""));
    EXPECT_EQ(std::to_string(C.SubUnitType), Value("select idSubUnitType from SubUnit where idSubUnit=" +
                                                   std::to_string(ID)));
    ASSERT_EQ(C.Informs ? 1u : 0u, Prompter.Prompts.size());
    if (C.Informs) {
      EXPECT_EQ(std::string("Задано ідентифікатор \"") + C.Code +
                    "\", який визначає тільки рід військ. Буде використано перший тип підрозділу з цього роду військ",
                Prompter.Prompts[0].Text);
      EXPECT_EQ("Інформація", Prompter.Prompts[0].Caption);
      EXPECT_EQ(TPromptKind::Information, Prompter.Prompts[0].Kind);
    }
  }
}

TEST_F(StaffImportTest, AFailureWhileStoringLeavesNothingWritten) {
  ImportOk(StaffDoc("G:M", "В/ч А0001", "1 взвод", Platoon));
  const int Before = RosterRows();
  const std::vector<std::string> Ranks = Rows("select Name from `Rank`");
  // The second soldier's name is too long for its column: the server refuses it.
  const std::string TooLong(300, 'x');
  int32_t U = 0, S = 0;
  // The first soldier and its new rank are written, and the old roster replaced, before the second
  // soldier fails. The checks below show that all of it is rolled back.
  EXPECT_THROW(Import(StaffDoc("G:M", "В/ч А0001", "1 взвод",
                               "    <Soldier><Rank>новий ранг</Rank><LastName>Перший</LastName></Soldier>\n"
                               "    <Soldier><Rank>солдат</Rank><LastName>" +
                                   TooLong + "</LastName></Soldier>\n"),
                      U, S),
               EDatabaseError);
  // The new unit created before the failure is not left behind either; Unit stays at 1.
  EXPECT_THROW(Import(StaffDoc("G:M", "Нова частина", "1 взвод",
                               "    <Soldier><Rank>солдат</Rank><LastName>" + TooLong + "</LastName></Soldier>\n"),
                      U, S),
               EDatabaseError);
  EXPECT_EQ(Before, RosterRows());
  EXPECT_EQ(Ranks, Rows("select Name from `Rank`"));
  EXPECT_EQ(1, Count("Unit"));
  // The first import's three stored soldiers, unchanged.
  EXPECT_EQ((std::vector<std::string>{"Коваль", "Шевчук", "Беззброї"}),
            Rows("select LastName from ViewPrivateStaff"));
}

TEST_F(StaffImportTest, ExportWritesTheRangeProgramsForm) {
  // The quote and ampersand in the unit name must come out escaped as entities.
  const int32_t ID = ImportOk(StaffDoc("G:M", "В/ч \"А\" & Ко", "1 взвод", Platoon));
  ExportStaff(Files / "out.staff", ID);
  // The output starts with a UTF-8 byte order mark. Post is written as JobTitle, and the rank
  // loses its code. Empty fields and the commander's weapon are left out, while an empty weapon
  // type is written as an empty element. Only stored people appear, with no place numbers.
  EXPECT_EQ(
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Krovel_Staff Version=\"1.0\">\n"
      "  <Type>G:M</Type>\n"
      "  <Unit>В/ч &quot;А&quot; &amp; Ко</Unit>\n"
      "  <SubUnit>1 взвод</SubUnit>\n"
      "  <Staff>\n"
      "    <Commander>\n"
      "      <JobTitle>командир взводу</JobTitle>\n"
      "      <Rank>лейтенант</Rank>\n"
      "      <FirstName>Іван</FirstName>\n"
      "      <LastName>Петренко</LastName>\n"
      "    </Commander>\n"
      "    <Soldier>\n"
      "      <JobTitle>стрілець</JobTitle>\n"
      "      <Rank>солдат</Rank>\n"
      "      <Weapon Type=\"A\">АК-74</Weapon>\n"
      "      <FirstName>Олег</FirstName>\n"
      "      <LastName>Коваль</LastName>\n"
      "    </Soldier>\n"
      "    <Soldier>\n"
      "      <Rank>Старший Солдат</Rank>\n"
      "      <Weapon Type=\"M\">Саморобний</Weapon>\n"
      "      <FirstName>Марко</FirstName>\n"
      "      <MiddleName>Іванович</MiddleName>\n"
      "      <LastName>Шевчук</LastName>\n"
      "    </Soldier>\n"
      "    <Soldier>\n"
      "      <Rank>солдат</Rank>\n"
      "      <Weapon Type=\"\"/>\n"
      "      <LastName>Беззброї</LastName>\n"
      "    </Soldier>\n"
      "  </Staff>\n"
      "</Krovel_Staff>\n",
      testenv::ReadFileBytes(Files / "out.staff"));
  // It reads back as the same sub-unit with the same roster in the same
  // order, the places now without gaps.
  int32_t U = 0, S = 0;
  // Because the file carries no places, reading it back numbers them 1 to 3. The case-insensitive
  // name match finds the same sub-unit.
  ASSERT_TRUE(ImportStaff(Files / "out.staff", U, S));
  EXPECT_EQ(ID, S);
  EXPECT_EQ((std::vector<std::string>{"1|Коваль|Олег||стрілець|солдат|1|A|АК-74",
                                      "2|Шевчук|Марко|Іванович||Старший Солдат|1|M|Саморобний",
                                      "3|Беззброї||||солдат|1||"}),
            Roster(S));
}

TEST_F(StaffImportTest, DeletingSubUnitsWithTheirStaffAndUnits) {
  // The checks below show that the seed has sub-units 1, 2 and 3, that unit 1 holds sub-units 1
  // and 2, and that every seeded roster row belongs to sub-unit 1.
  SeedUnits();
  // A staff entry without its soldier goes too.
  Exec("insert into Staff (idStaff, idSoldier, idSubUnit) values (9, 99, 1)");
  DeleteSubUnit(1);
  EXPECT_EQ((std::vector<std::string>{"2", "3"}), Rows("select idSubUnit from SubUnit order by idSubUnit"));
  EXPECT_EQ(0, RosterRows());
  EXPECT_EQ(2, Count("Unit"));  // unit 1 still has sub-unit 2
  DeleteSubUnit(2);
  // Deleting the last sub-unit of unit 1 deletes unit 1 as well.
  EXPECT_EQ((std::vector<std::string>{"2"}), Rows("select idUnit from Unit"));
  ImportOk(StaffDoc("G:M", "В/ч", "1 взвод", Platoon));
  // Removes every unit, sub-unit and roster row, including those from the import.
  ClearSubUnits();
  EXPECT_EQ(0, Count("Unit") + Count("SubUnit") + RosterRows());
  EXPECT_EQ(3, Count("Rank"));  // ranks stay
}

}  // namespace
