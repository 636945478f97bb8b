// The line reader and export file names.
#include "mskFiles.h"

#include <string>
#include <vector>

#include "TestEnv.h"

namespace {

// Files are read 64 KB at a time: a line end of each kind at every byte
// around the first block's end (a CR LF split by it among them), and a line
// that runs over two blocks.
TEST(TLineReader, LineEndsAroundTheBlockEnd) {
  constexpr size_t Block = 64 * 1024;
  testenv::TempDir Dir;
  for (const std::string End : {"\n", "\r", "\r\n"})
    for (size_t First = Block - 3; First <= Block + 1; ++First) {
      const std::vector<std::pair<std::string, std::string>> Want = {
          {std::string(First, 'a'), End}, {"b", End}, {std::string(Block + 5, 'c'), "\r\n"}, {"d", ""}};
      std::string Bytes;
      for (const auto& [Line, Terminator] : Want) Bytes += Line + Terminator;
      const std::string File = Dir / "lines.txt";
      testenv::WriteFileBytes(File, Bytes);
      TLineReader R(File);
      std::vector<std::pair<std::string, std::string>> Got;
      for (std::string Line, Terminator; R.ReadLine(Line, Terminator);) Got.emplace_back(Line, Terminator);
      ASSERT_EQ(Want, Got) << First << " bytes before a line end of " << End.size();
    }
}

TEST(TExportFileName, PartsCaptionAndUnsafeCharacters) {
  struct TCase {
    int64_t Id;
    std::vector<std::string> Parts;
    std::string Caption;
    std::string Name;
  };
  const TCase Cases[] = {
      {7, {"*", "AM", "D"}, "Стрільба 1/2", "007_x_AM_D_Стрільба 1_2.xml"},
      {12, {"*", ""}, "", "012_x_x_.xml"},
      {1234, {"G:MT,I", "A", "N"}, "a\"b*c:d<e>f?g\\h|i", "1234_G_MT,I_A_N_a_b_c_d_e_f_g_h_i.xml"},
      {3, {"../..", "x/y", "\n"}, "../../etc/passwd", "003_.._.._x_y___.._.._etc_passwd.xml"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(C.Name, ExportFileName(C.Id, C.Parts, C.Caption, 255));
}

TEST(TExportFileName, LongNamesAreCutAtACharacterBoundary) {
  std::string Caption;
  for (int I = 0; I < 200; ++I) Caption += "Ж";  // two bytes each
  const std::string Name = ExportFileName(5, {"*", "*", "*"}, Caption, 255);
  EXPECT_LE(Name.size(), 255u);
  EXPECT_EQ(".xml", Name.substr(Name.size() - 4));
  // "005_x_x_x_" and ".xml" take 14 bytes; 241 are left, room for 120 letters.
  std::string Expected = "005_x_x_x_";
  for (int I = 0; I < 120; ++I) Expected += "Ж";
  EXPECT_EQ(Expected + ".xml", Name);
}

}  // namespace
