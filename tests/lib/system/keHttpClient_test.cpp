/*
 * Tests the HTTPS client against a local test server that is started once for the whole suite and
 * serves a few fixed files. Before each test the fixture clears the server's routes and points the
 * client at the server's certificate file, so that certificate is trusted. The tests cover timeout
 * settings read from an ini section, GET into a string or a file, status codes and texts, redirect
 * limits, https-only addresses, a size cap, stalled answers, and transport and file errors, with
 * failures read as exception messages through MessageOf. A last test covers percent-encoding of
 * URL components.
 */
#include "keHttpClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <netinet/in.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "HttpsTestServer.h"
#include "IniFiles.h"
#include "TestEnv.h"

using testenv::MessageOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class HttpClient : public ::testing::Test {
 protected:
  // Runs once before the suite. The JSON file gets all 256 byte values appended, so bodies are
  // compared as raw bytes and not as text. The 1001-byte and 1000-byte files sit on either side of
  // the 1000-byte cap used later.
  static void SetUpTestSuite() {
    Server = std::make_unique<testenv::THttpsTestServer>();
    std::string Bytes = "{\"city\":\"Київ\"}\n";
    for (int I = 0; I < 256; ++I) Bytes += static_cast<char>(I);
    Server->AddFile("/data/a.json", Bytes);
    Server->AddFile("/big.bin", std::string(1001, 'x'));
    Server->AddFile("/fits.bin", std::string(1000, 'y'));
  }
  static void TearDownTestSuite() { Server.reset(); }
  // Runs before each test, so routes added by one test (Answer, Redirect, Stall, Unsized) do not
  // reach the next. The files added in SetUpTestSuite are still served afterwards, as the tests
  // fetching /data/a.json show.
  void SetUp() override {
    Server->ClearRoutes();
    Client.CAFile = Server->CAFile();
    // The tests' own bound: a loaded machine or a sanitizer build may need
    // more than the default.
    Client.ConnectTimeout = 10000;
  }

  // Reads the served file straight from the server's root on disk. This is the expected body for
  // every fetch of /data/a.json.
  static std::string FileBody() { return testenv::ReadFileBytes(Server->Root() + "/data/a.json"); }

  // Shared by all tests of the fixture. The definition after the class gives this static member
  // its storage.
  static std::unique_ptr<testenv::THttpsTestServer> Server;
  THttpClient Client;
  // A fresh temporary directory for each test, used as the target of GetToFile.
  testenv::TempDir Dir;
};

std::unique_ptr<testenv::THttpsTestServer> HttpClient::Server;

// A port on 127.0.0.1 where nothing listens.
int ClosedPort() {
  // Binding to port 0 lets the system pick a free port, and getsockname reads which one it picked.
  // Closing the socket leaves that port with no listener.
  const int S = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(S, reinterpret_cast<sockaddr*>(&A), sizeof A);
  socklen_t L = sizeof A;
  getsockname(S, reinterpret_cast<sockaddr*>(&A), &L);
  close(S);
  return ntohs(A.sin_port);
}

}  // namespace

// ReadHttpTimeouts takes a key from the named section only when its value is a non-negative
// integer. A missing, negative, non-numeric or empty value, or a key in another section, keeps the
// default. Zero counts as a value, as IOTimeout=0 in the first case shows.
TEST(HttpTimeoutSettings, KeysOverTheDefaults) {
  testenv::TempDir Dir;
  const THttpTimeouts Defaults{1, 2, 3};
  const struct {
    const char* Section;
    THttpTimeouts Expected;
  } Cases[] = {
      {"[Web]\nConnectTimeout=30000\nIOTimeout=0\nTransferTimeout=600000\n", {30000, 0, 600000}},
      {"[Web]\nIOTimeout=7\n", {1, 7, 3}},
      {"[Web]\nConnectTimeout=-5\nIOTimeout=abc\nTransferTimeout=\n", {1, 2, 3}},
      {"[Other]\nConnectTimeout=30000\n", {1, 2, 3}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Section);
    // Each case overwrites the same file, so no keys carry over between cases.
    testenv::WriteFileBytes(Dir / "a.config", C.Section);
    const THttpTimeouts T = ReadHttpTimeouts(TMemIniFile(Dir / "a.config"), "Web", Defaults);
    EXPECT_EQ(C.Expected.Connect, T.Connect);
    EXPECT_EQ(C.Expected.IO, T.IO);
    EXPECT_EQ(C.Expected.Transfer, T.Transfer);
  }
  // A new client starts with a 5000 ms connect timeout. SetTimeouts copies the three fields of
  // THttpTimeouts in the order connect, IO, transfer.
  THttpClient Client;
  EXPECT_EQ(5000, Client.ConnectTimeout);
  Client.SetTimeouts({30000, 40000, 50000});
  EXPECT_EQ(30000, Client.ConnectTimeout);
  EXPECT_EQ(40000, Client.IOTimeout);
  EXPECT_EQ(50000, Client.TransferTimeout);
}

TEST_F(HttpClient, GetIntoStringAndFile) {
  std::string Body;
  // Get returns the status code and fills Body. The code and its reason phrase can then be read
  // from ResponseStatusCode and ResponseStatusText.
  EXPECT_EQ(200, Client.Get(Server->URL("/data/a.json"), Body));
  EXPECT_EQ(200, Client.ResponseStatusCode());
  EXPECT_EQ("OK", Client.ResponseStatusText());
  EXPECT_EQ(FileBody(), Body);
  // The same client again, by host name and with a query, into a file.
  const std::string Local = "https://localhost:" + std::to_string(Server->Port()) + "/data/a.json?x=1";
  // The query string reaches the server unchanged, as the last recorded request shows. The file is
  // created with mode 0600, readable and writable by the owner only.
  EXPECT_EQ(200, Client.GetToFile(Local, Dir / "a.json"));
  EXPECT_EQ(FileBody(), testenv::ReadFileBytes(Dir / "a.json"));
  struct stat St {};
  ASSERT_EQ(0, stat((Dir / "a.json").c_str(), &St));
  EXPECT_EQ(0600u, St.st_mode & 0777);
  EXPECT_EQ("/data/a.json?x=1", Server->Requests().back());
}

// Error statuses do not throw; Get returns their code. When the server sends no reason phrase, the
// text becomes "HTTP " followed by the code.
TEST_F(HttpClient, ErrorStatusesGiveTheirCodeAndText) {
  Server->Answer("/forbidden", 403, "Forbidden", "no");
  Server->Answer("/broken", 500, "Internal Server Error");
  Server->Answer("/bare", 404, "");
  struct {
    std::string Path;
    int32_t Code;
    std::string Text;
  } const Cases[] = {
      {"/missing.zip", 404, "File not found"},  // the server's own phrase
      {"/forbidden", 403, "Forbidden"},
      {"/broken", 500, "Internal Server Error"},
      {"/bare", 404, "HTTP 404"},  // no phrase sent
  };
  for (const auto& C : Cases) {
    std::string Body = "old";
    EXPECT_EQ(C.Code, Client.Get(Server->URL(C.Path), Body)) << C.Path;
    EXPECT_EQ(C.Text, Client.ResponseStatusText()) << C.Path;
    // Into a file: the code and text as well, and no file is left.
    EXPECT_EQ(C.Code, Client.GetToFile(Server->URL(C.Path), Dir / "f")) << C.Path;
    EXPECT_EQ(C.Text, Client.ResponseStatusText()) << C.Path;
    EXPECT_FALSE(std::filesystem::exists(Dir / "f")) << C.Path;
  }
}

// A relative target is resolved against the request's address. /relative goes to /moved, which
// goes on to the absolute /data/a.json, two redirects in all. The status text is the final
// answer's.
TEST_F(HttpClient, RedirectsAreFollowedOnlyToHttps) {
  Server->Redirect("/moved", Server->URL("/data/a.json"), 301, "Moved Permanently");
  Server->Redirect("/relative", "/moved");
  std::string Body;
  EXPECT_EQ(200, Client.Get(Server->URL("/relative"), Body));
  EXPECT_EQ("OK", Client.ResponseStatusText());
  EXPECT_EQ(FileBody(), Body);

  Server->Redirect("/plain", "http://127.0.0.1:" + std::to_string(Server->Port()) + "/data/a.json");
  Server->Redirect("/loop", "/loop");
  struct {
    std::string Path;
    int32_t MaxRedirects;
    std::string Message;
  } const Refused[] = {
      {"/plain", 5, "Redirect to an address other than https refused"},
      {"/loop", 5, "Maximum (5) redirects followed"},
      {"/relative", 1, "Maximum (1) redirects followed"},
  };
  // MaxRedirects caps the number of hops. /loop keeps redirecting until five hops are used, and
  // /relative needs two, so a cap of 1 stops it. The message names the cap in parentheses. A
  // redirect to plain http is refused whatever the cap.
  for (const auto& C : Refused) {
    Client.MaxRedirects = C.MaxRedirects;
    EXPECT_EQ(C.Message, MessageOf<EHttpError>([&] { Client.Get(Server->URL(C.Path), Body); })) << C.Path;
    EXPECT_EQ(C.Message, MessageOf<EHttpError>([&] { Client.GetToFile(Server->URL(C.Path), Dir / "f"); }));
    EXPECT_FALSE(std::filesystem::exists(Dir / "f")) << C.Path;
  }
}

TEST_F(HttpClient, OnlyHttpsAddresses) {
  const std::string Port = std::to_string(Server->Port());
  std::string Body;
  EXPECT_EQ(200, Client.Get("HTTPS://127.0.0.1:" + Port + "/data/a.json", Body));
  for (const std::string& URL : {"http://127.0.0.1:" + Port + "/data/a.json", std::string("ftp://127.0.0.1/x"),
                                 std::string("file:///etc/passwd"), std::string("127.0.0.1:" + Port + "/"),
                                 std::string("")}) {
    EXPECT_EQ("Only https addresses are allowed", MessageOf<EHttpError>([&] { Client.Get(URL, Body); })) << URL;
    EXPECT_EQ("Only https addresses are allowed",
              MessageOf<EHttpError>([&] { Client.GetToFile(URL, Dir / "f"); }));
    EXPECT_FALSE(std::filesystem::exists(Dir / "f"));
    // No answer: the last request's code is gone.
    EXPECT_EQ(0, Client.ResponseStatusCode());
    EXPECT_EQ("", Client.ResponseStatusText());
  }
}

// The cap applies both to served files and to routes added with Unsized, whether the body goes
// into a string or a file. It includes the limit itself: exactly 1000 bytes passes and 1001 bytes
// fails.
TEST_F(HttpClient, AnswersAboveTheSizeCapAreRefused) {
  Server->Unsized("/unsized-big", std::string(1001, 'u'));
  Server->Unsized("/unsized-fits", std::string(1000, 'u'));
  Client.MaxSize = 1000;
  for (const char* Path : {"/big.bin", "/unsized-big"}) {
    std::string Body;
    EXPECT_EQ("The answer is larger than 1000 bytes",
              MessageOf<EHttpError>([&] { Client.Get(Server->URL(Path), Body); }))
        << Path;
    EXPECT_EQ("The answer is larger than 1000 bytes",
              MessageOf<EHttpError>([&] { Client.GetToFile(Server->URL(Path), Dir / "f"); }))
        << Path;
    EXPECT_FALSE(std::filesystem::exists(Dir / "f")) << Path;
  }
  for (const char* Path : {"/fits.bin", "/unsized-fits"}) {
    std::string Body;
    EXPECT_EQ(200, Client.Get(Server->URL(Path), Body)) << Path;
    EXPECT_EQ(1000u, Body.size()) << Path;
  }
}

// The stalled route never answers. With only the IO limit of 500 ms the client's exact message is
// checked. With only the transfer limit just "timed out" is checked, and in both cases the query
// token must stay out of the message.
TEST_F(HttpClient, StalledServerTimesOutWithoutShowingTheQuery) {
  Server->Stall("/stall");
  const std::string URL = Server->URL("/stall?token=0123456789abcd");
  struct {
    int32_t IO, Transfer;
    std::string Message;  // libcurl's own for the whole-request limit names the milliseconds it measured
  } const Cases[] = {
      {500, 0, "Operation timed out: nothing received for 500 ms"},
      {0, 1000, ""},
  };
  for (const auto& C : Cases) {
    Client.IOTimeout = C.IO;
    Client.TransferTimeout = C.Transfer;
    std::string Body;
    const std::string Msg = MessageOf<EHttpError>([&] { Client.Get(URL, Body); });
    EXPECT_THAT(Msg, HasSubstr("timed out"));
    EXPECT_THAT(Msg, Not(HasSubstr("0123456789abcd")));
    if (!C.Message.empty()) {
      EXPECT_EQ(C.Message, Msg);
    }
    // The server still recorded the full query, so the token was sent; it is only kept out of the
    // error text.
    EXPECT_EQ("/stall?token=0123456789abcd", Server->Requests().back());
  }
}

TEST_F(HttpClient, TransportFailures) {
  // Without the test's certificate file the server is not trusted.
  THttpClient Plain;
  Plain.ConnectTimeout = 10000;  // reading the system's certificates is slow under the sanitizers
  std::string Body;
  EXPECT_THAT(MessageOf<EHttpError>([&] { Plain.Get(Server->URL("/data/a.json"), Body); }),
              HasSubstr("certificate"));
  EXPECT_EQ(0, Plain.ResponseStatusCode());
  // A certificate file that does not exist gives its own message, naming the certificate file
  // rather than reporting an untrusted server.
  Client.CAFile = Dir / "missing.pem";
  EXPECT_THAT(MessageOf<EHttpError>([&] { Client.Get(Server->URL("/data/a.json"), Body); }),
              HasSubstr("certificate file"));
  Client.CAFile = Server->CAFile();
  // Nothing listening.
  const std::string Closed = "https://127.0.0.1:" + std::to_string(ClosedPort()) + "/?token=0123456789abcd";
  const std::string Msg = MessageOf<EHttpError>([&] { Client.Get(Closed, Body); });
  EXPECT_THAT(Msg, HasSubstr("connect"));
  EXPECT_THAT(Msg, Not(HasSubstr("0123456789abcd")));
}

// GetToFile reports file errors as EInOutError, naming the path and the system's error text. A
// missing parent directory is not created. A symbolic link at the target is not followed, so its
// target "elsewhere" is never created.
TEST_F(HttpClient, FileErrors) {
  std::filesystem::create_symlink(Dir / "elsewhere", Dir / "link");
  EXPECT_EQ("Unable to create file \"" + Dir / "no/such/f" + "\": No such file or directory",
            MessageOf<EInOutError>([&] { Client.GetToFile(Server->URL("/data/a.json"), Dir / "no/such/f"); }));
  EXPECT_EQ("Unable to create file \"" + Dir / "link" + "\": Too many levels of symbolic links",
            MessageOf<EInOutError>([&] { Client.GetToFile(Server->URL("/data/a.json"), Dir / "link"); }));
  EXPECT_FALSE(std::filesystem::exists(Dir / "elsewhere"));
}

// Letters, digits and "-", "_", ".", "~" stay as they are. Every other byte, including each byte
// of a UTF-8 character and "/", becomes "%" followed by two upper-case hex digits. The last case
// builds its string with an explicit length of 2 so that the NUL byte is kept.
TEST(URLEncode, Components) {
  struct {
    std::string In, Out;
  } const Cases[] = {
      {"", ""},
      {"Base-set_1.0~", "Base-set_1.0~"},
      {"a b/c?d=e&f#g%", "a%20b%2Fc%3Fd%3De%26f%23g%25"},
      {"Вправи", "%D0%92%D0%BF%D1%80%D0%B0%D0%B2%D0%B8"},
      {std::string("\0\x7F", 2), "%00%7F"},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Out, URLEncodeComponent(C.In)) << C.In;
}
