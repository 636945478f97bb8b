// The settings of the locality lookup and the neighbourhood of a locality.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <string>

#include "TestEnv.h"
#include "vekLocality.h"

namespace {

// With default settings the address is the default endpoint with a trailing slash and no query. A
// token goes after "?token=", and its reserved characters are percent-encoded: space as %20, & as
// %26, = as %3D and / as %2F.
TEST(LocalitySettingsTest, AddressWithTheTokenAsQuery) {
  TLocalityLookupSettings S;
  EXPECT_EQ("https://ipinfo.io/", LocalityLookupURL(S));
  S.Endpoint = "https://geo.example:8443/";
  S.Token = "0123456789abcd";
  EXPECT_EQ("https://geo.example:8443/?token=0123456789abcd", LocalityLookupURL(S));
  S.Token = "a b&c=d/";
  EXPECT_EQ("https://geo.example:8443/?token=a%20b%26c%3Dd%2F", LocalityLookupURL(S));
}

// The token variable is unset first, so only the file supplies the token. A missing file gives the
// defaults. A file that sets only two timeouts keeps the default transfer timeout.
TEST(LocalitySettingsTest, TokenFromAPrivateFileOrTheEnvironment) {
  const testenv::ScopedEnv NoEnv(SLocalityTokenEnv, nullptr);
  testenv::TempDir Dir;
  const std::string File = Dir / "Krovel.config";
  const TLocalityLookupSettings Default = ReadLocalityLookupSettings(File);  // no file
  EXPECT_EQ("https://ipinfo.io", Default.Endpoint);
  EXPECT_EQ(5000, Default.Timeouts.Connect);
  EXPECT_EQ(5000, Default.Timeouts.IO);
  EXPECT_EQ(15000, Default.Timeouts.Transfer);
  testenv::WriteFileBytes(File, "[Geolocation]\nEndpoint=https://geo.example\nToken=0123456789abcd\nCAFile=/x/ca.pem\n"
                                "ConnectTimeout=30000\nIOTimeout=40000\n");
  ::chmod(File.c_str(), 0600);
  TLocalityLookupSettings S = ReadLocalityLookupSettings(File);
  EXPECT_EQ("https://geo.example", S.Endpoint);
  EXPECT_EQ("0123456789abcd", S.Token);
  EXPECT_EQ("/x/ca.pem", S.CAFile);
  EXPECT_EQ(30000, S.Timeouts.Connect);
  EXPECT_EQ(40000, S.Timeouts.IO);
  EXPECT_EQ(15000, S.Timeouts.Transfer);

  // Others may read the file: its token is not used, and the warning does not show it.
  ::chmod(File.c_str(), 0644);
  // Once others may read the file, its token is dropped while its other keys still apply. The
  // captured stderr must name the chmod fix and must not contain the token.
  testing::internal::CaptureStderr();
  S = ReadLocalityLookupSettings(File);
  const std::string Warning = testing::internal::GetCapturedStderr();
  EXPECT_EQ("", S.Token);
  EXPECT_EQ("https://geo.example", S.Endpoint);
  EXPECT_NE(std::string::npos, Warning.find("chmod 600")) << Warning;
  EXPECT_EQ(std::string::npos, Warning.find("0123456789abcd")) << Warning;

  // The environment variable still supplies the token while the file is readable by others.
  const testenv::ScopedEnv Env(SLocalityTokenEnv, "fedcba98765432");
  testing::internal::CaptureStderr();
  EXPECT_EQ("fedcba98765432", ReadLocalityLookupSettings(File).Token);
  testing::internal::GetCapturedStderr();
}

// Lat is 5 km in degrees of latitude, and Lon60 is 5 km in degrees of longitude at latitude 60,
// twice as many degrees because cos 60° is 0.5. The diagonal case counts as near although it is
// about 7 km away, so each axis is bounded on its own. The last case is 1.5·Lat of longitude, only
// 3.75 km at that latitude.
TEST(LocalityNeighbourhoodTest, FiveKilometresEachWay) {
  const double Lat = 5 / 111.32;  // degrees per 5 km
  const double Lon60 = 5 / (111.32 * std::cos(60 * 3.14159265358979323846 / 180));
  const struct {
    double DLat, DLon;
    bool Near;
  } Cases[] = {{0, 0, true},
               {Lat * 0.999, 0, true},
               {-Lat * 0.999, Lon60 * 0.999, true},
               {Lat * 1.001, 0, false},
               {0, Lon60 * 0.999, true},
               {0, -Lon60 * 1.001, false},
               {0, Lat * 1.5, true}};  // a degree of longitude is shorter up north
  for (const auto& C : Cases)
    EXPECT_EQ(C.Near, IsNearLocality(60, 30, 60 + C.DLat, 30 + C.DLon)) << C.DLat << " " << C.DLon;
}

}  // namespace
