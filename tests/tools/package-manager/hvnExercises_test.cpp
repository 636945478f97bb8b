// The export of a stored exercise document to a file of the operator's
// choice: written in one step under any name the file system allows, and a
// file that the user may not write is refused and stays whole.
#include "hvnExercises.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "FilePermissions.h"
#include "SysUtils.h"
#include "TestEnv.h"

namespace {

using testenv::ReadFileBytes;
using testenv::TempDir;

TEST(ExerciseExport, AnyNameOneStepAndNoFileTheUserMayNotWrite) {
  TempDir Dir;
  std::string Name = "e";
  for (int I = 0; I < 127; ++I) Name += "Ж";  // 255 bytes
  const std::string File = Dir / Name;
  ASSERT_TRUE(ExportExerciseDocument("<exercise>1</exercise>", File));
  ASSERT_TRUE(ExportExerciseDocument("<exercise>2</exercise>", File));
  EXPECT_EQ("\xEF\xBB\xBF<exercise>2</exercise>", ReadFileBytes(File));
  EXPECT_EQ(std::vector<std::string>{Name}, testenv::FilesIn(Dir.Path()));

  ASSERT_EQ(0, ::chmod(File.c_str(), 0444));
  testenv::TFilePermissionsInForce AsAUser;
  if (!AsAUser.Set()) GTEST_SKIP() << "root's capabilities cannot be set aside here";
  EXPECT_EQ("Unable to write file \"" + File + "\": " + SysErrorMessage(EACCES),
            testenv::MessageOf<EInOutError>([&] { ExportExerciseDocument("<exercise>3</exercise>", File); }));
  EXPECT_EQ("\xEF\xBB\xBF<exercise>2</exercise>", ReadFileBytes(File));
  EXPECT_EQ(std::vector<std::string>{Name}, testenv::FilesIn(Dir.Path()));
}

}  // namespace
