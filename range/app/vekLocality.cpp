/*
 * Reads the geolocation settings, builds the request address, asks the web service where the
 * computer is, and maps the answer onto a row of table Locality. A stored locality with the
 * answer's city name wins, then the first stored one near the answer's location; failing both, a
 * new row is inserted. TLocalityFinder keeps one HTTP client and re-reads the settings on each
 * Find.
 */
#include "vekLocality.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "DBQuery.h"
#include "IniFiles.h"
#include "keConvEncodingConvert.h"
#include "keStrNumbersFloat.h"
#include "keStrUtilsTrim.h"
#include "keTranslit.h"
#include "keUDOObject.h"
#include "keUDO_JSON.h"

namespace {

// Degrees of latitude per 5 km.
constexpr double NearLatitude = 5 / 111.32;
constexpr double Pi = 3.14159265358979323846;

bool ReadableByOthers(const std::string& FileName) {
  struct stat St {};
  // A file that cannot be stat'ed counts as not readable by others, so its token is kept.
  return stat(FileName.c_str(), &St) == 0 && (St.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

// The first two comma-separated fields of "loc" as numbers (a field may be
// written in double quotes); 0 for a missing or unreadable one.
void ReadLocation(const std::u16string& Loc, double& Latitude, double& Longitude) {
  const std::string Text = EncodeUtf8(Loc);
  size_t Pos = 0;
  for (double* V : {&Latitude, &Longitude}) {
    *V = 0;
    // After a field with no comma, Pos lies past the end, so a missing longitude stays 0. From
    // "50.45" the latitude is 50.45 and the longitude 0, which LookupLocality then rejects.
    if (Pos > Text.size()) continue;
    const size_t Comma = std::min(Text.find(',', Pos), Text.size());
    std::string Field = TrimAnsi(Text.substr(Pos, Comma - Pos));
    Pos = Comma + 1;
    if (Field.size() >= 2 && Field.front() == '"' && Field.back() == '"') Field = Field.substr(1, Field.size() - 2);
    long double X = 0;
    // Only a value that converts fully and is finite is stored; anything else leaves the field at
    // 0.
    if (TryTextToFloatAnsi(Field, X) == 0 && std::isfinite(X)) *V = static_cast<double>(X);
  }
}

// The first stored locality near the location; 0 when none.
int32_t FindNearLocality(TDBConnection& Connection, double Latitude, double Longitude) {
  TDBQuery Q(&Connection);
  Q.SQL.SetText("select `idLocality`,`Latitude`,`Longitude` from `Locality`");
  Q.Open();
  // Every row is read in the server's order, and the first row near the location wins, not the
  // nearest.
  for (; !Q.Eof(); Q.Next())
    if (IsNearLocality(Latitude, Longitude, Q.FieldByName("Latitude").AsFloat(),
                       Q.FieldByName("Longitude").AsFloat()))
      return Q.FieldByName("idLocality").AsInteger();
  return 0;
}

int32_t InsertLocality(TDBConnection& Connection, const std::u16string& City, double Latitude,
                       double Longitude) {
  std::string NameEN;
  Transliterate(NameEN, City, 0);
  TDBQuery Q(&Connection);
  Q.SQL.SetText(
      "insert into `Locality` (`Name`,`NameEN`,`Latitude`,`Longitude`) values "
      "(:Name,:NameEN,:Latitude,:Longitude)");
  Q.SetParams({{"Name", EncodeUtf8(City)}, {"NameEN", NameEN}, {"Latitude", Latitude}, {"Longitude", Longitude}});
  Q.ExecSQL();
  // The new row's id is taken from the same connection right after the insert.
  return static_cast<int32_t>(Connection.LastInsertID());
}

TLocalityLookupResult Failed(std::string Error) {
  // Ok stays false and LocalityID 0; only Error is set.
  TLocalityLookupResult R;
  R.Error = std::move(Error);
  return R;
}

}  // namespace

// --- Settings ---------------------------------------------------------------------

TLocalityLookupSettings ReadLocalityLookupSettings(const std::string& ConfigFile) {
  TLocalityLookupSettings S;
  // With no configuration file the defaults stay, but the environment's token still applies.
  if (!ConfigFile.empty()) {
    const TMemIniFile Ini(ConfigFile);
    S.Endpoint = Ini.ReadString(SLocalitySection, "Endpoint", S.Endpoint);
    S.CAFile = Ini.ReadString(SLocalitySection, "CAFile", "");
    std::string Token = Ini.ReadString(SLocalitySection, "Token", "");
    if (!Token.empty() && ReadableByOthers(ConfigFile)) {
      std::fprintf(stderr,
                   "Warning: \"%s\" holds the geolocation access token and can be read by other users; "
                   "the token is not used until the file is readable by its owner only (chmod 600).\n",
                   ConfigFile.c_str());
      // The token is dropped, not the other settings; the warning prints only the file's name.
      Token.clear();
    }
    S.Token = std::move(Token);
    S.Timeouts = ReadHttpTimeouts(Ini, SLocalitySection, S.Timeouts);
  }
  // An empty environment variable is ignored, so it does not clear a token from the file.
  if (const char* Env = std::getenv(SLocalityTokenEnv); Env && *Env) S.Token = Env;
  return S;
}

std::string LocalityLookupURL(const TLocalityLookupSettings& Settings) {
  std::string URL = Settings.Endpoint;
  // An empty endpoint becomes just "/".
  if (URL.empty() || URL.back() != '/') URL += '/';
  if (!Settings.Token.empty()) URL += "?token=" + URLEncodeComponent(Settings.Token);
  return URL;
}

void ConfigureLocalityClient(THttpClient& Client, const TLocalityLookupSettings& Settings) {
  Client.SetTimeouts(Settings.Timeouts);
  Client.MaxSize = LocalityAnswerMaxSize;
  Client.CAFile = Settings.CAFile;
}

// --- Table Locality ------------------------------------------------------------------

int32_t FindLocalityID(TDBConnection& Connection, const std::string& Name) {
  if (Name.empty()) return 0;
  TDBQuery Q(&Connection);
  Q.SQL.SetText(
      "select `idLocality`,`Name`,`NameEN` from `Locality` where "
      "lower(`Name`)=lower(:Name) or lower(`NameEN`)=lower(:Name)");
  Q.ParamByName("Name").Value = Name;
  Q.Open();
  return Q.IsEmpty() ? 0 : Q.FieldByName("idLocality").AsInteger();
}

bool IsNearLocality(double Latitude, double Longitude, double StoredLatitude, double StoredLongitude) {
  // The longitude limit widens with latitude: at 50 degrees, where the cosine is about 0.643, it
  // is about 0.0699 degrees, against about 0.0449 for latitude. fabs keeps the limit positive
  // whatever sign the cosine has.
  const double NearLongitude = 5 / (111.32 * std::cos(Latitude * Pi / 180));
  return std::fabs(StoredLatitude - Latitude) <= NearLatitude &&
         std::fabs(StoredLongitude - Longitude) <= std::fabs(NearLongitude);
}

// --- The lookup ------------------------------------------------------------------------

TLocalityLookupResult LookupLocality(THttpClient& Client, const std::string& URL, TDBConnection& Connection) {
  std::unique_ptr<TUDOData> Answer;
  try {
    std::string Body;
    if (Client.Get(URL, Body) != 200) return Failed(Client.ResponseStatusText());
    // Only the request and the JSON parse are inside the try; exceptions from the database calls
    // below pass on to the caller.
    Answer = TUDOImportJSON().ImportUtf8(Body);
  } catch (const Exception& E) {
    return Failed(E.Message());
  }
  const auto* Object = dynamic_cast<const TUDOObject*>(Answer.get());
  if (Object == nullptr) return Failed("json object not found");

  const std::u16string City = Object->GetString(u"city", u"");
  if (City.empty()) return Failed("field \"city\" not found");
  TLocalityLookupResult R;
  R.Ok = true;
  R.LocalityID = FindLocalityID(Connection, EncodeUtf8(City));
  // A city already stored by name is returned without "loc" being read, so an answer lacking a
  // location still succeeds then.
  if (R.LocalityID > 0) return R;

  const std::u16string Loc = Object->GetString(u"loc", u"");
  if (Loc.empty()) return Failed("location data not found");
  double Latitude = 0, Longitude = 0;
  ReadLocation(Loc, Latitude, Longitude);
  // Only coordinates strictly above 0 pass, with latitude below 90 and longitude up to 180; a zero
  // left by ReadLocation fails here.
  if (!(Latitude > 0 && Latitude < 90 && Longitude > 0 && Longitude <= 180))
    return Failed("invalid location data");

  R.LocalityID = FindNearLocality(Connection, Latitude, Longitude);
  if (R.LocalityID > 0) return R;
  // Inserted is set only on this path; the name and location matches above leave it false.
  R.LocalityID = InsertLocality(Connection, City, Latitude, Longitude);
  R.Inserted = true;
  return R;
}

// --- The lookup of a dialog ----------------------------------------------------------

TLocalityLookupResult TLocalityFinder::Find(const std::string& ConfigFile, TDBConnection& Connection) {
  // The settings are read again on each call, so changes to the file or the environment made
  // between lookups take effect, while the client itself is reused.
  const TLocalityLookupSettings Settings = ReadLocalityLookupSettings(ConfigFile);
  ConfigureLocalityClient(FClient, Settings);
  return LookupLocality(FClient, LocalityLookupURL(Settings), Connection);
}
