// The package window against a local HTTPS server with a throwaway
// certificate: the catalogue, its errors, and installations into the
// private test database in each overwrite mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <sys/stat.h>

#include <QAction>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QDeadlineTimer>
#include <QTimer>

#include <memory>

#include "HttpsTestServer.h"
#include "hvnOverwriteQuery.h"
#include "hvnPackages.h"
#include "hvnTestDb.h"
#include "ModalDriver.h"
#include "hvnTestZip.h"
#include "keHttpClient.h"
#include "keUDO_JSON.h"

namespace {

using hvntest::DocText;
using hvntest::FilesBelow;
using testenv::OnModal;
using hvntest::TZipEntry;
using testenv::TPromptKind;

class PackagesTest : public hvntest::THalvernDbTest {
 protected:
  // The server is built once for the whole suite, so its URL and certificate file stay the same
  // across tests. Each test only clears its routes in SetUp.
  static void SetUpTestSuite() { Server = std::make_unique<testenv::THttpsTestServer>(); }
  static void TearDownTestSuite() { Server.reset(); }

  void SetUp() override {
    THalvernDbTest::SetUp();
    // A fatal failure in the base setup, such as a missing database, ends SetUp here. gtest then
    // skips the test body instead of running it against a half-built fixture.
    if (HasFatalFailure()) return;
    Server->ClearRoutes();
    // Package folders go to a folder of the test's own.
    ASSERT_EQ(0, ::mkdir(TempDir.c_str(), 0700));
    // TEMP and TMP are given no value and TMPDIR names TempDir. A temporary-folder lookup through
    // these variables then lands in the test's own folder, which the tests expect to be empty
    // again after each installation.
    for (const char* Name : {"TEMP", "TMP"}) Env.push_back(std::make_unique<testenv::ScopedEnv>(Name, nullptr));
    Env.push_back(std::make_unique<testenv::ScopedEnv>("TMPDIR", TempDir));
    // The rows are seeded before StartForm, so the main window opens on the three known exercises.
    SeedRows();
    ASSERT_TRUE(StartForm());
    // The tests' own time-outs: a loaded machine or a sanitizer build may
    // need more than the defaults.
    Window = std::make_unique<TfrmPackages>(Form.get(),
                                            TPackageServer{Server->URL(""), Server->CAFile(), {30000, 30000, 60000}});
  }
  // The package window was made with Form.get(), so it is destroyed here, before the base TearDown
  // resets Form.
  void TearDown() override {
    Window.reset();
    Env.clear();
    THalvernDbTest::TearDown();
  }

  void Catalogue(const std::string& JSON) { Server->AddFile("/packages_info.php", JSON); }
  std::vector<std::string> Listed() const {
    std::vector<std::string> R;
    for (int I = 0; I < Window->lbxPackages->count(); ++I) R.push_back(Window->lbxPackages->item(I)->text().toStdString());
    return R;
  }
  // Publishes package Name with the entries and lists it alone.
  void Publish(const std::string& Name, const std::vector<TZipEntry>& Entries) {
    hvntest::MakeZip(Tmp / "made.zip", Entries);
    Server->AddFile("/packages/" + Name + ".zip", testenv::ReadFileBytes(Tmp / "made.zip"));
    Catalogue("{\"packages\":[{\"name\":\"" + Name + "\"}]}");
    Window->actRefresh->trigger();
    Window->lbxPackages->setCurrentRow(0);
  }
  // Installs the selected package, answering the overwrite question with
  // Radio (null: Cancel); Inside gets the files of the package folder then.
  void Install(const char* Radio, std::vector<std::string>* Inside = nullptr) {
    // The step is armed before trigger() because the overwrite dialog runs modally inside it. The
    // step reads TempDir while that dialog is up, that is after the package is unpacked but before
    // anything is imported.
    OnModal<TfrmOverwriteMode>([this, Radio, Inside](TfrmOverwriteMode& F) {
      if (Inside) *Inside = FilesBelow(TempDir);
      if (!Radio) return F.reject();
      F.findChild<QRadioButton*>(Radio)->setChecked(true);
      F.accept();
    });
    Window->actInstall->trigger();
  }
  // "(none)" is the expected message of a cancelled installation, where no prompt appears.
  std::string LastPrompt() const {
    return Prompter.Prompts.empty() ? "(none)" : Prompter.Prompts.back().Text + " | " + Prompter.Prompts.back().Caption;
  }

  static std::unique_ptr<testenv::THttpsTestServer> Server;
  const std::string TempDir = Tmp / "tmp";
  std::vector<std::unique_ptr<testenv::ScopedEnv>> Env;
  std::unique_ptr<TfrmPackages> Window;
};

std::unique_ptr<testenv::THttpsTestServer> PackagesTest::Server;

// Entries that are not objects, lack a string name, or have "/" or ".." as a name are dropped. The
// rest keep their order. In the raw string, "x\\ny" is a JSON escape that reads back as a newline.
TEST_F(PackagesTest, CatalogueListAndInfo) {
  Catalogue(R"({"packages": [{"name": "a", "info": "x\\ny"}, 5, {"name": "b"}, {"name": "a/b"}, {"name": ".."},
                 {"info": "no name"}, {"name": 7}, {"name": "Набір 1", "info": "Опис\\nдругий\\n"}], "other": 1})");
  EXPECT_EQ("Пакунки", Window->windowTitle().toStdString());
  EXPECT_FALSE(Window->actInstall->isEnabled());
  // Asked is the request count taken before the refresh, so exactly one new request can be
  // checked.
  const size_t Asked = Server->Requests().size();
  Window->actRefresh->trigger();
  EXPECT_TRUE(Prompter.Prompts.empty()) << LastPrompt();
  EXPECT_EQ((std::vector<std::string>{"a", "b", "Набір 1"}), Listed());
  EXPECT_EQ(Asked + 1, Server->Requests().size());
  EXPECT_EQ("/packages_info.php", Server->Requests().back());

  const struct {
    int Row;
    const char* Info;
    bool Install;
  } Cases[] = {{0, "x\ny", true}, {1, "", true}, {2, "Опис\nдругий\n", true}, {-1, "", false}};
  for (const auto& C : Cases) {
    Window->lbxPackages->setCurrentRow(C.Row);
    EXPECT_EQ(C.Info, Window->memoPackageInfo->toPlainText().toStdString()) << C.Row;
    EXPECT_EQ(C.Install, Window->actInstall->isEnabled()) << C.Row;
  }
}

TEST_F(PackagesTest, CatalogueErrors) {
  const std::string Fetch = "Помилка при отриманні інформації про пакунки:\r\n";
  const std::string Parse = "Помилка при імпортуванні інформації про пакунки:\r\n";
  const std::string Format = "Інформація про пакунки має недопустимий формат | ПОМИЛКА";
  const std::string NoPackages = "Відсутній об'єкт \"packages\" | ПОМИЛКА";
  const std::string Malformed = "{\"packages\": [";
  const std::string SyntaxError =
      testenv::MessageOf<EUDO>([&] { (void)TUDOImportJSON().ImportUtf8(Malformed); });
  ASSERT_FALSE(SyntaxError.empty());
  const struct {
    const char* What;
    int Status;
    const char* Reason;
    std::string Body;
    std::string Message;
    bool Kept;  // the earlier list stays
  } Cases[] = {
      {"404", 404, "Not Found", "", Fetch + "Not Found | ПОМИЛКА", true},
      {"500", 500, "Internal Server Error", "{\"packages\":[]}", Fetch + "Internal Server Error | ПОМИЛКА", true},
      {"malformed", 200, "OK", Malformed, Parse + SyntaxError + " | ПОМИЛКА", false},
      {"array", 200, "OK", "[{\"name\": \"a\"}]", Format, false},
      {"empty", 200, "OK", "", Format, false},
      {"number", 200, "OK", "42", Format, false},
      {"no packages", 200, "OK", "{\"name\": \"a\"}", NoPackages, false},
      {"packages not an array", 200, "OK", "{\"packages\": {\"name\": \"a\"}}", NoPackages, false},
  };
  // Each case first loads "kept" with a good catalogue. HTTP status errors leave that list; parse
  // and format errors empty it.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    Prompter.Prompts.clear();
    Catalogue("{\"packages\":[{\"name\":\"kept\"}]}");
    // Routes are cleared once the good list is in, so the case's Answer is the only route for the
    // next refresh.
    Server->ClearRoutes();
    Window->actRefresh->trigger();
    ASSERT_EQ((std::vector<std::string>{"kept"}), Listed());
    Server->Answer("/packages_info.php", C.Status, C.Reason, C.Body);
    Window->actRefresh->trigger();
    ASSERT_EQ(1u, Prompter.Prompts.size());
    EXPECT_EQ(C.Message, LastPrompt());
    EXPECT_EQ(TPromptKind::Error, Prompter.Prompts[0].Kind);
    EXPECT_EQ(C.Kept ? std::vector<std::string>{"kept"} : std::vector<std::string>{}, Listed());
  }

  // Failures of the request itself give the client's message.
  Server->ClearRoutes();
  const struct {
    const char* What;
    std::function<void()> Arrange;
    const char* Part;
  } Failures[] = {
      {"untrusted certificate", [&] { Window->HttpClient().CAFile = ""; }, "certificate"},
      {"too large", [&] { Window->MaxCatalogueSize = 10; }, "larger than 10 bytes"},
      {"redirect to http",
       [&] { Server->Redirect("/packages_info.php", "http://127.0.0.1:" + std::to_string(Server->Port()) + "/x"); },
       "other than https"},
  };
  for (const auto& F : Failures) {
    SCOPED_TRACE(F.What);
    Prompter.Prompts.clear();
    F.Arrange();
    Window->actRefresh->trigger();
    ASSERT_EQ(1u, Prompter.Prompts.size());
    const std::string& Text = Prompter.Prompts[0].Text;
    EXPECT_EQ(Fetch, Text.substr(0, Fetch.size()));
    EXPECT_NE(std::string::npos, Text.find(F.Part)) << Text;
    // Working values are put back after each failure, so every case sees only its own change. 1 <<
    // 20 is 1,048,576 bytes.
    Window->HttpClient().CAFile = Server->CAFile();
    Window->MaxCatalogueSize = 1 << 20;
    Server->ClearRoutes();
  }
}

TEST_F(PackagesTest, InstallInEachOverwriteMode) {
  // "Вправа А" exists; "Вправа Нова" does not. Documents in a sub-folder
  // are found too; other files are passed over.
  Publish("Набір 1", {{"a.xml", DocText("Вправа А")}, {"docs/b.xml", DocText("Вправа Нова")}, {"readme.txt", "x"}});
  // For example, Stats(2, 2, 0) means two documents (a.xml and docs/b.xml; readme.txt is not
  // counted), two imported, no errors.
  const auto Stats = [](int Total, int Imported, int Errors) {
    return PackageStatsText({Total, Imported, Errors});
  };
  const std::string Done = "Пакунок успішно встановлено.";
  const struct {
    const char* Radio;
    std::optional<TModalResult> Answer;
    std::string Message;
    bool Replaced;  // "Вправа А" got a new row
    bool Added;     // "Вправа Нова" was added
  } Cases[] = {
      {"rbtnOverwrite", {}, Done + Stats(2, 2, 0) + " | Інформація", true, true},
      {"rbtnNoOverwrite", {}, Done + Stats(2, 1, 0) + " | Інформація", false, true},
      {"rbtnAskOverwrite", mrNo, Done + Stats(2, 1, 0) + " | Інформація", false, true},
      {"rbtnAskOverwrite", mrYes, Done + Stats(2, 2, 0) + " | Інформація", true, true},
      {nullptr, {}, "(none)", false, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Radio ? C.Radio : "cancel");
    // Every mode starts from the same three rows, with "Вправа А" at id 9. The refresh reloads the
    // main window's list from them.
    SeedRows();
    Form->RefreshExercises();
    Prompter.Prompts.clear();
    // An answer is queued only for the ask mode: mrNo keeps the existing row, mrYes replaces it.
    if (C.Answer) Prompter.Answer(*C.Answer);
    std::vector<std::string> Inside;
    Install(C.Radio, &Inside);
    // The package was unpacked into "<name>_0", its archive removed.
    EXPECT_EQ((std::vector<std::string>{"Набір 1_0/", "Набір 1_0/a.xml", "Набір 1_0/docs/", "Набір 1_0/docs/b.xml",
                                        "Набір 1_0/readme.txt"}),
              Inside);
    EXPECT_EQ(C.Message, LastPrompt());
    EXPECT_TRUE(FilesBelow(TempDir).empty());
    std::vector<std::string> Expected{"Вправа А", "Вправа Б", "Вправа В"};
    if (C.Added) Expected.push_back("Вправа Нова");
    EXPECT_EQ(Expected, Captions());
    EXPECT_EQ(Expected, GridCaptions());
    // Table() is ordered by caption, then id, so entry 0 is "Вправа А". An id other than 9 means a
    // new row took its place.
    EXPECT_EQ(C.Replaced, Table()[0].second != 9);
  }
  // The request path is the UTF-8 package name, percent-encoded, with the space as %20.
  EXPECT_EQ("/packages/%D0%9D%D0%B0%D0%B1%D1%96%D1%80%201.zip", Server->Requests().back());
  struct stat St {};
  // Installing empties TempDir but leaves the folder itself in place.
  ASSERT_EQ(0, ::stat(TempDir.c_str(), &St));
}

TEST_F(PackagesTest, InstallationsWithErrors) {
  const std::string Warning = "При встановленні пакунку виникли помилки";
  const struct {
    const char* What;
    std::vector<TZipEntry> Entries;
    std::string Message;
    std::vector<std::string> Added;
  } Cases[] = {
      // Files of a folder come before its sub-folders: the walk stops at the
      // broken document, the one after it is not counted.
      {"broken document",
       {{"a.xml", DocText("Вправа Г")}, {"b/b.xml", DocText(nullptr)}, {"b/c/c.xml", DocText("Вправа Д")}},
       Warning + PackageStatsText({2, 1, 1}) + " | Попередження",
       {"Вправа Г"}},
      {"no documents", {{"readme.txt", "x"}, {"d/", ""}}, Warning + PackageStatsText({0, 0, 0}) + " | Попередження", {}},
      // A document cut short is not stored: it counts as skipped, the
      // message names it, and the walk goes on.
      {"document cut short",
       {{"a.xml", DocText("Вправа Г")},
        {"b/b.xml", DocText("Вправа Е").substr(0, DocText("Вправа Е").find("  <targets/>"))},
        {"b/c/c.xml", DocText("Вправа Д")}},
       "Пакунок успішно встановлено." + PackageStatsText({3, 2, 0}) +
           "\nДокументи вправ, що обриваються, не дійшовши до кінця (не додано):\nb/b.xml (не закрито: <exercise>)"
           " | Інформація",
       {"Вправа Г", "Вправа Д"}},
      {"hostile entries",
       {{"../evil.xml", DocText("Зло 1")},
        {Tmp / "evil.xml", DocText("Зло 2")},
        {"up", Tmp.Path(), S_IFLNK | 0777},
        {"up/evil.xml", DocText("Зло 3")},
        {"ok.xml", DocText("Вправа Г")}},
       "Пакунок успішно встановлено." + PackageStatsText({2, 2, 0}) + " | Інформація",
       {"Вправа Г", "Зло 3"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    SeedRows();
    Prompter.Prompts.clear();
    Publish("p", C.Entries);
    Install("rbtnOverwrite");
    EXPECT_EQ(C.Message, LastPrompt());
    // The prompt is of the Error kind exactly when the message begins with Warning. rfind(Warning,
    // 0) == 0 is a prefix test.
    EXPECT_EQ(TPromptKind::Error == Prompter.Prompts.back().Kind, C.Message.rfind(Warning, 0) == 0);
    std::vector<std::string> Expected{"Вправа А", "Вправа Б", "Вправа В"};
    Expected.insert(Expected.end(), C.Added.begin(), C.Added.end());
    EXPECT_EQ(Expected, Captions());
    EXPECT_TRUE(FilesBelow(TempDir).empty());
  }
  // Nothing was written beside the package folder.
  EXPECT_EQ((std::vector<std::string>{"Krovel.config", "made.zip", "tmp/"}), FilesBelow(Tmp.Path()));
}

TEST_F(PackagesTest, PackagesThatAreNotInstalled) {
  // Two copies of Zeros make 1,228,800 bytes. That is above the 1,048,576-byte MaxSize set in
  // "huge entry".
  const std::string Zeros(600 * 1024, '\0');
  const struct {
    const char* What;
    std::function<void()> Arrange;
    std::string Message;
  } Cases[] = {
      {"missing archive", [&] { Server->Answer("/packages/p.zip", 404, "Not Found"); },
       "Помилка при отриманні пакунку:\r\nNot Found | ПОМИЛКА"},
      {"not a zip", [&] { Server->AddFile("/packages/p.zip", "PK but not really"); },
       "Не вдалося розгорнути пакунок | ПОМИЛКА"},
      {"empty archive", [&] { Server->AddFile("/packages/p.zip", hvntest::EmptyZipBytes()); },
       "Не вдалося розгорнути пакунок | ПОМИЛКА"},
      {"huge entry", [&] { Window->UnzipLimits.MaxSize = 1 << 20; Publish("p", {{"a.xml", Zeros + Zeros}}); },
       "Не вдалося розгорнути пакунок | ПОМИЛКА"},
      {"archive too large", [&] { Window->MaxArchiveSize = 100; Publish("p", {{"a.xml", DocText("Вправа Г")}}); },
       "Помилка при отриманні пакунку:\r\nThe answer is larger than 100 bytes | ПОМИЛКА"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    Prompter.Prompts.clear();
    // Publish selects the row first, and Arrange then changes the route or a limit. The last two
    // cases publish again after lowering their limit.
    Publish("p", {{"a.xml", DocText("Вправа Г")}});
    C.Arrange();
    Window->actInstall->trigger();  // no overwrite question comes
    EXPECT_EQ(C.Message, LastPrompt());
    EXPECT_EQ(1u, Prompter.Prompts.size());
    EXPECT_TRUE(FilesBelow(TempDir).empty());
    // Three rows means nothing was imported.
    EXPECT_EQ(3u, Rows().size());
    Server->ClearRoutes();
    Window->UnzipLimits = TUnzipLimits();
    // int64_t(64) << 20 is 67,108,864 bytes. The shift is done in 64 bits.
    Window->MaxArchiveSize = int64_t(64) << 20;
  }
}

TEST_F(PackagesTest, TheMainWindowOpensItWithTheConfiguredServer) {
  // The fixture's window is dropped, so the only package window is the one the main window opens
  // from the configuration.
  Window.reset();
  // A [Packages] section is appended to the configuration written by the base SetUp. The window's
  // URL is then expected to equal Server->URL(""), though Server->URL("/") was configured.
  testenv::WriteFileBytes(ConfigFile, testenv::ReadFileBytes(ConfigFile) + "[Packages]\nURL=" + Server->URL("/") +
                                          "\nCAFile=" + Server->CAFile() +
                                          "\nConnectTimeout=30000\nIOTimeout=30000\nTransferTimeout=60000\n");
  Catalogue("{\"packages\":[{\"name\":\"a\"},{\"name\":\"b\"}]}");
  std::vector<std::string> Seen;
  std::string URL;
  int32_t ConnectTimeout = 0;
  const size_t Asked = Server->Requests().size();
  Form->show();
  OnModal<TfrmPackages>([&](TfrmPackages& W) {
    // Its first activation fetches the catalogue (or shows why it could not).
    // That fetch may be running below this step (its wait cursor serves
    // events), so the window is watched from the event loop, not waited for
    // here; it is made the active window until the fetch is done.
    auto* Watch = new QTimer(&W);
    // The deadline bounds the polling. Once it expires, the callback stops and records a failure
    // if nothing was fetched.
    const QDeadlineTimer Deadline(testenv::ModalFailureBoundMs);
    QObject::connect(Watch, &QTimer::timeout, &W, [&, Watch, Deadline] {
      const bool Fetched = W.lbxPackages->count() > 0 || !Prompter.Prompts.empty();
      if (!Fetched && !Deadline.hasExpired()) {
        // The window is made active on each tick, because its first activation starts the
        // catalogue fetch.
        if (!W.isActiveWindow()) QApplication::setActiveWindow(&W);
        return;
      }
      Watch->stop();
      EXPECT_TRUE(Fetched);
      URL = W.Server().URL;
      ConnectTimeout = W.HttpClient().ConnectTimeout;
      for (int I = 0; I < W.lbxPackages->count(); ++I) Seen.push_back(W.lbxPackages->item(I)->text().toStdString());
      W.close();
    });
    Watch->start(10);
  });
  // The package window runs modally inside trigger(), which returns after W.close().
  Form->actPackages->trigger();
  EXPECT_EQ(Server->URL(""), URL);
  EXPECT_EQ(30000, ConnectTimeout);
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), Seen);
  // Fetched once, on the first activation.
  const std::vector<std::string> All = Server->Requests();
  // Only requests made after Asked are compared, so the catalogue must have been fetched exactly
  // once.
  EXPECT_EQ((std::vector<std::string>{"/packages_info.php"}), std::vector<std::string>(All.begin() + Asked, All.end()));
  EXPECT_TRUE(Prompter.Prompts.empty()) << LastPrompt();
}

}  // namespace
