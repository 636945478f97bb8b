// Export file names.
#include "mskFiles.h"

#include "TestEnv.h"

namespace {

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
