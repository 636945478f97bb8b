/*
 * Runs one HTTPS GET at a time on a reused libcurl easy handle, driven through a multi handle so
 * that an idle time-out can be checked between polls. Get and GetToFile each build a TRequest that
 * says where the body goes and pass it to TImpl::Perform, which checks the address, sets the
 * options, runs the transfer and turns each failure into an exception. libcurl's callbacks share
 * that TRequest: OnHeader starts a fresh body at each status line, OnWrite appends within the size
 * limit, and OnTrace marks activity for the idle timer. The last status code and text stay in
 * TImpl until the next Begin.
 */
#include "keHttpClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>

#include "IniFiles.h"

namespace {

using TClock = std::chrono::steady_clock;

// Longer reason phrases are cut at this many bytes.
constexpr size_t MaxStatusText = 256;

// The lambda runs once per process, before the first easy handle is made; if it throws,
// std::call_once lets the next client try again.
void GlobalInit() {
  static std::once_flag Once;
  std::call_once(Once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw EHttpError("Unable to initialise libcurl");
  });
}

bool IsHttps(std::string_view URL) {
  constexpr std::string_view Scheme = "https://";
  if (URL.size() < Scheme.size()) return false;
  for (size_t I = 0; I < Scheme.size(); ++I) {
    const char C = URL[I] >= 'A' && URL[I] <= 'Z' ? static_cast<char>(URL[I] + 32) : URL[I];
    if (C != Scheme[I]) return false;
  }
  return true;
}

// The query of URL (between "?" and "#"), "" when there is none.
std::string QueryOf(const std::string& URL) {
  const size_t Q = URL.find('?');
  if (Q == std::string::npos) return "";
  const size_t H = URL.find('#', Q);
  return URL.substr(Q + 1, H == std::string::npos ? std::string::npos : H - Q - 1);
}

// Msg with every occurrence of the query replaced by "...".
std::string WithoutQuery(std::string Msg, const std::string& Query) {
  if (Query.empty()) return Msg;
  // The search resumes right after the inserted "...", so the replacement itself is never searched
  // again.
  for (size_t P = Msg.find(Query); P != std::string::npos; P = Msg.find(Query, P + 3)) Msg.replace(P, Query.size(), "...");
  return Msg;
}

// The reason phrase of a status line "HTTP/1.1 404 Not Found".
std::string ReasonOf(std::string_view Line) {
  // The phrase starts after the second space, so "HTTP/1.1 404 Not Found" gives "Not Found"; a
  // line with fewer than two spaces gives "".
  size_t P = Line.find(' ');
  if (P != std::string_view::npos) P = Line.find(' ', P + 1);
  std::string R;
  if (P == std::string_view::npos) return R;
  // Tabs become spaces, other control bytes and DEL are dropped, and at most MaxStatusText bytes
  // are kept before trailing spaces are trimmed.
  for (size_t I = P + 1; I < Line.size() && R.size() < MaxStatusText; ++I) {
    const unsigned char C = static_cast<unsigned char>(Line[I]);
    if (C == '\t') R += ' ';
    else if (C >= 0x20 && C != 0x7F) R += static_cast<char>(C);
  }
  while (!R.empty() && R.back() == ' ') R.pop_back();
  return R;
}

// Where the body of one request goes, and what happened on the way.
struct TRequest {
  // Append writes to Body when it is set and to Fd otherwise.
  std::string* Body = nullptr;  // or
  int Fd = -1;
  // Set by Perform from the client's MaxSize; Received counts only the current answer's bytes,
  // because Restart sets it back to zero.
  int64_t MaxSize = 0;
  int64_t Received = 0;
  bool TooLarge = false;
  // errno of the failed write or truncate; Perform reports it ahead of size and libcurl errors.
  int WriteErrno = 0;
  std::string StatusText;
  bool Armed = false;  // data has moved: the idle time-out runs
  // Meaningful only once Armed is set; Run measures the idle time from it.
  TClock::time_point LastActivity;

  // Drops the body of an earlier answer (a redirect's) when a new one begins.
  bool Restart() {
    Received = 0;
    if (Body) Body->clear();
    // The file is emptied and rewound so that a redirect's body cannot stay in front of the final
    // body; a failure here stops the transfer through OnHeader.
    if (Fd >= 0 && (::ftruncate(Fd, 0) != 0 || ::lseek(Fd, 0, SEEK_SET) != 0)) {
      WriteErrno = errno;
      return false;
    }
    return true;
  }

  bool Append(const char* P, size_t N) {
    // The check comes before anything is stored, so a chunk that would pass MaxSize is refused
    // whole: with MaxSize 100, Received 90 and N 20, TooLarge is set and nothing is written.
    if (Received + static_cast<int64_t>(N) > MaxSize) {
      TooLarge = true;
      return false;
    }
    Received += static_cast<int64_t>(N);
    if (Body) {
      Body->append(P, N);
      return true;
    }
    while (N > 0) {
      // Short writes are continued and EINTR is retried until the whole chunk is out.
      const ssize_t W = ::write(Fd, P, N);
      if (W < 0 && errno == EINTR) continue;
      if (W < 0) {
        WriteErrno = errno;
        return false;
      }
      P += W;
      N -= static_cast<size_t>(W);
    }
    return true;
  }
};

size_t OnWrite(char* P, size_t Size, size_t N, void* User) {
  auto* R = static_cast<TRequest*>(User);
  // A return other than Size * N makes libcurl abort, and Perform then reports TooLarge or
  // WriteErrno.
  return R->Append(P, Size * N) ? Size * N : 0;
}

size_t OnHeader(char* P, size_t Size, size_t N, void* User) {
  auto* R = static_cast<TRequest*>(User);
  const std::string_view Line(P, Size * N);
  // Each answer, a redirect's included, begins with a status line; its phrase replaces the
  // previous one and the body collected so far is dropped.
  if (Line.size() >= 5 && Line.substr(0, 5) == "HTTP/") {
    R->StatusText = ReasonOf(Line.substr(0, Line.find_first_of("\r\n")));
    if (!R->Restart()) return 0;
  }
  return Size * N;
}

// Every trace record but curl's own remarks is bytes on the wire.
int OnTrace(CURL*, curl_infotype Type, char*, size_t, void* User) {
  // Only the time is recorded; returning 0 lets libcurl go on.
  if (Type != CURLINFO_TEXT) {
    auto* R = static_cast<TRequest*>(User);
    R->Armed = true;
    R->LastActivity = TClock::now();
  }
  return 0;
}

}  // namespace

struct THttpClient::TImpl {
  CURL* Easy = nullptr;
  CURLM* Multi = nullptr;
  int32_t Code = 0;
  std::string Text;
  // libcurl writes its detailed message here once the buffer is set as CURLOPT_ERRORBUFFER; SetUp
  // clears it before each request.
  char ErrorBuffer[CURL_ERROR_SIZE] = {};

  TImpl() {
    GlobalInit();
    Easy = curl_easy_init();
    Multi = curl_multi_init();
    if (!Easy || !Multi) {
      Free();
      throw EHttpError("Unable to initialise libcurl");
    }
  }
  ~TImpl() { Free(); }
  void Free() {
    if (Easy) curl_easy_cleanup(Easy);
    if (Multi) curl_multi_cleanup(Multi);
    Easy = nullptr;
    Multi = nullptr;
  }

  void SetUp(const THttpClient& C, const std::string& URL, TRequest& R) {
    // The reset clears every option of the previous request but keeps the handle, so each request
    // sets all of its options again.
    curl_easy_reset(Easy);
    ErrorBuffer[0] = 0;
    auto Set = [&](CURLoption O, auto V) {
      const CURLcode Res = curl_easy_setopt(Easy, O, V);
      if (Res != CURLE_OK) throw EHttpError(curl_easy_strerror(Res));
    };
    Set(CURLOPT_URL, URL.c_str());
    // Only https is allowed, both for the address and for every redirect target.
    Set(CURLOPT_PROTOCOLS_STR, "https");
    Set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    Set(CURLOPT_FOLLOWLOCATION, 1L);
    // Negative settings are clamped to 0 here and for the time-outs below; with MaxRedirects 0,
    // any redirect is an error.
    Set(CURLOPT_MAXREDIRS, long(std::max(C.MaxRedirects, 0)));
    Set(CURLOPT_SSL_VERIFYPEER, 1L);
    Set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!C.CAFile.empty()) Set(CURLOPT_CAINFO, C.CAFile.c_str());
    // HTTP/1.1 keeps the status text, which HTTP/2 does not carry.
    Set(CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    Set(CURLOPT_CONNECTTIMEOUT_MS, long(std::max(C.ConnectTimeout, 0)));
    Set(CURLOPT_TIMEOUT_MS, long(std::max(C.TransferTimeout, 0)));
    // Keeps libcurl from using signals for its time-outs, which a threaded program needs.
    Set(CURLOPT_NOSIGNAL, 1L);
    // libcurl can refuse at once an answer whose announced length passes MaxSize; Append checks
    // the bytes that actually arrive.
    Set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t(R.MaxSize));
    Set(CURLOPT_ERRORBUFFER, ErrorBuffer);
    Set(CURLOPT_WRITEFUNCTION, OnWrite);
    Set(CURLOPT_WRITEDATA, static_cast<void*>(&R));
    Set(CURLOPT_HEADERFUNCTION, OnHeader);
    Set(CURLOPT_HEADERDATA, static_cast<void*>(&R));
    // The trace only marks activity for the idle time-out; nothing is kept.
    Set(CURLOPT_DEBUGFUNCTION, OnTrace);
    Set(CURLOPT_DEBUGDATA, static_cast<void*>(&R));
    // Verbose mode is needed for the debug callback, and so the idle timer, to be called at all.
    Set(CURLOPT_VERBOSE, 1L);
  }

  // Runs the transfer; true when the idle time-out ended it.
  bool Run(int32_t IOTimeout, TRequest& R, CURLcode& Result) {
    // The remover takes the easy handle out of the multi handle on every exit, exceptions and the
    // idle time-out included, so the next request can add it again.
    if (curl_multi_add_handle(Multi, Easy) != CURLM_OK) throw EHttpError("Unable to start the request");
    struct TRemover {
      CURLM* M;
      CURL* E;
      ~TRemover() { curl_multi_remove_handle(M, E); }
    } Remover{Multi, Easy};
    Result = CURLE_OK;
    for (;;) {
      int Running = 0;
      CURLMcode MC = curl_multi_perform(Multi, &Running);
      if (MC != CURLM_OK) throw EHttpError(curl_multi_strerror(MC));
      if (Running == 0) break;
      // Without an armed idle timer, a poll waits at most one second before curl_multi_perform
      // runs again.
      int Wait = 1000;
      if (IOTimeout > 0 && R.Armed) {
        // Idle time counts from the last traced byte: with IOTimeout 5000 and activity 4200 ms
        // ago, 800 ms are left; at 0 or less the transfer is given up.
        const auto Left = std::chrono::ceil<std::chrono::milliseconds>(
            R.LastActivity + std::chrono::milliseconds(IOTimeout) - TClock::now());
        if (Left.count() <= 0) return true;
        Wait = static_cast<int>(std::min<int64_t>(Wait, Left.count()));
      }
      MC = curl_multi_poll(Multi, nullptr, 0, Wait, nullptr);
      if (MC != CURLM_OK) throw EHttpError(curl_multi_strerror(MC));
    }
    int Queued = 0;
    // Result keeps CURLE_OK when no DONE message is queued.
    while (CURLMsg* M = curl_multi_info_read(Multi, &Queued))
      if (M->msg == CURLMSG_DONE) Result = M->data.result;
    return false;
  }

  // Forgets the last answer and checks the address.
  void Begin(const std::string& URL) {
    // Cleared before the address check, so a refused address leaves the status code at 0.
    Code = 0;
    Text.clear();
    if (!IsHttps(URL)) throw EHttpError("Only https addresses are allowed");
  }

  int32_t Perform(const THttpClient& C, const std::string& URL, TRequest& R, const std::string& FileName) {
    Begin(URL);
    R.MaxSize = std::max<int64_t>(C.MaxSize, 0);
    SetUp(C, URL, R);
    CURLcode Result = CURLE_OK;
    const bool Idle = Run(C.IOTimeout, R, Result);
    // The order sets which error is reported: the idle time-out, then a write error, then the
    // size, then libcurl's result.
    if (Idle) throw EHttpError(Format("Operation timed out: nothing received for %d ms", C.IOTimeout));
    if (R.WriteErrno)
      throw EInOutError(Format("Unable to write file \"%s\": %s", FileName, SysErrorMessage(R.WriteErrno)),
                        R.WriteErrno);
    if (R.TooLarge || Result == CURLE_FILESIZE_EXCEEDED)
      throw EHttpError(Format("The answer is larger than %d bytes", R.MaxSize));
    // The address itself is https, so a protocol refused is a redirect's.
    if (Result == CURLE_UNSUPPORTED_PROTOCOL) throw EHttpError("Redirect to an address other than https refused");
    if (Result != CURLE_OK)
      throw EHttpError(WithoutQuery(ErrorBuffer[0] ? ErrorBuffer : curl_easy_strerror(Result), QueryOf(URL)));
    long Status = 0;
    curl_easy_getinfo(Easy, CURLINFO_RESPONSE_CODE, &Status);
    Code = static_cast<int32_t>(Status);
    // A status line with no phrase, such as "HTTP/1.1 204", gives "HTTP 204".
    Text = R.StatusText.empty() ? "HTTP " + IntToStr(Code) : R.StatusText;
    return Code;
  }
};

THttpClient::THttpClient() : F(std::make_unique<TImpl>()) {}

void THttpClient::SetTimeouts(const THttpTimeouts& Timeouts) {
  ConnectTimeout = Timeouts.Connect;
  IOTimeout = Timeouts.IO;
  TransferTimeout = Timeouts.Transfer;
}

THttpTimeouts ReadHttpTimeouts(const TMemIniFile& Ini, std::string_view Section, const THttpTimeouts& Defaults) {
  const auto Read = [&](std::string_view Key, int32_t Default) {
    const int32_t V = Ini.ReadInteger(Section, Key, Default);
    // A negative value falls back to the default, as a missing key does.
    return V >= 0 ? V : Default;
  };
  return {Read("ConnectTimeout", Defaults.Connect), Read("IOTimeout", Defaults.IO),
          Read("TransferTimeout", Defaults.Transfer)};
}
THttpClient::~THttpClient() = default;

int32_t THttpClient::Get(const std::string& URL, std::string& Body) {
  // Body is emptied at the start and again on any failure, so a failed request leaves no partial
  // body.
  Body.clear();
  TRequest R;
  R.Body = &Body;
  try {
    return F->Perform(*this, URL, R, "");
  } catch (...) {
    Body.clear();
    throw;
  }
}

int32_t THttpClient::GetToFile(const std::string& URL, const std::string& FileName) {
  // The address is checked before the file is created, so a non-https URL leaves no file.
  F->Begin(URL);
  // O_NOFOLLOW refuses a symbolic link at FileName and O_TRUNC empties an existing file; the mode
  // 0600 applies only to a new file.
  const int Fd = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (Fd < 0) {
    const int Err = errno;
    throw EInOutError(Format("Unable to create file \"%s\": %s", FileName, SysErrorMessage(Err)), Err);
  }
  TRequest R;
  R.Fd = Fd;
  int32_t Code = 0;
  try {
    Code = F->Perform(*this, URL, R, FileName);
  } catch (...) {
    ::close(Fd);
    ::unlink(FileName.c_str());
    throw;
  }
  // A failed close is an error only for the status 200, the only case where the file is kept; for
  // any other status the file is removed anyway.
  if (::close(Fd) != 0 && Code == 200) {
    const int Err = errno;
    ::unlink(FileName.c_str());
    throw EInOutError(Format("Unable to write file \"%s\": %s", FileName, SysErrorMessage(Err)), Err);
  }
  if (Code != 200) ::unlink(FileName.c_str());
  return Code;
}

int32_t THttpClient::ResponseStatusCode() const { return F->Code; }
const std::string& THttpClient::ResponseStatusText() const { return F->Text; }

std::string URLEncodeComponent(std::string_view S) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string R;
  R.reserve(S.size());
  for (const char Ch : S) {
    const unsigned char C = static_cast<unsigned char>(Ch);
    if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '-' || C == '.' ||
        C == '_' || C == '~') {
      R += Ch;
    } else {
      R += '%';
      // Each other byte becomes "%" and the two hex digits of its value: a space gives "%20" and
      // the byte 0xD0 gives "%D0".
      R += Digits[C >> 4];
      R += Digits[C & 15];
    }
  }
  return R;
}
