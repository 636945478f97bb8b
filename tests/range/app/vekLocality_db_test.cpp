// The locality lookup against a local HTTPS server with a throwaway
// certificate, and the stored localities on the private test server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppDbTest.h"
#include "HttpsTestServer.h"
#include "vekLocality.h"

namespace {

constexpr const char* Token = "0123456789abcd";

class LocalityLookupTest : public TAppDbTest {
 protected:
  void SetUp() override {
    TAppDbTest::SetUp();
    if (HasFatalFailure()) return;
    SeedLocalities();
    Server = std::make_unique<testenv::THttpsTestServer>();
    TLocalityLookupSettings S;
    S.Endpoint = Server->URL("");
    S.Token = Token;
    S.CAFile = Server->CAFile();
    S.Timeouts = {30000, 30000, 60000};  // the tests' own bounds, for a loaded machine
    ConfigureLocalityClient(Client, S);
    URL = LocalityLookupURL(S);
  }
  // The lookup with Body as the answer to the request.
  TLocalityLookupResult Ask(const std::string& Body, int Status = 200, const std::string& Reason = "OK") {
    Server->Answer(std::string("/?token=") + Token, Status, Reason, Body);
    return LookupLocality(Client, URL, Data.DBConnection);
  }
  std::vector<std::string> Localities() {
    return Rows("select idLocality, Name, NameEN, Latitude, Longitude from Locality order by idLocality");
  }

  std::unique_ptr<testenv::THttpsTestServer> Server;
  THttpClient Client;
  std::string URL;
};

TEST_F(LocalityLookupTest, FindsByNameThenNearbyElseStoresANewOne) {
  // The name in another letter case; the location is not looked at.
  TLocalityLookupResult R = Ask(R"({"ip":"192.0.2.1","city":"KYIV","loc":"bad"})");
  EXPECT_TRUE(R.Ok) << R.Error;
  EXPECT_EQ(1, R.LocalityID);
  EXPECT_FALSE(R.Inserted);
  R = Ask(R"({"city":"львів"})");
  EXPECT_EQ(2, R.LocalityID);
  // Another name within 5 km of Kyiv.
  R = Ask(R"({"city":"Вишневе","loc":"50.4800,30.5000"})");
  EXPECT_TRUE(R.Ok) << R.Error;
  EXPECT_EQ(1, R.LocalityID);
  EXPECT_FALSE(R.Inserted);
  EXPECT_EQ(2u, Localities().size());
  // A new place: stored with its transliteration and the numbers read.
  R = Ask(R"({"city":"Житомир","loc":"50.2547,28.6587","org":"x"})");
  EXPECT_TRUE(R.Ok) << R.Error;
  EXPECT_TRUE(R.Inserted);
  EXPECT_EQ(3, R.LocalityID);
  EXPECT_EQ("3|Житомир|Zhitomir|50.2547|28.6587", Localities().back());
  // The token went as the query of the root path.
  EXPECT_EQ(std::string("/?token=") + Token, Server->Requests().back());
}

TEST_F(LocalityLookupTest, FailedRequestsAndBadAnswersChangeNothing) {
  const struct {
    const char* Name;
    int Status;
    std::string Reason, Body, Error;
  } Cases[] = {
      {"forbidden", 403, "Forbidden", R"({"city":"Житомир","loc":"50.25,28.65"})", "Forbidden"},
      {"server error", 500, "Internal Server Error", "", "Internal Server Error"},
      {"empty", 200, "OK", "", "json object not found"},
      {"array", 200, "OK", R"([{"city":"Житомир"}])", "json object not found"},
      {"string", 200, "OK", R"("Житомир")", "json object not found"},
      {"no city", 200, "OK", R"({"loc":"50.25,28.65"})", "field \"city\" not found"},
      {"city not a string", 200, "OK", R"({"city":12,"loc":"50.25,28.65"})", "field \"city\" not found"},
      {"no loc", 200, "OK", R"({"city":"Житомир"})", "location data not found"},
      {"zero latitude", 200, "OK", R"({"city":"Житомир","loc":"0,28.65"})", "invalid location data"},
      {"southern", 200, "OK", R"({"city":"Кейптаун","loc":"-33.92,18.42"})", "invalid location data"},
      {"one field", 200, "OK", R"({"city":"Житомир","loc":"50.25"})", "invalid location data"},
      {"not numbers", 200, "OK", R"({"city":"Житомир","loc":"north,east"})", "invalid location data"},
      {"off the globe", 200, "OK", R"({"city":"Житомир","loc":"95,28.65"})", "invalid location data"},
      {"infinite", 200, "OK", R"({"city":"Житомир","loc":"inf,inf"})", "invalid location data"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TLocalityLookupResult R = Ask(C.Body, C.Status, C.Reason);
    EXPECT_FALSE(R.Ok);
    EXPECT_EQ(C.Error, R.Error);
    EXPECT_EQ(0, R.LocalityID);
  }
  // Malformed JSON gives the reader's message.
  const TLocalityLookupResult R = Ask(R"({"city": "Житомир",)");
  EXPECT_FALSE(R.Ok);
  EXPECT_EQ(0u, R.Error.rfind("Syntax error at line 1: ", 0)) << R.Error;
  // A quoted location reads as well.
  EXPECT_TRUE(Ask(R"({"city":"Житомир","loc":"\"50.25\",\"28.65\""})").Inserted);
  EXPECT_EQ(3u, Localities().size());
}

TEST_F(LocalityLookupTest, TheClientsLimitsHoldAndTheTokenIsNeverShown) {
  // An answer beyond the size cap.
  TLocalityLookupResult R = Ask("{\"city\":\"" + std::string(LocalityAnswerMaxSize, 'x') + "\"}");
  EXPECT_FALSE(R.Ok);
  EXPECT_NE(std::string::npos, R.Error.find("larger than")) << R.Error;
  // Only https, and only certificates that are trusted.
  EXPECT_EQ("Only https addresses are allowed",
            LookupLocality(Client, std::string("http://127.0.0.1:1/?token=") + Token, Data.DBConnection).Error);
  Client.CAFile.clear();
  R = Ask(R"({"city":"Київ"})");
  EXPECT_FALSE(R.Ok);
  EXPECT_EQ(std::string::npos, R.Error.find(Token)) << R.Error;
  R = LookupLocality(Client, "https://127.0.0.1:1/?token=" + std::string(Token), Data.DBConnection);
  EXPECT_FALSE(R.Ok);
  EXPECT_EQ(std::string::npos, R.Error.find(Token)) << R.Error;
  EXPECT_EQ(2u, Localities().size());
}

TEST_F(LocalityLookupTest, FindLocalityIDByEitherName) {
  const struct {
    const char* Name;
    int32_t ID;
  } Cases[] = {{"Київ", 1}, {"київ", 1}, {"KYIV", 1}, {"lviv", 2}, {"", 0}, {"Одеса", 0}, {"\" or 1=1 --", 0}};
  for (const auto& C : Cases) EXPECT_EQ(C.ID, FindLocalityID(Data.DBConnection, C.Name)) << C.Name;
}

}  // namespace
