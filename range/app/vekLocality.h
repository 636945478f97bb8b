// vekLocality: the localities of the range (table Locality) as the session
// set-up dialog uses them - finding one by name, and finding where the
// computer is by asking an IP-geolocation web service, then reusing a
// stored locality of that name or within about 5 km, or storing a new one.
//
// The service answers a GET of its root path "/" (with the access token as
// the query parameter token) with a JSON object that has the string members
// "city" and "loc" ("latitude,longitude" in decimal degrees). Its address
// and token are settings of the user (section Geolocation of the per-user
// configuration file); the token may also come from the environment. The
// token is never logged or shown: the HTTP client keeps it out of its
// messages. The answer is outside input: its size is capped, and its values
// reach the database only as bound parameters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "DBConnection.h"
#include "keHttpClient.h"

// --- Settings ---------------------------------------------------------------------

inline constexpr std::string_view SLocalitySection = "Geolocation";
// The environment variable with the access token; it wins over the file's.
inline constexpr const char* SLocalityTokenEnv = "KROVEL_GEOLOCATION_TOKEN";
// The service used when the settings name none.
inline constexpr const char* SDefaultLocalityEndpoint = "https://ipinfo.io";
// The largest answer accepted, in bytes.
inline constexpr int64_t LocalityAnswerMaxSize = 64 * 1024;

struct TLocalityLookupSettings {
  // The service's https address.
  std::string Endpoint = SDefaultLocalityEndpoint;
  // The access token (14 lower-case hexadecimal digits); empty: none sent.
  std::string Token;
  // A PEM file of the certificates to trust; empty: the system's.
  std::string CAFile;
  // The request's time-outs: 5 s to connect, 5 s without a byte, 15 s in all.
  THttpTimeouts Timeouts{5000, 5000, 15000};
};

// Keys Endpoint, Token and CAFile of section Geolocation of ConfigFile, and
// its time-outs ConnectTimeout, IOTimeout and TransferTimeout in
// milliseconds (ReadHttpTimeouts; a missing file or key keeps the default). A token in a file that its group
// or others may read is not used: a warning on standard error says so,
// without the token. The environment variable's token, when set, wins.
[[nodiscard]] TLocalityLookupSettings ReadLocalityLookupSettings(const std::string& ConfigFile);
// The request address: the endpoint with a trailing "/", then "?token=" and
// the token percent-encoded when there is one.
[[nodiscard]] std::string LocalityLookupURL(const TLocalityLookupSettings& Settings);
// The client's settings for the lookup: the time-outs and the certificates
// of the settings, the answer's size cap.
void ConfigureLocalityClient(THttpClient& Client, const TLocalityLookupSettings& Settings);

// --- Table Locality ------------------------------------------------------------------

// The idLocality of the first locality whose Name or NameEN equals Name
// without regard to letter case; 0 for an empty name or none.
[[nodiscard]] int32_t FindLocalityID(TDBConnection& Connection, const std::string& Name);

// A stored locality counts as the same place as (Latitude, Longitude) when
// its latitude differs by at most 5 km (at 111.32 km per degree) and its
// longitude by at most 5 km at that latitude; both limits inclusive.
[[nodiscard]] bool IsNearLocality(double Latitude, double Longitude, double StoredLatitude,
                                  double StoredLongitude);

// --- The lookup ------------------------------------------------------------------------

struct TLocalityLookupResult {
  // False: the request or the answer failed; Error then says why.
  bool Ok = false;
  std::string Error;
  // The locality found or stored; 0 when none.
  int32_t LocalityID = 0;
  // A new Locality row was stored.
  bool Inserted = false;
};

// Asks the service at URL and finds or stores the locality of its answer:
// a stored locality with the answer's city name, else the first stored one
// near its location (in the server's row order), else a new row with the
// city's name, its Latin transliteration and the location. The errors of
// the request and of the answer give Ok False with their text: the status
// text of a status other than 200, the client's or the JSON reader's
// message, "json object not found", "field \"city\" not found", "location
// data not found" and "invalid location data" (both coordinates must be
// numbers above 0 that lie on the globe). Database errors raise.
[[nodiscard]] TLocalityLookupResult LookupLocality(THttpClient& Client, const std::string& URL,
                                                   TDBConnection& Connection);

// --- The lookup of a dialog ----------------------------------------------------------

// One HTTP client for a dialog's life, set up anew from the user's settings
// for each lookup (they may have changed in between).
class TLocalityFinder {
 public:
  // LookupLocality at the service that ReadLocalityLookupSettings of
  // ConfigFile names, with its token, certificates and time-outs.
  [[nodiscard]] TLocalityLookupResult Find(const std::string& ConfigFile, TDBConnection& Connection);

 private:
  THttpClient FClient;
};
