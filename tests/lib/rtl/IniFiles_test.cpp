/*
 * Exercises the INI classes against real files in a temporary folder. TMemIniFile loads a file, or
 * nothing for an empty name, edits it in memory and writes only on UpdateFile; TIniFile writes
 * each change at once. The tests check that untouched lines, comments, line ends, a byte-order
 * mark, the mode and a symbolic link survive a write-back. They also check that lookups ignore
 * letter case and surrounding blanks, that typed reads fall back to their defaults, that names and
 * values that would break the line format are refused, and that file errors carry the system error
 * code.
 */
#include "IniFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "TestEnv.h"

using testenv::MessageOf;
using testenv::FilesIn;
using testenv::ReadFileBytes;
using testenv::TempDir;
using testenv::WriteFileBytes;

namespace {

// Copies a string list into a vector, so that whole lists compare in one EXPECT_EQ with readable
// output.
std::vector<std::string> Items(const TStringList& L) {
  std::vector<std::string> R;
  for (int32_t I = 0; I < L.Count(); ++I) R.push_back(L[I]);
  return R;
}

// Has a leading comment, blank lines, a blank-padded entry and a '#' comment, so a write-back can
// show that everything untouched keeps its exact text.
const char* const kSettings =
    "; range settings\n"
    "\n"
    "[DB]\n"
    "Host = localhost\n"
    "# the port is the default\n"
    "User=root\n"
    "\n"
    "[LastSession]\n"
    "Unit=3\n";

}  // namespace

TEST(IniFile, WritingChangesOnlyWhatIsWritten) {
  TempDir Dir;
  const std::string File = Dir / "Krovel.config";
  WriteFileBytes(File, kSettings);
  TMemIniFile Ini(File);
  EXPECT_EQ("localhost", Ini.ReadString("DB", "Host", "x"));
  Ini.WriteString("DB", "Host", "localhost");  // the same value: the line stays as written
  // Section and key differ from the file only in letter case, so this replaces the existing line
  // in place, and the line keeps its own spelling User.
  Ini.WriteString("db", "USER", "range");
  // An empty value still writes a line, and new keys go after the section's last entry, ahead of
  // the blank line that ends the section.
  Ini.WriteString("DB", "Passwd", "");
  Ini.WriteInteger("LastSession", "Directions", 8);
  // A section that does not exist yet is appended at the end after a blank line, and true is
  // written as 1.
  Ini.WriteBool("New", "Flag", true);
  Ini.UpdateFile();
  EXPECT_EQ(
      "; range settings\n"
      "\n"
      "[DB]\n"
      "Host = localhost\n"
      "# the port is the default\n"
      "User=range\n"
      "Passwd=\n"
      "\n"
      "[LastSession]\n"
      "Unit=3\n"
      "Directions=8\n"
      "\n"
      "[New]\n"
      "Flag=1\n",
      ReadFileBytes(File));

  TMemIniFile Again(File);
  TStringList L;
  Again.ReadSections(L);
  EXPECT_EQ((std::vector<std::string>{"DB", "LastSession", "New"}), Items(L));
  Again.ReadSection("DB", L);
  EXPECT_EQ((std::vector<std::string>{"Host", "User", "Passwd"}), Items(L));
  Again.ReadSectionValues("LastSession", L);
  EXPECT_EQ((std::vector<std::string>{"Unit=3", "Directions=8"}), Items(L));
  Again.GetStrings(L);
  // GetStrings returns every line, comments and blanks included, so index 4 is the comment inside
  // [DB].
  EXPECT_EQ("# the port is the default", L[4]);
  EXPECT_TRUE(Again.ValueExists("DB", "Passwd"));
  EXPECT_FALSE(Again.ValueExists("DB", "Port"));
  // Section names match with the surrounding blanks dropped and letter case ignored.
  EXPECT_TRUE(Again.SectionExists(" lastsession "));
  EXPECT_FALSE(Again.SectionExists("Session"));
}

TEST(IniFile, LookupsIgnoreLetterCaseAndBlanks) {
  TMemIniFile Ini("");
  TStringList L;
  // Non-ASCII names check that case folding reaches beyond ASCII, and the two dup headers differ
  // only in case, so they act as one section.
  L.SetText(
      "[Сесія]\n"
      "  Ключ  =  значення  \n"
      "ÀB=latin\n"
      "[dup]\na=1\na=2\n[DUP]\nb=3\na=4\n");
  Ini.SetStrings(L);
  EXPECT_EQ("значення", Ini.ReadString("СЕСІЯ", "ключ", ""));
  EXPECT_EQ("latin", Ini.ReadString("сесія", " àb ", ""));
  EXPECT_EQ("1", Ini.ReadString("Dup", "A", ""));  // the first of repeated names
  EXPECT_EQ("3", Ini.ReadString("dup", "b", ""));
  Ini.ReadSection("dup", L);
  // The key list spans both spellings of the section in file order and keeps repeats.
  EXPECT_EQ((std::vector<std::string>{"a", "a", "b", "a"}), Items(L));
  Ini.ReadSections(L);
  // Each section is reported once, in the spelling it first appears with.
  EXPECT_EQ((std::vector<std::string>{"Сесія", "dup"}), Items(L));

  Ini.DeleteKey("DUP", "a");  // every occurrence
  EXPECT_FALSE(Ini.ValueExists("dup", "a"));
  EXPECT_EQ("3", Ini.ReadString("dup", "b", ""));
  Ini.EraseSection("Dup");
  EXPECT_FALSE(Ini.SectionExists("dup"));
  Ini.GetStrings(L);
  // Only the first section's header and its two entries remain, since erasing removed both
  // spellings of dup.
  EXPECT_EQ(3, L.Count());
  Ini.Clear();
  Ini.GetStrings(L);
  EXPECT_EQ(0, L.Count());
}

TEST(IniFile, TypedValues) {
  TMemIniFile Ini("");
  struct Case {
    const char* Text;
    int32_t Int;
    bool Bool;
  } Cases[] = {
      {"12", 12, true},     {"-7", -7, true}, {"$1F", 31, true}, {"0", 0, false},   {"", -1, true},
      {"yes", -1, true},    {"Off", -1, false}, {"TRUE", -1, true}, {"maybe", -1, true},
      {"99999999999", -1, true},
  };
  // ReadInteger takes decimal or $-prefixed hexadecimal and gives the default for anything else,
  // including values beyond 32 bits; with the default true, only 0 and Off read as false here.
  for (const auto& C : Cases) {
    Ini.WriteString("S", "K", C.Text);
    EXPECT_EQ(C.Int, Ini.ReadInteger("S", "K", -1)) << C.Text;
    EXPECT_EQ(C.Bool, Ini.ReadBool("S", "K", true)) << C.Text;
  }
  EXPECT_EQ(5, Ini.ReadInteger("S", "none", 5));
  // A missing key gives back the default as passed.
  EXPECT_FALSE(Ini.ReadBool("S", "none", false));
  Ini.WriteBool("S", "B", false);
  EXPECT_EQ("0", Ini.ReadString("S", "B", ""));
  Ini.WriteString("S", "V", "  padded  ");
  // Values are read back with their surrounding blanks trimmed.
  EXPECT_EQ("padded", Ini.ReadString("S", "V", ""));
}

TEST(IniFile, NamesAndValuesMustStayOneLine) {
  TMemIniFile Ini("");
  Ini.WriteString("S", "K", "v");
  struct Case {
    const char *Section, *Ident, *Value, *Message;
  } Cases[] = {
      {"S", "K", "a\n[DB]\nPasswd=x", "INI value of \"K\" holds a line break"},
      {"S", "K", "a\rb", "INI value of \"K\" holds a line break"},
      {"S\n", "K", "v", "INI section name \"S\n\" holds a line break"},
      {"S", "", "v", "\"\" is not a valid INI key name"},
      {"S", "  ", "v", "\"  \" is not a valid INI key name"},
      {"S", "a=b", "v", "\"a=b\" is not a valid INI key name"},
      {"S", "[T]", "v", "\"[T]\" is not a valid INI key name"},
      {"S", ";K", "v", "\";K\" is not a valid INI key name"},
      {"S", "#K", "v", "\"#K\" is not a valid INI key name"},
  };
  // Each refused write throws EArgumentException with the message shown; a line break in a section
  // or value would start new lines in the file, as the first case's text would add a [DB] section.
  for (const auto& C : Cases)
    EXPECT_EQ(C.Message,
              MessageOf<EArgumentException>([&] { Ini.WriteString(C.Section, C.Ident, C.Value); }));
  TStringList L;
  Ini.GetStrings(L);
  // The refused writes leave the lines as they were, holding only the one valid write.
  EXPECT_EQ((std::vector<std::string>{"[S]", "K=v"}), Items(L));
}

TEST(IniFile, WriteBackKeepsTheFileKindAndItsPlace) {
  TempDir Dir;
  // CR LF line ends and a byte-order mark are kept; the mode is kept.
  const std::string File = Dir / "win.ini";
  WriteFileBytes(File, "\xEF\xBB\xBF[A]\r\nx=1\r\n");
  ASSERT_EQ(0, ::chmod(File.c_str(), 0600));
  {
    TMemIniFile Ini(File);
    Ini.WriteString("A", "y", "2");
    Ini.UpdateFile();
  }
  // The new key takes the file's CR LF line ends, and the byte-order mark stays at the start.
  EXPECT_EQ("\xEF\xBB\xBF[A]\r\nx=1\r\ny=2\r\n", ReadFileBytes(File));
  struct stat St;
  ASSERT_EQ(0, ::stat(File.c_str(), &St));
  EXPECT_EQ(0600u, St.st_mode & 07777);

  // A symbolic link stays a link to the file it names.
  const std::string Link = Dir / "link.ini";
  // The link's target is relative, so it resolves against the link's own folder.
  ASSERT_EQ(0, ::symlink("win.ini", Link.c_str()));
  {
    TMemIniFile Ini(Link);
    Ini.WriteString("A", "x", "3");
    Ini.UpdateFile();
  }
  ASSERT_EQ(0, ::lstat(Link.c_str(), &St));
  EXPECT_TRUE(S_ISLNK(St.st_mode));
  // The write through the link changed win.ini, while the check above shows the link itself is
  // still a link.
  EXPECT_EQ("\xEF\xBB\xBF[A]\r\nx=3\r\ny=2\r\n", ReadFileBytes(File));

  // A new file, and no temporary file left behind.
  {
    TMemIniFile Ini(Dir / "new.ini");
    Ini.WriteString("S", "k", "v");
    Ini.UpdateFile();
  }
  EXPECT_EQ("[S]\nk=v\n", ReadFileBytes(Dir / "new.ini"));
  // Exactly win.ini, link.ini and new.ini are present.
  EXPECT_EQ(3u, FilesIn(Dir.Path()).size());

  TMemIniFile NoFile("");
  NoFile.WriteString("S", "k", "v");
  NoFile.UpdateFile();  // bound to no file: nothing is written
  EXPECT_EQ(3u, FilesIn(Dir.Path()).size());
}

TEST(IniFile, FailuresCarryTheSystemErrorCode) {
  TempDir Dir;
  try {
    // Opening a folder fails while loading, with EISDIR in ErrorCode and the path and system text
    // in the message.
    TMemIniFile Ini(Dir.Path());
    FAIL() << "a folder was read as an INI file";
  } catch (const EInOutError& E) {
    EXPECT_EQ(EISDIR, E.ErrorCode);
    EXPECT_EQ("Unable to read file \"" + Dir.Path() + "\": " + SysErrorMessage(EISDIR), E.Message());
  }
  TMemIniFile Missing(Dir / "missing.ini");  // no file yet: empty
  EXPECT_FALSE(Missing.SectionExists("A"));

  // The file's folder is gone.
  ASSERT_EQ(0, ::mkdir((Dir / "sub").c_str(), 0700));
  // Constructing succeeds while the folder exists; removing it before UpdateFile makes the write
  // fail with ENOENT.
  TMemIniFile Gone(Dir / "sub/a.ini");
  Gone.WriteString("A", "k", "v");
  ASSERT_EQ(0, ::rmdir((Dir / "sub").c_str()));
  try {
    Gone.UpdateFile();
    FAIL() << "no error";
  } catch (const EInOutError& E) {
    EXPECT_EQ(ENOENT, E.ErrorCode);
    EXPECT_EQ("Unable to write file \"" + Dir / "sub/a.ini" + "\": " + SysErrorMessage(ENOENT), E.Message());
  }

  // The file was replaced by a folder: the folder and everything else stay.
  const std::string File = Dir / "b.ini";
  WriteFileBytes(File, "[A]\n");
  TMemIniFile Ini(File);
  Ini.WriteString("A", "k", "v");
  ASSERT_EQ(0, ::unlink(File.c_str()));
  ASSERT_EQ(0, ::mkdir(File.c_str(), 0700));
  WriteFileBytes(File + "/keep", "x");
  // The write-back fails rather than replace the folder, and leaves no extra file beside it.
  EXPECT_THROW(Ini.UpdateFile(), EInOutError);
  EXPECT_EQ("x", ReadFileBytes(File + "/keep"));
  EXPECT_EQ((std::vector<std::string>{"b.ini"}), FilesIn(Dir.Path()));
}

TEST(IniFile, RenameAndWriteThrough) {
  TempDir Dir;
  WriteFileBytes(Dir / "a.ini", "[A]\nk=a\n");
  WriteFileBytes(Dir / "b.ini", "[B]\nk=b\n");
  TMemIniFile Ini(Dir / "a.ini");
  // With reload true, Rename binds to b.ini and replaces the content with that file's, so [A] is
  // gone.
  Ini.Rename(Dir / "b.ini", true);
  EXPECT_EQ(Dir / "b.ini", Ini.FileName());
  EXPECT_EQ("b", Ini.ReadString("B", "k", ""));
  EXPECT_FALSE(Ini.SectionExists("A"));
  Ini.Rename(Dir / "c.ini", false);  // the content goes along
  Ini.UpdateFile();
  EXPECT_EQ("[B]\nk=b\n", ReadFileBytes(Dir / "c.ini"));
  // Reloading from a folder throws.
  EXPECT_THROW(Ini.Rename(Dir.Path(), true), EInOutError);
  EXPECT_EQ(Dir / "c.ini", Ini.FileName());  // a failed reload changes nothing
  EXPECT_EQ("b", Ini.ReadString("B", "k", ""));

  // TIniFile writes each change straight to the file, without UpdateFile.
  TIniFile At(Dir / "d.ini");
  At.WriteString("S", "k", "1");
  EXPECT_EQ("[S]\nk=1\n", ReadFileBytes(Dir / "d.ini"));
  At.DeleteKey("S", "k");
  // Deleting the last key keeps the now empty section header.
  EXPECT_EQ("[S]\n", ReadFileBytes(Dir / "d.ini"));
}
