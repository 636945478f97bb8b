// keHttpClient: the programs' small HTTPS client (over libcurl): a GET into
// a string or a file, with the server's status code and status text, and
// percent-encoding for the parts of an address.
//
// Rules that no setting turns off: only https addresses are requested; the
// server's certificate and host name are checked (against the system's
// certificates, or the CAFile); redirects are followed only to https
// addresses and at most MaxRedirects times; an answer larger than MaxSize is
// refused; connect, idle and whole-request time-outs apply. The client logs
// nothing, and its error messages never hold the address's query (where an
// access token may stand) nor a header value.
//
// The client keeps its connections open between requests to the same server.
// One client serves one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "SysUtils.h"

class TMemIniFile;

// A request that failed: no connection, a time-out, a certificate that is not
// trusted, a refused redirect or address, an answer that is too large.
KE_DECLARE_EXCEPTION(EHttpError, Exception);

// The time-outs of a client, in milliseconds, as the programs' settings hold
// them (see THttpClient). A connect time-out of a few seconds leaves room
// for name look-up and the TLS set-up over a slow real link.
struct THttpTimeouts {
  int32_t Connect = 5000;
  int32_t IO = 5000;
  int32_t Transfer = 120000;
};

// Keys ConnectTimeout, IOTimeout and TransferTimeout of Section of Ini over
// Defaults: a key that is missing, not a whole number or negative keeps its
// default.
[[nodiscard]] THttpTimeouts ReadHttpTimeouts(const TMemIniFile& Ini, std::string_view Section,
                                             const THttpTimeouts& Defaults);

class THttpClient {
 public:
  THttpClient();
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  // Milliseconds for the TCP and TLS set-up of a connection (0: libcurl's default).
  int32_t ConnectTimeout = THttpTimeouts().Connect;
  // Milliseconds a request may go on without any byte arriving or leaving,
  // counted once its connection is set up (0: no limit).
  int32_t IOTimeout = THttpTimeouts().IO;
  // Milliseconds for the whole request, redirects included (0: no limit).
  int32_t TransferTimeout = THttpTimeouts().Transfer;
  // Redirects followed per request; one more is an error.
  int32_t MaxRedirects = 5;
  // The largest body accepted, in bytes.
  int64_t MaxSize = 16 << 20;
  // A PEM file with the certificates to trust in place of the system's; "" = the system's.
  std::string CAFile;

  // Takes the three time-outs.
  void SetTimeouts(const THttpTimeouts& Timeouts);

  // Sends a GET for URL and stores the final answer's body in Body; returns
  // its status code. Raises EHttpError when the request fails (Body is then
  // empty).
  int32_t Get(const std::string& URL, std::string& Body);
  // The same, writing the body into FileName (created with mode 0600, or
  // emptied; a symbolic link there is not followed). The file is kept only
  // for the status 200; for any other status and on failure it is removed.
  // File errors raise EInOutError.
  int32_t GetToFile(const std::string& URL, const std::string& FileName);

  // Status code of the last request's final answer; 0 when none arrived.
  [[nodiscard]] int32_t ResponseStatusCode() const;
  // Its status text as the server sent it (control characters dropped, at
  // most 256 bytes); "HTTP " and the code when the server sent none.
  [[nodiscard]] const std::string& ResponseStatusText() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
};

// S with every byte other than A-Z, a-z, 0-9, "-", ".", "_" and "~" written
// as "%" and two upper-case hex digits: a path segment or a query value.
[[nodiscard]] std::string URLEncodeComponent(std::string_view S);
