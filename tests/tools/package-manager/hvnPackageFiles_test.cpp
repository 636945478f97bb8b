// Package names, settings, folders, counters and the unpacking of package
// archives, hostile ones included.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "FileSizeLimit.h"
#include "TestEnv.h"
#include "hvnPackageFiles.h"
#include "hvnTestZip.h"
#include "keFileUtils.h"

namespace {

using hvntest::FilesBelow;
using hvntest::MakeZip;
using hvntest::TZipEntry;
using testenv::ReadFileBytes;
using testenv::TempDir;
using testenv::WriteFileBytes;

TEST(PackageFiles, PackageNames) {
  for (const char16_t* Good : {u"a", u"Набір 1", u"x.y", u"50% - ok", u"."})
    EXPECT_TRUE(IsValidPackageName(Good)) << testenv::Hex(std::string(Good, Good + 1));
  // The bad names are the empty name, either slash, two dots anywhere, an embedded zero, a
  // newline, DEL and U+0085; the zero case needs its length of 3 so the string keeps the
  // characters past the zero.
  const std::u16string Bad[] = {u"", u"a/b", u"a\\b", u"..", u"a..b", u"../x", std::u16string(u"a\0b", 3),
                                u"a\nb", u"\x7F", u"a\u0085"};
  // The failure message shows the name's length, which tells the cases apart where the name cannot
  // be printed.
  for (const std::u16string& Name : Bad) EXPECT_FALSE(IsValidPackageName(Name)) << Name.size();
}

TEST(PackageFiles, ServerSettingsAndAddresses) {
  TempDir Dir;
  // The expectations below show that the URL's trailing slashes are dropped and that a relative
  // CAFile is taken against the configuration file's folder.
  WriteFileBytes(Dir / "Krovel.config", "[DB]\nHost=x\n[Packages]\nURL=https://pk.example.org/base//\nCAFile=certs/ca.pem\n");
  const TPackageServer S = ReadPackageServer(Dir / "Krovel.config");
  EXPECT_EQ("https://pk.example.org/base", S.URL);
  EXPECT_EQ(Dir / "certs/ca.pem", S.CAFile);
  EXPECT_EQ("https://pk.example.org/base/packages_info.php", S.CatalogueURL());
  // The name's UTF-8 bytes are percent-encoded, the space as %20 and the percent sign as %25, and
  // the result is placed under packages/ with .zip appended.
  EXPECT_EQ("https://pk.example.org/base/packages/%D0%9D%D0%B0%D0%B1%D1%96%D1%80%201%25.zip", S.ArchiveURL("Набір 1%"));
  // The time-outs' defaults: a few seconds to connect over a real link.
  EXPECT_EQ(5000, S.Timeouts.Connect);
  EXPECT_EQ(5000, S.Timeouts.IO);
  EXPECT_EQ(120000, S.Timeouts.Transfer);

  // Only the time-outs this file gives replace the defaults, so IO keeps 5000, and an absolute
  // CAFile is kept as it stands.
  WriteFileBytes(Dir / "Krovel.config",
                 "[Packages]\nURL=https://a\nCAFile=/etc/ca.pem\nConnectTimeout=20000\nTransferTimeout=900000\n");
  const TPackageServer Own = ReadPackageServer(Dir / "Krovel.config");
  EXPECT_EQ("/etc/ca.pem", Own.CAFile);
  EXPECT_EQ(20000, Own.Timeouts.Connect);
  EXPECT_EQ(5000, Own.Timeouts.IO);
  EXPECT_EQ(900000, Own.Timeouts.Transfer);
  // A missing configuration file gives empty settings and no failure.
  const TPackageServer None = ReadPackageServer(Dir / "missing.config");
  EXPECT_EQ("", None.URL);
  EXPECT_EQ("", None.CAFile);
}

TEST(PackageFiles, StatsText) {
  // The counts are total, processed and with errors; the skipped count is derived from them: 5 - 2
  // - 1 = 2.
  EXPECT_EQ("\nВсього вправ в пакунку: 5\nОпрацьовано вправ: 2\nПропущено вправ: 2\nВправ з помилками: 1",
            PackageStatsText({5, 2, 1}));
}

TEST(PackageFiles, FolderIsPrivateAndFree) {
  TempDir Dir;
  // With TEMP and TMP unset, TMPDIR decides where the folder is made.
  const testenv::ScopedEnv Temp("TEMP", nullptr), Tmp("TMP", nullptr), TmpDir("TMPDIR", Dir / "t");
  const std::string First = CreatePackageFolder("Набір");
  EXPECT_EQ(Dir / "t/Набір_0", First);
  struct stat St {};
  ASSERT_EQ(0, ::lstat(First.c_str(), &St));
  EXPECT_TRUE(S_ISDIR(St.st_mode));
  EXPECT_EQ(0700u, St.st_mode & 0777);
  // Names taken by a folder, a file or a link are passed over.
  WriteFileBytes(Dir / "t/Набір_1", "");
  // A link counts as a taken name even though it points at an existing folder.
  ASSERT_EQ(0, ::symlink(Dir.Path().c_str(), (Dir / "t/Набір_2").c_str()));
  EXPECT_EQ(Dir / "t/Набір_3", CreatePackageFolder("Набір"));
  ASSERT_TRUE(DeleteDirectoryTree(First));
  // Once _0 is gone it is handed out again, so the free name is searched from 0 on each call.
  EXPECT_EQ(First, CreatePackageFolder("Набір"));
}

class UnzipTest : public ::testing::Test {
 protected:
  // The target folder exists before each unpacking, with owner-only access.
  void SetUp() override { ASSERT_EQ(0, ::mkdir(Folder.c_str(), 0700)); }
  std::string Zip(const std::vector<TZipEntry>& Entries) {
    MakeZip(Dir / "a.zip", Entries);
    return Dir / "a.zip";
  }
  TempDir Dir;
  const std::string Folder = Dir / "pkg";
};

TEST_F(UnzipTest, WritesEntriesWithTheirPaths) {
  ASSERT_TRUE(UnzipPackage(Zip({{"a.xml", "A"}, {"docs/", ""}, {"docs/b.xml", "B"}, {"x/y/файл.xml", "В"}, {"e/", ""}}),
                           Folder));
  // Paths come sorted, with folders marked by a trailing slash; x/ and x/y/ are created although
  // the archive lists neither.
  EXPECT_EQ((std::vector<std::string>{"a.xml", "docs/", "docs/b.xml", "e/", "x/", "x/y/", "x/y/файл.xml"}),
            FilesBelow(Folder));
  EXPECT_EQ("В", ReadFileBytes(Folder + "/x/y/файл.xml"));
  struct stat St {};
  ASSERT_EQ(0, ::stat((Folder + "/docs").c_str(), &St));
  EXPECT_EQ(0700u, St.st_mode & 0777);
}

TEST_F(UnzipTest, HostileEntriesWriteNothingOutside) {
  WriteFileBytes(Dir / "target.xml", "original");
  // A link already in the folder is not followed either, and a file there
  // is not replaced.
  ASSERT_EQ(0, ::symlink(Dir.Path().c_str(), (Folder + "/pre").c_str()));
  WriteFileBytes(Folder + "/taken.xml", "kept");
  const std::string Archive = Zip({
      {"ok.xml", "good"},
      {"../evil1.xml", "x"},
      {"sub/../../evil2.xml", "x"},
      {"..\\evil3.xml", "x"},
      {Dir / "evil4.xml", "x"},
      {"lnk.xml", Dir / "target.xml", S_IFLNK | 0777},
      {"dirlink", Dir.Path(), S_IFLNK | 0777},
      {"dirlink/evil5.xml", "x"},
      {"pre/evil6.xml", "x"},
      {"fifo", "", S_IFIFO | 0644},
      {"taken.xml", "new"},
  });
  ASSERT_TRUE(UnzipPackage(Archive, Folder));
  // Only ok.xml is written, and dirlink becomes a real folder rather than a link. pre stays a
  // link, with nothing written through it. The link, FIFO and escaping entries leave nothing,
  // inside the folder or out.
  EXPECT_EQ((std::vector<std::string>{"a.zip", "pkg/", "pkg/dirlink/", "pkg/dirlink/evil5.xml", "pkg/ok.xml",
                                      "pkg/pre", "pkg/taken.xml", "target.xml"}),
            FilesBelow(Dir.Path()));
  EXPECT_EQ("good", ReadFileBytes(Folder + "/ok.xml"));
  EXPECT_EQ("kept", ReadFileBytes(Folder + "/taken.xml"));
  EXPECT_EQ("original", ReadFileBytes(Dir / "target.xml"));
}

TEST_F(UnzipTest, ArchivesThatAreNotUnpacked) {
  // Each limit pair is entries then bytes: 600 KiB twice is 1,228,800 bytes, over 1 << 20 =
  // 1,048,576, whether in one entry or spread over two.
  const std::string Big(600 * 1024, '\0');
  const struct {
    const char* What;
    std::string Bytes;  // the archive's bytes; empty: made from Entries
    std::vector<TZipEntry> Entries;
    TUnzipLimits Limits;
  } Cases[] = {
      {"not a zip", "not a zip at all", {}, {}},
      {"no entries", hvntest::EmptyZipBytes(), {}, {}},
      {"too many entries", "", {{"a", "1"}, {"b", "2"}, {"c", "3"}}, {2, 1000}},
      {"one huge entry", "", {{"big.xml", Big + Big}}, {10, 1 << 20}},
      {"too large in all", "", {{"a.xml", Big}, {"b.xml", Big}}, {10, 1 << 20}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    std::string Archive = Dir / "a.zip";
    if (C.Bytes.empty())
      Archive = Zip(C.Entries);
    else
      WriteFileBytes(Archive, C.Bytes);
    EXPECT_FALSE(UnzipPackage(Archive, Folder, C.Limits));
    // The folder is emptied so that what a refused archive left does not carry into the next case.
    ASSERT_TRUE(ClearDirectory(Folder, false));
  }
  EXPECT_FALSE(UnzipPackage(Dir / "missing.zip", Folder));
  {
    // A full disk (the file-size limit, its signal ignored as the package
    // manager ignores it) fails the unpacking.
    const std::string Archive = Zip({{"a.xml", Big}});
    // A 64 KiB limit is below the 600 KiB entry; it holds only until this block ends.
    testenv::TFileSizeLimit Full(64 * 1024);
    ASSERT_TRUE(Full.Set());
    EXPECT_FALSE(UnzipPackage(Archive, Folder, {10, 1 << 20}));
  }
  ASSERT_TRUE(ClearDirectory(Folder, false));
  // Within the limits the same entries unpack.
  EXPECT_TRUE(UnzipPackage(Zip({{"a.xml", Big}}), Folder, {10, 1 << 20}));
}

}  // namespace
