// The exercise and template commands, run as a program.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "FilePermissions.h"
#include "MaskelTestSupport.h"
#include "keConvEncodingConvert.h"

namespace {

class TMaskelExercises : public TMaskelTest {
 protected:
  static std::vector<std::string> FilesIn(const std::string& Dir) { return testenv::FilesIn(Dir); }
  std::string Mkdir(const std::string& Name) {
    const std::string P = Tmp / Name;
    std::filesystem::create_directories(P);
    return P;
  }
};

const std::string BOM = "\xEF\xBB\xBF";

TEST_F(TMaskelExercises, ExportNamesAFilePerRowAndWritesItsTextWhole) {
  Exec("insert into Exercise (idExercise, Caption, SubUnitTypes, WeaponTypes, TimesOfDay, XML) values "
       "(7, 'Стрільба 1/2', '*', 'AM', 'D', '<exercise>Ж</exercise>'), "
       "(8, '../x', 'G:MT,I', '', NULL, NULL), "
       "(1234, 'a\"b*c:d<e>f?g\\\\h|i', 'N', 'A', 'N', '')");
  Exec("insert into Template (idTemplate, SubUnitTypeIdents, WeaponIdents, Value) values "
       "(12, '*', '', '<html>\n</html>'), (3, 'G.M', 'AM', '')");
  const std::string Out = Mkdir("out");
  testenv::WriteFileBytes(Out + "/007_x_AM_D_Стрільба 1_2.xml", "old content");
  ASSERT_EQ(0, Run({"export_exercise", Out}).ExitCode);
  const TMaskelRun R = Run({"export_template", Out});
  EXPECT_EQ(0, R.ExitCode);
  EXPECT_EQ("", R.Output);
  EXPECT_EQ((std::vector<std::string>{"003_G.M_AM_.xml", "007_x_AM_D_Стрільба 1_2.xml",
                                      "008_G_MT,I_x_x_.._x.xml", "012_x_x_.xml",
                                      "1234_N_A_N_a_b_c_d_e_f_g_h_i.xml"}),
            FilesIn(Out));
  EXPECT_EQ(BOM + "<exercise>Ж</exercise>", testenv::ReadFileBytes(Out + "/007_x_AM_D_Стрільба 1_2.xml"));
  EXPECT_EQ("", testenv::ReadFileBytes(Out + "/008_G_MT,I_x_x_.._x.xml"));
  EXPECT_EQ(BOM + "<html>\n</html>", testenv::ReadFileBytes(Out + "/012_x_x_.xml"));
  EXPECT_EQ("", testenv::ReadFileBytes(Out + "/003_G.M_AM_.xml"));
}

TEST_F(TMaskelExercises, ExportRefusesALinkInPlaceOfAFile) {
  Exec("insert into Template (idTemplate, Value) values (1, 'new')");
  const std::string Out = Mkdir("out");
  testenv::WriteFileBytes(Tmp / "outside.txt", "keep");
  ASSERT_EQ(0, symlink((Tmp / "outside.txt").c_str(), (Out + "/001_x_x_.xml").c_str()));
  const TMaskelRun R = Run({"export_template", Out});
  EXPECT_EQ(1, R.ExitCode);
  EXPECT_EQ("ERROR: EInOutError Unable to write file \"" + Out +
                "/001_x_x_.xml\": Too many levels of symbolic links\n",
            R.Output);
  EXPECT_EQ("keep", testenv::ReadFileBytes(Tmp / "outside.txt"));
}

// Captions as long as the column allows: the longest names are cut to the
// 255 bytes a file name may have, and each is saved, new and over an older
// file, with the rows around it.
TEST_F(TMaskelExercises, ExportSavesTheLongestNames) {
  std::string Letters114, Letters125;
  for (int I = 0; I < 125; ++I) (I < 114 ? Letters114 : Letters125) += "Ж";
  Letters125 = Letters114 + Letters125;
  Exec("insert into Exercise (idExercise, Caption, XML) values (1, 'Перша', '<exercise>1</exercise>'), "
       "(2, '" + Letters114 + "', '<exercise>2</exercise>'), (3, '" + Letters125 + "', '<exercise>3</exercise>'), "
       "(4, 'Четверта', '<exercise>4</exercise>')");
  // "003_x_x_x_" and ".xml" leave room for 120 of the 125 letters.
  const std::vector<std::string> Names = {"001_x_x_x_Перша.xml", "002_x_x_x_" + Letters114 + ".xml",
                                          "003_x_x_x_" + Letters125.substr(0, 240) + ".xml",
                                          "004_x_x_x_Четверта.xml"};
  ASSERT_EQ(254u, Names[2].size());
  const std::string Out = Mkdir("out");
  for (int Pass = 0; Pass < 2; ++Pass) {
    const TMaskelRun R = Run({"export_exercise", Out});
    EXPECT_EQ(0, R.ExitCode) << R.Output;
    EXPECT_EQ("", R.Output);
    EXPECT_EQ(Names, FilesIn(Out));
    for (std::size_t I = 0; I < Names.size(); ++I)
      EXPECT_EQ(BOM + "<exercise>" + std::to_string(I + 1) + "</exercise>",
                testenv::ReadFileBytes(Out + "/" + Names[I]));
  }
}

// A file that the user may not write stops an export with the system's
// reason, as it always did, and stays whole.
TEST_F(TMaskelExercises, ExportRefusesAFileTheUserMayNotWrite) {
  Exec("insert into Template (idTemplate, Value) values (1, 'new')");
  Exec("insert into Result (LastName) values ('Коваль')");
  const std::string Out = Mkdir("out");
  const struct {
    const char* Command;
    std::string Path, File;
  } Cases[] = {{"export_template", Out, Out + "/001_x_x_.xml"},
               {"export_result", Out + "/results.tsv", Out + "/results.tsv"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Command);
    testenv::WriteFileBytes(C.File, "old");
    ASSERT_EQ(0, chmod(C.File.c_str(), 0444));
    const std::vector<std::string> Before = FilesIn(Out);
    TMaskelRun R;
    {
      testenv::TFilePermissionsInForce AsAUser;
      if (!AsAUser.Set()) GTEST_SKIP() << "root's capabilities cannot be set aside here";
      R = Run({C.Command, C.Path});
    }
    EXPECT_EQ(1, R.ExitCode);
    EXPECT_EQ("ERROR: EInOutError Unable to write file \"" + C.File + "\": Permission denied\n", R.Output);
    EXPECT_EQ("old", testenv::ReadFileBytes(C.File));
    EXPECT_EQ(Before, FilesIn(Out));
  }
}

TEST_F(TMaskelExercises, TemplateImportTakesEveryFileAndServesAll) {
  Exec("insert into Template (SubUnitTypeIdents, WeaponIdents, Value) values ('G.M', 'A', 'old')");
  const std::string In = Mkdir("in");
  Mkdir("in/sub/deeper");
  testenv::WriteFileBytes(In + "/a.html", "<html>a</html>");
  testenv::WriteFileBytes(In + "/empty.html", "");
  testenv::WriteFileBytes(In + "/sub/b.txt", BOM + "b ' \" `; drop table Template; --");
  testenv::WriteFileBytes(In + "/sub/deeper/c", "c");
  ASSERT_EQ(0, mkfifo((In + "/pipe").c_str(), 0600));
  const std::vector<std::string> Values = {"select SubUnitTypeIdents, WeaponIdents, Value from "
                                           "Template order by Value"};
  TMaskelRun R = Run({"import_template", In});
  EXPECT_EQ(0, R.ExitCode);
  EXPECT_EQ("ERROR when reading template file \"" + In + "/pipe\"\n", R.Output);
  EXPECT_EQ((std::vector<std::string>{"*|*|<html>a</html>", "G.M|A|old"}), Rows(Values[0]));
  R = Run({"import_template", "-cr", In});
  EXPECT_EQ(0, R.ExitCode);
  EXPECT_EQ("ERROR when reading template file \"" + In + "/pipe\"\n", R.Output);
  EXPECT_EQ((std::vector<std::string>{"*|*|<html>a</html>", "*|*|b ' \" `; drop table Template; --",
                                      "*|*|c"}),
            Rows(Values[0]));
}

TEST_F(TMaskelExercises, TemplatesGoRoundTrip) {
  Exec("insert into Template (SubUnitTypeIdents, WeaponIdents, Value) values "
       "('G.M', 'A', '<p>Ж</p>'), ('*', '*', '<html/>')");
  const std::string Out = Mkdir("out");
  ASSERT_EQ(0, Run({"export_template", Out}).ExitCode);
  ASSERT_EQ(0, Run({"import_template", "--clear", Out}).ExitCode);
  // The keys follow the order in which the folder lists the files.
  EXPECT_EQ((std::vector<std::string>{"*|*|<html/>", "*|*|<p>Ж</p>"}),
            Rows("select SubUnitTypeIdents, WeaponIdents, Value from Template order by Value"));
}

TEST_F(TMaskelExercises, FailedTemplateInsertIsReported) {
  Exec("alter table Template modify `Value` varchar(3)");
  const std::string In = Mkdir("in");
  testenv::WriteFileBytes(In + "/long.html", "too long");
  const TMaskelRun R = Run({"import_template", In});
  EXPECT_EQ(0, R.ExitCode);
  EXPECT_EQ("ERROR when inserting template \"long.html\" - Data too long for column 'Value' at row 1\n",
            R.Output);
}

// A template's text holds no zero character: a file whose text would hold
// one is refused, whatever its encoding (8-bit text too), and never stored
// changed; UTF-16 text without a byte-order mark, whose zero bytes are the
// halves of its characters, is still read.
TEST_F(TMaskelExercises, TemplateWithAZeroCharacterIsRefused) {
  const auto Utf16LE = [](const std::string& Utf8) {
    std::string Bytes;
    for (char16_t C : DecodeUtf8(Utf8)) {
      Bytes += static_cast<char>(C & 0xFF);
      Bytes += static_cast<char>(C >> 8);
    }
    return Bytes;
  };
  const std::string Text = "<p>Відомість</p>";  // 25 bytes
  const std::string Zero(1, '\0');
  const std::string Cp1251 = "<p>\xC2\xB3\xE4\xEE\xEC\xB3\xF1\xF2\xFC";  // "<p>Відомість", 12 bytes
  const struct {
    const char* File;
    std::string Bytes;
    const char* Stored;  // none: refused
  } Cases[] = {
      {"even.html", Text + Zero, nullptr},
      {"odd.html", "<p>" + Zero + " Відомість</p>", nullptr},
      {"marked.html", BOM + Text + Zero, nullptr},
      {"utf16-marked.html", "\xFF\xFE" + Utf16LE(Text) + Zero + Zero, nullptr},
      {"plain.html", Text, "<p>Відомість</p>"},
      {"utf16.html", Utf16LE("<html>Відомість</html>"), "<html>Відомість</html>"},
      {"utf16-latin.html", Utf16LE("<html>x</html>"), "<html>x</html>"},
      // 8-bit text with a zero byte would be read as UTF-16 (CJK characters).
      {"cp1251.html", Cp1251 + Zero + "</p>\n", nullptr},
      {"cp1251-long.html", Cp1251 + " " + Cp1251 + " " + Cp1251 + Zero + Cp1251 + "</p>\n", nullptr},
  };
  const std::string In = Mkdir("in");
  std::vector<std::string> Messages, Stored;
  for (const auto& C : Cases) {
    testenv::WriteFileBytes(In + "/" + C.File, C.Bytes);
    if (C.Stored)
      Stored.push_back(C.Stored);
    else
      Messages.push_back("ERROR when reading template file \"" + In + "/" + C.File + "\" - it holds a zero character");
  }
  const TMaskelRun R = Run({"import_template", In});
  EXPECT_EQ(0, R.ExitCode);
  std::sort(Messages.begin(), Messages.end());
  EXPECT_EQ(Messages, SortedLines(R.Output));
  std::sort(Stored.begin(), Stored.end());
  EXPECT_EQ(Stored, Rows("select `Value` from Template order by `Value`"));
}

// A UTF-8 template is read as UTF-8 whatever control characters it holds
// (an ESC, a 1A byte, DEL), and stored byte for byte; a file that is UTF-8
// but for some bytes that are not (its whole characters more than ten times
// the places that are broken) can be read right neither way and is refused,
// and the rows stored before stay; other text that is not UTF-8 is read as
// 8-bit text, also where some of its letter pairs happen to form UTF-8
// characters.
TEST_F(TMaskelExercises, TemplatesAreReadInTheirOwnEncoding) {
  Exec("insert into Template (SubUnitTypeIdents, WeaponIdents, `Value`) "
       "values ('*', '*', '<p>Стара відомість</p>')");
  const std::string In = Mkdir("in");
  std::vector<std::string> Stored{"<p>Стара відомість</p>"}, Messages;
  const auto Add = [&](const std::string& File, const std::string& Bytes, const char* Kept) {
    testenv::WriteFileBytes(In + "/" + File, Bytes);
    if (Kept)
      Stored.push_back(Kept);
    else
      Messages.push_back("ERROR when reading template file \"" + In + "/" + File +
                         "\" - it holds UTF-8 characters and bytes that are not UTF-8");
  };
  for (int C = 1; C < 0x80; C = C == 0x1F ? 0x7F : C + 1) {
    const std::string Text = "<p>Відомість " + std::string(1, static_cast<char>(C)) + " стрільб</p>";
    Stored.push_back(Text);
    testenv::WriteFileBytes(In + "/control-" + std::to_string(C) + ".html", Text);
  }
  // The demonstration's report with a control character in a comment.
  std::string Report = testenv::ReadFileBytes(KROVEL_SOURCE_DIR "/demo/report.html");
  const std::size_t Body = Report.find("</body>");
  ASSERT_NE(std::string::npos, Body);
  Report.insert(Body, "<!-- \x1A -->\n");
  Stored.push_back(Report);
  testenv::WriteFileBytes(In + "/report.html", Report);
  Add("broken.html", "<p>Відомість \xFF стрільб</p>", nullptr);
  // A few hundred Cyrillic letters with one byte that is no UTF-8, a
  // character cut by the end of the file, or a Windows-1251 word inside.
  std::string Long;
  for (int K = 0; K < 12; ++K) Long += "Відомість результатів стрільб ";
  Add("stray.html", "<p>" + Long + "\xFF" + Long + "</p>", nullptr);
  Add("cut.html", "<p>" + Long + "\xD1", nullptr);
  Add("cp1251-in-utf8.html", "<p>" + Long + "\xCF\xF0\xE8\xE2\xB3\xF2 " + Long + "</p>", nullptr);
  // A short text that mixes both is read as 8-bit text: "Дім" (D0 94 D1 96
  // D0 BC) and a Windows-1250 "˙".
  Add("short-mixed.html", "<p>\xD0\x94\xD1\x96\xD0\xBC \xFF</p>", "<p>Đ”Ń–ĐĽ ˙</p>");
  // "Příliš žluťoučký kůň" in Windows-1250, which 8-bit text is read as.
  Add("cp1250.html", "<p>P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2</p>", "<p>Příliš žluťoučký kůň</p>");
  // 8-bit text where a pair of letters happens to be a UTF-8 character (Ú ž
  // is DA 9E, Ó Ł is D3 A3) among letters that are none.
  Add("cp1250-uz.html", "<p>\xDA\x9E" "asn\xFD v\xFDsledek</p>", "<p>Úžasný výsledek</p>");
  Add("cp1250-zolw.html", "<p>\xAF\xD3\xA3W</p>", "<p>ŻÓŁW</p>");
  // Capitals, where two such pairs stand beside one letter that is none.
  Add("cp1250-stol.html", "<p>ST\xD3\xA3, D\xD3\xA3 \x96 5</p>", "<p>STÓŁ, DÓŁ – 5</p>");
  Add("cp1250-uzas.html", "<h1>\xDA\x8E" "ASN\xDD \xDA\x8E" "AS</h1>", "<h1>ÚŽASNÝ ÚŽAS</h1>");
  Add("cp1250-wol.html", "<p>W\xD3\xA3 \xAF\xD3\xA3W</p>", "<p>WÓŁ ŻÓŁW</p>");
  Add("cp1250-gesla.html", "<b>D\xD3\xA3 G\xCA\x8CL\xA5</b>", "<b>DÓŁ GĘŚLĄ</b>");
  const TMaskelRun R = Run({"import_template", In});
  EXPECT_EQ(0, R.ExitCode);
  std::sort(Messages.begin(), Messages.end());
  EXPECT_EQ(Messages, SortedLines(R.Output));
  std::vector<std::string> Got = Rows("select `Value` from Template");
  std::sort(Stored.begin(), Stored.end());
  std::sort(Got.begin(), Got.end());
  EXPECT_EQ(Stored, Got);
}

const std::string Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

TEST_F(TMaskelExercises, ExerciseImportReadsNameAndOptions) {
  Exec("insert into Exercise (Caption) values ('old')");
  const std::string In = Mkdir("in");
  testenv::WriteFileBytes(In + "/new.xml",
                          BOM + Declaration +
                              "<exercise>\n  <name>  Вправа   1 </name>\n"
                              "  <options unittype=\"G:MT\" weapons=\"AM\" timesofday=\"N\" stopon=\"T\"/>\n"
                              "</exercise>\n");
  testenv::WriteFileBytes(In + "/legacy.xml",
                          Declaration + "<exercise><options type=\"S\" weapons=\"\"/><name>Стара</name>"
                                        "<targets/></exercise>");
  testenv::WriteFileBytes(In + "/bare.xml", Declaration + "<EXERCISE><name></name></EXERCISE>");
  testenv::WriteFileBytes(In + "/notes.txt", "just text");
  testenv::WriteFileBytes(In + "/empty.xml", "");
  const TMaskelRun R = Run({"import_exercise", "-c", In});
  EXPECT_EQ(0, R.ExitCode);
  EXPECT_EQ("ERROR in source file \"notes.txt\" - root tag <exercise> not found\n", R.Output);
  // White space in the name is normalised as every reader of the document
  // does it; a document that names no sub-unit types and no time of day is
  // stored for any.
  EXPECT_EQ((std::vector<std::string>{"|*||*|", "Вправа 1 |G:MT|AM|N|", "Стара|I:S||*|"}),
            Rows("select Caption, SubUnitTypes, WeaponTypes, TimesOfDay, '' from Exercise "
                 "order by Caption"));
  // The document is stored whole, without its byte-order mark.
  EXPECT_EQ(Declaration + "<exercise><options type=\"S\" weapons=\"\"/><name>Стара</name>"
                          "<targets/></exercise>",
            Value("select XML from Exercise where Caption = 'Стара'"));
}

TEST_F(TMaskelExercises, ExercisesGoRoundTrip) {
  const std::string Doc = Declaration +
                          "<exercise>\n  <name>Стрільба 1/2</name>\n"
                          "  <options unittype=\"*\" weapons=\"AM\" timesofday=\"D\" stopon=\"\"/>\n"
                          "  <targets/>\n  <ratings/>\n</exercise>\n";
  Exec("insert into Exercise (Caption, SubUnitTypes, WeaponTypes, TimesOfDay, XML) values "
       "('Стрільба 1/2', '*', 'AM', 'D', '" + Doc + "')");
  const std::string Out = Mkdir("out");
  ASSERT_EQ(0, Run({"export_exercise", Out}).ExitCode);
  EXPECT_EQ(std::vector<std::string>{"001_x_AM_D_Стрільба 1_2.xml"}, FilesIn(Out));
  ASSERT_EQ(0, Run({"import_exercise", "-c", Out}).ExitCode);
  EXPECT_EQ(std::vector<std::string>{"1|Стрільба 1/2|*|AM|D|" + Doc}, Rows("select * from Exercise"));
}


}  // namespace
