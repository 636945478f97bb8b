// The command line of the console tool: help, commands, options, paths and
// the connection, run as a program.
#include <netinet/in.h>
#include <sys/socket.h>

#include <fstream>

#include "MaskelTestSupport.h"

namespace {

// The whole output expected for help. Each help test compares the program's output with this
// string byte for byte, so the version line, the command list and the option lines must change
// together with the program's own text.
const std::string HelpText =
    "Krovel Maskel 25.3.1.0\n"
    "Use: Maskel <command> [<options>] <dirname|filename> <host> <db> <username> [password]\n"
    "Supported commands:\n"
    "  import_exercise\n"
    "  export_exercise\n"
    "  import_template\n"
    "  export_template\n"
    "  import_result\n"
    "  export_result\n"
    "  import_session\n"
    "  export_session\n"
    "Supported options:\n"
    "  -c, --clear     - Clear DB table before import\n"
    "  -r, --recursive - Scan directory recursively\n";

// There is no state of its own. Each test uses the base fixture's temporary folder, database
// helpers and program runner, and no server is started for the class.
class TMaskelCommandLine : public TMaskelTest {};

// The empty list and every list that begins with a help flag, in any case and with one or two
// dashes, print only the help text and end with code 10. In the last list a command follows the
// flag and still does not run.
TEST_F(TMaskelCommandLine, HelpTextEndsWithTen) {
  for (const std::vector<std::string>& Args :
       {std::vector<std::string>{}, {"-H"}, {"-help"}, {"--h"}, {"--HELP", "export_result"}}) {
    const TMaskelRun R = RunArgs(Args);
    EXPECT_EQ(10, R.ExitCode);
    EXPECT_EQ(HelpText, R.Output);
  }
}

// The temporary folder is passed as the working folder, so the relative paths in these cases come
// back in the messages resolved against it.
TEST_F(TMaskelCommandLine, RefusedCommandLinesEndWithHundredWithoutConnecting) {
  const std::string Here = Tmp.Path();
  testenv::WriteFileBytes(Tmp / "plain.txt", "x");
  struct TCase {
    std::vector<std::string> Args;
    std::string Output;
  };
  // These cases show how paths are made absolute and normalized. "./sub/../missing.ini" becomes
  // Here + "/missing.ini" without sub existing. "." resolves to Here, a folder and so no file, and
  // the upper-case command is accepted before that check. A file where a folder is wanted is
  // reported as a missing directory, and a command without a path names the empty path. Unknown
  // options warn in order, before the error.
  const TCase Cases[] = {
      {{"import_foo", "x"}, "ERROR: Unknown command \"import_foo\"\n"},
      {{"", "x"}, "ERROR: Unknown command \"\"\n"},
      {{"import_result", "missing.tsv", "h", "d", "u"},
       "ERROR: File \"" + Here + "/missing.tsv\" is not exists\n"},
      {{"import_session", "-c", "./sub/../missing.ini"},
       "ERROR: File \"" + Here + "/missing.ini\" is not exists\n"},
      {{"IMPORT_RESULT", "."}, "ERROR: File \"" + Here + "\" is not exists\n"},
      {{"import_exercise", "-cr", "nodir"}, "ERROR: Directory \"" + Here + "/nodir\" is not exists\n"},
      {{"export_template", "plain.txt"},
       "ERROR: Directory \"" + Here + "/plain.txt\" is not exists\n"},
      {{"import_template", "-x", "--what", "nodir"},
       "WARNING: Unknown option \"-x\"\nWARNING: Unknown option \"--what\"\n"
       "ERROR: Directory \"" + Here + "/nodir\" is not exists\n"},
      {{"export_result"}, "ERROR: File \"\" is not exists\n"},
  };
  for (const TCase& C : Cases) {
    const TMaskelRun R = RunArgs(C.Args, {}, Here);
    EXPECT_EQ(100, R.ExitCode) << C.Output;
    EXPECT_EQ(C.Output, R.Output);
  }
}

TEST_F(TMaskelCommandLine, OptionsAreReadInAnyCaseAndUnknownLettersWarn) {
  Exec("insert into HeadShooting (Name) values ('old')");
  testenv::WriteFileBytes(Tmp / "s.ini", "[HeadShooting]\n1=new\n");
  // "-cx" joins the clear letter with an unknown one, which warns but still clears. "--CLEAR" and
  // "-RC" show long and joined short options in upper case. The recursive letter draws no warning
  // on a file import.
  for (const std::string Option : {"-cx", "--CLEAR", "-RC"}) {
    std::vector<std::string> Args{"Import_Session", Option, Tmp / "s.ini"};
    const TMaskelRun R = Run(Args);
    EXPECT_EQ(0, R.ExitCode);
    EXPECT_EQ(Option == "-cx" ? "WARNING: Unknown option \"-x\"\n" : "", R.Output);
    // The 'old' row must be gone after every spelling, which shows that the clear option took
    // effect each time.
    EXPECT_EQ(std::vector<std::string>{"new"}, Rows("select Name from HeadShooting")) << Option;
  }
}

// Options are read only before the path. Here "-c" falls into the host position, so the program
// tries a host named "-c", gets a database error that names it, and ends with 100.
TEST_F(TMaskelCommandLine, OptionAfterThePathIsTheHostName) {
  testenv::WriteFileBytes(Tmp / "s.ini", "[HeadShooting]\n1=new\n");
  const TMaskelRun R = RunArgs({"import_session", Tmp / "s.ini", "-c", DbName(), Settings().User,
                                Settings().Password});
  EXPECT_EQ(100, R.ExitCode);
  EXPECT_EQ(0u, R.Output.rfind("DB ERROR: EDatabaseError ", 0)) << R.Output;
  EXPECT_NE(std::string::npos, R.Output.find("'-c'")) << R.Output;
  // The database error must not echo the password argument.
  EXPECT_EQ(std::string::npos, R.Output.find(Settings().Password));
}

TEST_F(TMaskelCommandLine, PasswordFromTheCommandLineOrTheEnvironment) {
  testenv::WriteFileBytes(Tmp / "s.ini", "[Operator]\n1=a\n");
  const std::vector<std::string> NoPassword{"import_session", Tmp / "s.ini", "127.0.0.1", DbName(),
                                            Settings().User};
  // A wrong password: the server's refusal, the password not printed.
  std::vector<std::string> Wrong = NoPassword;
  Wrong.push_back("Wr0ngSecret");
  TMaskelRun R = RunArgs(Wrong);
  EXPECT_EQ(100, R.ExitCode);
  EXPECT_EQ("DB ERROR: EDatabaseError Access denied for user '" + Settings().User +
                "'@'127.0.0.1' (using password: YES)\n",
            R.Output);
  EXPECT_EQ(std::string::npos, R.Output.find("Wr0ngSecret"));
  // Left out: an empty password, unless MYSQL_PWD gives one.
  R = RunArgs(NoPassword);
  EXPECT_EQ(100, R.ExitCode);
  EXPECT_EQ("DB ERROR: EDatabaseError Access denied for user '" + Settings().User +
                "'@'127.0.0.1' (using password: NO)\n",
            R.Output);
  R = RunArgs(NoPassword, {{"MYSQL_PWD", Settings().Password}});
  EXPECT_EQ(0, R.ExitCode) << R.Output;
  EXPECT_EQ("", R.Output);
  EXPECT_EQ(std::vector<std::string>{"a"}, Rows("select Name from Operator"));
  // A password on the command line wins over the environment.
  Wrong.insert(Wrong.begin() + 1, "-c");
  R = RunArgs(Wrong, {{"MYSQL_PWD", Settings().Password}});
  EXPECT_EQ(100, R.ExitCode);
}

// The password argument no longer stands in the process's command line once
// the program connects: a listener that never answers holds it there.
TEST_F(TMaskelCommandLine, PasswordArgumentIsOverwrittenBeforeConnecting) {
  // A loopback listener on a port the system picks (port 0 to bind, then read back by
  // getsockname). It accepts but never answers, so the program stays in its connect step while the
  // test reads its command line.
  const int L = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(L, 0);
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t Len = sizeof A;
  ASSERT_EQ(0, bind(L, reinterpret_cast<sockaddr*>(&A), sizeof A));
  ASSERT_EQ(0, listen(L, 1));
  ASSERT_EQ(0, getsockname(L, reinterpret_cast<sockaddr*>(&A), &Len));
  testenv::WriteFileBytes(Tmp / "s.ini", "");
  TMaskelProcess::TEnv Env = BaseEnv();
  Env["MYSQL_TCP_PORT"] = std::to_string(ntohs(A.sin_port));
  TMaskelProcess P({"import_session", Tmp / "s.ini", "127.0.0.1", "db", "user", "S3cretPass"}, Env,
                   "");
  // Once the connection is accepted the program has reached the point where it connects, and the
  // password must already be gone.
  const int C = accept4(L, nullptr, nullptr, SOCK_CLOEXEC);
  ASSERT_GE(C, 0);
  const std::string CmdLine = testenv::ReadFileBytes("/proc/" + std::to_string(P.Pid()) + "/cmdline");
  EXPECT_EQ(std::string::npos, CmdLine.find("S3cretPass"));
  // The user argument is now followed by ten x's, the length of "S3cretPass". This shows the
  // password's bytes were overwritten in place, not removed, so the NUL-separated layout of the
  // arguments is kept.
  EXPECT_NE(std::string::npos, CmdLine.find(std::string("user\0xxxxxxxxxx", 15)));
  // Closing both sockets makes the waiting handshake fail, so the program ends with a database
  // error and code 100.
  close(C);
  close(L);
  const TMaskelRun R = P.Wait();
  EXPECT_EQ(100, R.ExitCode);
  EXPECT_EQ(std::string::npos, R.Output.find("S3cretPass"));
}

// A command that starts but cannot finish its work ends with 1, unlike refusals (100) and help
// (10). Here the export cannot create its file because the folders on the path do not exist, and
// the system's reason is appended.
TEST_F(TMaskelCommandLine, CommandThatBreaksOffEndsWithOne) {
  const TMaskelRun R = Run({"export_result", Tmp / "no/such/folder.tsv"});
  EXPECT_EQ(1, R.ExitCode);
  EXPECT_EQ("ERROR: EInOutError Unable to write file \"" + (Tmp / "no/such/folder.tsv") +
                "\": No such file or directory\n",
            R.Output);
}

}  // namespace
