/*
 * Tests for the staff roster document: writing it in two forms, replacing a file on save, and
 * reading files and text back into TVekStaffDoc. Roster builds one fixed roster whose written
 * forms must match the data files byte for byte. ReadText loads XML text into a THDocument and
 * passes it to ReadStaffDoc, so the reader can be tested without files. The read tests fix which
 * copy wins when an element or attribute repeats, how the root and its Version are checked, what a
 * failed read resets, and the message text for each result.
 */
#include "vekStaffDoc.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "TestEnv.h"
#include "vekCommon.h"

namespace {

// Data files are found from the source tree, so the tests do not depend on the working directory.
std::string DataPath(const std::string& Name) { return std::string(KROVEL_SOURCE_DIR) + "/tests/data/staff/" + Name; }

TVekStaffDocPerson Person(const char* Post, const char* Rank, const char* First, const char* Middle,
                          const char* Last) {
  TVekStaffDocPerson P;
  P.Post = Post;
  P.Rank = Rank;
  P.FirstName = First;
  P.MiddleName = Middle;
  P.LastName = Last;
  return P;
}

// The roster of tests/data/staff/editor.staff and export.staff.
TVekStaffDoc Roster() {
  // The roster covers an empty middle name, an ampersand in the sub-unit, one soldier with a
  // weapon and one with no post who is disabled.
  TVekStaffDoc D;
  D.Type = "G:M";
  D.Unit = "Військова частина А0000";
  D.SubUnit = "1 рота & 2 взвод";
  D.Commanders = {Person("Командир роти", "капітан", "Іван", "Миколайович", "Петренко"),
                  Person("Заступник командира роти", "старший лейтенант", "Олена", "", "Коваль")};
  TVekStaffDocPerson S1 = Person("Стрілець", "солдат", "Андрій", "Петрович", "Бондар");
  S1.WeaponType = 'A';
  S1.WeaponModel = "АК-74";
  TVekStaffDocPerson S2 = Person("", "рекрут", "Марко", "", "Ткач");
  S2.Disabled = true;
  D.Soldiers = {S1, S2};
  return D;
}

TVekStaffDocResult ReadText(const std::string& Text, TVekStaffDoc& Doc, std::string& Version) {
  // The result of LoadFromString is not checked, so text that fails to parse reaches ReadStaffDoc
  // and is judged there, as the empty-text case shows.
  THDocument Document;
  Document.LoadFromString(Text, "UTF-8");
  return ReadStaffDoc(Document, Doc, Version);
}

}  // namespace

TEST(VekStaffDoc, WritesBothFormsByteForByte) {
  testenv::TempDir Tmp;
  ASSERT_TRUE(SaveStaffDocFile(Tmp / "e.staff", Roster(), sdfStaffEditor));
  EXPECT_EQ(testenv::ReadFileBytes(DataPath("editor.staff")), testenv::ReadFileBytes(Tmp / "e.staff"));
  ASSERT_TRUE(SaveStaffDocFile(Tmp / "x.staff", Roster(), sdfRangeExport));
  EXPECT_EQ(testenv::ReadFileBytes(DataPath("export.staff")), testenv::ReadFileBytes(Tmp / "x.staff"));
  // The file holds three leading bytes that StaffDocText does not return, so the comparison starts
  // at byte 3.
  EXPECT_EQ(testenv::ReadFileBytes(DataPath("export.staff")).substr(3), StaffDocText(Roster(), sdfRangeExport));
  // An empty file name makes the save return false instead of throwing.
  EXPECT_FALSE(SaveStaffDocFile("", Roster(), sdfStaffEditor));

  // The export leaves out every empty element, the sub-unit's too.
  TVekStaffDoc Empty;
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Krovel_Staff Version=\"1.0\">\n"
      "  <Staff/>\n"
      "</Krovel_Staff>\n",
      StaffDocText(Empty, sdfRangeExport));
  // The editor form keeps Type, Unit and SubUnit as empty elements.
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Krovel_Staff Version=\"1.0\">\n"
      "  <Type/>\n"
      "  <Unit/>\n"
      "  <SubUnit/>\n"
      "  <Staff/>\n"
      "</Krovel_Staff>\n",
      StaffDocText(Empty, sdfStaffEditor));
}

TEST(VekStaffDoc, SavingReplacesTheFileInOneStep) {
  testenv::TempDir Tmp;
  const std::string File = Tmp / "r.staff";
  testenv::WriteFileBytes(File, "old roster");
  // A second name of the old file: a save that wrote into the old file would
  // change it; one that replaces the file leaves it whole.
  ASSERT_EQ(0, ::link(File.c_str(), (Tmp / "old.staff").c_str()));
  ::chmod(File.c_str(), 0640);
  ASSERT_TRUE(SaveStaffDocFile(File, Roster(), sdfStaffEditor));
  EXPECT_EQ(testenv::ReadFileBytes(DataPath("editor.staff")), testenv::ReadFileBytes(File));
  EXPECT_EQ("old roster", testenv::ReadFileBytes(Tmp / "old.staff"));
  struct stat St;
  ASSERT_EQ(0, ::stat(File.c_str(), &St));
  EXPECT_EQ(0640u, St.st_mode & 07777);
  // Nothing is left beside it.
  EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(Tmp.Path()), std::filesystem::directory_iterator()));

  // A failed save raises and leaves no half-written file behind.
  EXPECT_THROW(SaveStaffDocFile(Tmp / "missing/r.staff", Roster(), sdfStaffEditor), EInOutError);
  // The failed save does not create the missing directory.
  EXPECT_FALSE(std::filesystem::exists(Tmp / "missing"));
}

TEST(VekStaffDoc, ReadsBothFormsBack) {
  TVekStaffDoc D;
  std::string Version;
  ASSERT_EQ(sdlOk, ReadStaffDocFile(DataPath("editor.staff"), D, Version));
  EXPECT_EQ("1.0", Version);
  // Commanders' Disabled is positional in this form: the second one reads
  // as excluded, which the staff editor disregards.
  TVekStaffDoc Expected = Roster();
  Expected.Commanders[1].Disabled = true;
  EXPECT_EQ(Expected, D);

  ASSERT_EQ(sdlOk, ReadStaffDocFile(DataPath("export.staff"), D, Version));
  Expected = Roster();
  // The export form does not carry the second soldier's Disabled, so it reads back as false.
  Expected.Soldiers[1].Disabled = false;
  EXPECT_EQ(Expected, D);
}

TEST(VekStaffDoc, ReadsAHandMadeRoster) {
  TVekStaffDoc D;
  std::string Version;
  // handmade.staff repeats elements and attributes, and these checks fix which copy wins.
  ASSERT_EQ(sdlOk, ReadStaffDocFile(DataPath("handmade.staff"), D, Version));
  EXPECT_EQ("1.0", Version);  // the last Version attribute counts
  EXPECT_EQ("I", D.Type);
  EXPECT_EQ(25, SubUnitTypeBySpec(D.Type));  // the legacy National Guard code
  EXPECT_EQ("", D.Unit);
  EXPECT_EQ("2 взвод", D.SubUnit);

  ASSERT_EQ(2u, D.Soldiers.size());  // a single-tag Soldier is no entry
  const TVekStaffDocPerson& A = D.Soldiers[0];
  EXPECT_TRUE(A.Disabled);
  EXPECT_EQ("Кулеметник", A.Post);
  EXPECT_EQ("старший солдат", A.Rank);  // the last one counts
  EXPECT_EQ('A', A.WeaponType);         // the table's model decides the letter
  EXPECT_EQ("SCAR-L", A.WeaponModel);
  EXPECT_EQ("Олег", A.FirstName);
  EXPECT_EQ("", A.MiddleName);
  EXPECT_EQ("Гнатюк", A.LastName);
  const TVekStaffDocPerson& B = D.Soldiers[1];
  EXPECT_FALSE(B.Disabled);
  EXPECT_EQ("", B.Post);  // a later single tag empties it
  EXPECT_EQ('m', B.WeaponType);
  EXPECT_EQ("Самопал", B.WeaponModel);

  ASSERT_EQ(1u, D.Commanders.size());
  EXPECT_TRUE(D.Commanders[0].Disabled);
  EXPECT_EQ("Командир взводу", D.Commanders[0].Post);
  EXPECT_EQ(0, D.Commanders[0].WeaponType);  // commanders carry no weapon
  EXPECT_EQ("", D.Commanders[0].WeaponModel);
}

TEST(VekStaffDoc, ValuesComeFromTheirOwnElement) {
  TVekStaffDoc D;
  std::string V;
  // Each value is read from its own element only. An empty or single-tag element gives an empty
  // string. A later Weapon with no Type clears the letter. Markup inside FirstName yields no text.
  ASSERT_EQ(sdlOk, ReadText("<?xml version=\"1.0\"?><Krovel_Staff Version=\"1.0\"><Unit></Unit><SubUnit>S</SubUnit>"
                            "<Staff><Soldier><MiddleName/><LastName>L</LastName><Weapon Type=\"\u0410\"/>"
                            "<Weapon/></Soldier><Soldier><Weapon Type=\"\u0410\"/></Soldier></Staff>"
                            "<Staff><Commander><FirstName><b>x</b></FirstName></Commander></Staff>"
                            "</Krovel_Staff>",
                            D, V));
  EXPECT_EQ("", D.Unit);
  EXPECT_EQ("S", D.SubUnit);
  ASSERT_EQ(2u, D.Soldiers.size());
  EXPECT_EQ("", D.Soldiers[0].MiddleName);
  EXPECT_EQ("L", D.Soldiers[0].LastName);
  EXPECT_EQ(0, D.Soldiers[0].WeaponType);  // the later Weapon has no Type
  EXPECT_EQ('?', D.Soldiers[1].WeaponType);  // a letter outside ASCII
  ASSERT_EQ(1u, D.Commanders.size());      // both Staff elements are read
  EXPECT_EQ("", D.Commanders[0].FirstName);
}

TEST(VekStaffDoc, RootAndVersionChecksWithTheirMessages) {
  struct TCase {
    const char* Text;
    TVekStaffDocResult Result;
    const char* Version;
  } const Cases[] = {
      {"<?xml version=\"1.0\"?><Krovel_Staff Version=\"1.0\"><Unit>U</Unit></Krovel_Staff>", sdlOk, "1.0"},
      {"<KROVEL_STAFF Version=\"1.0\"><Unit>U</Unit></KROVEL_STAFF>", sdlOk, "1.0"},  // the first item counts
      {"<?xml version=\"1.0\"?><Krovel_Staff Version=\"1.0 \"><Unit>U</Unit></Krovel_Staff>", sdlWrongVersion,
       "1.0 "},
      {"<?xml version=\"1.0\"?><Krovel_Staff><Unit>U</Unit></Krovel_Staff>", sdlWrongVersion, ""},
      {"<?xml version=\"1.0\"?><Krovel_Staff Version=\"1.0\"/>", sdlNoRoot, ""},  // the last item is not examined
      {"<?xml version=\"1.0\"?><Staff><Unit>U</Unit></Staff>", sdlNoRoot, ""},
      {"", sdlNoRoot, ""},
  };
  for (const auto& C : Cases) {
    // Each case starts from stale values: Version is overwritten on every outcome, and Unit is
    // cleared unless the read succeeds. The root name matches in any case, a Version with a
    // trailing blank or no Version at all is a wrong version, and a self-closing root counts as no
    // root.
    TVekStaffDoc D;
    D.Unit = "stale";
    std::string Version = "stale";
    EXPECT_EQ(C.Result, ReadText(C.Text, D, Version)) << C.Text;
    EXPECT_EQ(C.Version, Version) << C.Text;
    EXPECT_EQ(C.Result == sdlOk ? "U" : "", D.Unit) << C.Text;
  }

  // The wrong-version text joins its lines with \r and ends in the document's version, or a fixed
  // phrase when that is empty. The range-program form adds a download line built from the last
  // argument.
  const std::string Wrong =
      "Документ має версію, що не підтримується даною програмою.\r  Очікується версія 1.0\r  Версія документа ";
  EXPECT_EQ(Wrong + "1.0 ", StaffDocMessage(sdlWrongVersion, "1.0 ", sdrdStaffEditor));
  EXPECT_EQ(Wrong + "не задана", StaffDocMessage(sdlWrongVersion, "", sdrdStaffEditor));
  EXPECT_EQ(Wrong + "2.0\rНову версію програми можна завантажити на сайті https://example.org/krovel",
            StaffDocMessage(sdlWrongVersion, "2.0", sdrdRangeProgram, "https://example.org/krovel"));
  EXPECT_EQ("Не вдалося завантажити XML-документ", StaffDocMessage(sdlLoadFailed, "", sdrdStaffEditor));
  EXPECT_EQ("Не вдалося завантажити документ", StaffDocMessage(sdlLoadFailed, "", sdrdRangeProgram));
  EXPECT_EQ("Некоректний XML-документ", StaffDocMessage(sdlNoRoot, "", sdrdStaffEditor));
  EXPECT_EQ("Некоректний документ", StaffDocMessage(sdlNoRoot, "", sdrdRangeProgram));
  // sdlOk has no message.
  EXPECT_EQ("", StaffDocMessage(sdlOk, "", sdrdRangeProgram));

  TVekStaffDoc D;
  std::string Version;
  testenv::TempDir Tmp;
  // A missing file gives sdlLoadFailed, while empty text gives sdlNoRoot.
  EXPECT_EQ(sdlLoadFailed, ReadStaffDocFile(Tmp / "missing.staff", D, Version));
}
