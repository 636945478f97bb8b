/*
 * Reads regular files as text lines and builds the names of export files. TLineReader keeps one
 * growing buffer: Fill drops the bytes already consumed and appends at most one block from the
 * descriptor, and ReadLine scans the buffer for LF or CR, calling Fill until a line end turns up,
 * so one line may span many reads. FPos marks where the unread text starts, and FNextLf keeps a
 * found LF between calls until the next Fill shifts the text. ExportFileName joins an id, parts
 * and a caption with unsafe bytes replaced, then trims the name to a byte limit such as the one
 * MaxFileNameBytes returns.
 */
#include "mskFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "SysUtils.h"
#include "WriteRoom.h"

namespace {

// Each Fill asks read for at most this many bytes and appends them after the unread text.
constexpr std::size_t BlockSize = 64 * 1024;
// Longer lines are refused rather than held in memory.
constexpr std::size_t MaxLineBytes = 64 * 1024 * 1024;

[[noreturn]] void RaiseIO(const char* Action, const std::string& FileName, int Code) {
  throw EInOutError(Format("Unable to %s file \"%s\": %s", Action, FileName, SysErrorMessage(Code)),
                    Code);
}

bool IsUnsafeNameChar(unsigned char C) {
  switch (C) {
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
    case 127:
      return true;
    default:
      return C < 32;
  }
}

void AppendSafe(std::string& Name, std::string_view Part) {
  for (unsigned char C : Part) Name += IsUnsafeNameChar(C) ? '_' : static_cast<char>(C);
}

}  // namespace

// --- TLineReader ----------------------------------------------------------------

TLineReader::TLineReader(const std::string& FileName) : FFileName(FileName) {
  // Opened without waiting (a FIFO would block), then checked to be a file.
  FHandle = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (FHandle < 0) RaiseIO("open", FileName, errno);
  struct stat St {};
  if (::fstat(FHandle, &St) != 0 || !S_ISREG(St.st_mode)) {
    const int Code = errno ? errno : EINVAL;
    ::close(FHandle);
    FHandle = -1;
    RaiseIO("read", FileName, S_ISREG(St.st_mode) ? Code : EINVAL);
  }
  const int Flags = ::fcntl(FHandle, F_GETFL);
  // Blocking mode comes back only after the regular-file check, so later reads wait for their data
  // as usual.
  if (Flags >= 0) ::fcntl(FHandle, F_SETFL, Flags & ~O_NONBLOCK);
}

TLineReader::~TLineReader() {
  if (FHandle >= 0) ::close(FHandle);
}

bool TLineReader::Fill() {
  if (FEof) return false;
  FNextLf = std::string::npos;
  // Erasing the consumed prefix shifts every offset, so ReadLine keeps its positions relative to
  // FPos and rebuilds them after each Fill.
  if (FPos > 0) {
    FBuffer.erase(0, FPos);
    FPos = 0;
  }
  const std::size_t Old = FBuffer.size();
  FBuffer.resize(Old + BlockSize);
  TWriteRoom Room;
  Room.Make(FBuffer.data(), FBuffer.size());
  ssize_t N;
  do {
    Room.Check(FBuffer.data() + Old, BlockSize);
    N = ::read(FHandle, FBuffer.data() + Old, BlockSize);
  } while (N < 0 && errno == EINTR);
  if (N < 0) {
    const int Code = errno;
    // The unread block is removed again, so the buffer holds no unfilled bytes if the exception is
    // caught.
    FBuffer.resize(Old);
    RaiseIO("read", FFileName, Code);
  }
  FBuffer.resize(Old + static_cast<std::size_t>(N));
  // After a zero-byte read, later Fill calls return false without reading.
  if (N == 0) FEof = true;
  return N > 0;
}

bool TLineReader::ReadLine(std::string& Line, std::string& Terminator) {
  std::size_t Scan = FPos;
  for (;;) {
    // The first LF from Scan on (kept for the lines before it: in a file of
    // lone CRs it is looked for once per buffer), then a CR before it.
    if (FNextLf == std::string::npos || FNextLf < Scan) {
      const void* Lf = std::memchr(FBuffer.data() + Scan, '\n', FBuffer.size() - Scan);
      FNextLf = Lf ? static_cast<const char*>(Lf) - FBuffer.data() : FBuffer.size();
    }
    const void* Cr = std::memchr(FBuffer.data() + Scan, '\r', FNextLf - Scan);
    const std::size_t End = Cr ? static_cast<const char*>(Cr) - FBuffer.data() : FNextLf;
    if (End < FBuffer.size()) {
      // A CR at the end of the buffer may be the first half of CR LF.
      if (FBuffer[End] == '\r' && End + 1 == FBuffer.size() && !FEof) {
        // Example: buffer "ab\r" with FPos 0 gives End 2 and Offset 2; if Fill then appends
        // "\ncd", Scan is 2 again, and "ab" ends with CR LF.
        const std::size_t Offset = End - FPos;
        Fill();
        Scan = FPos + Offset;
        continue;
      }
      const bool CrLf = FBuffer[End] == '\r' && End + 1 < FBuffer.size() && FBuffer[End + 1] == '\n';
      Line.assign(FBuffer, FPos, End - FPos);
      Terminator.assign(FBuffer, End, CrLf ? 2 : 1);
      FPos = End + Terminator.size();
      return true;
    }
    // Offset is the length of the partial line, so scanning resumes after the bytes already
    // searched.
    const std::size_t Offset = FBuffer.size() - FPos;
    if (Offset > MaxLineBytes)
      throw EInOutError(Format("Unable to read file \"%s\": a line is longer than %d bytes",
                               FFileName, int(MaxLineBytes)));
    if (!Fill()) break;
    Scan = FPos + Offset;
  }
  // Text after the last line end becomes a final line with an empty terminator.
  if (FPos >= FBuffer.size()) return false;
  Line.assign(FBuffer, FPos, std::string::npos);
  Terminator.clear();
  FPos = FBuffer.size();
  return true;
}

// --- Export names -------------------------------------------------------------------

std::string ExportFileName(int64_t Id, const std::vector<std::string>& Parts,
                           std::string_view Caption, std::size_t MaxBytes) {
  // "%.3d" pads to three digits: Id 7 with Parts {"A","*"} and Caption "x:y" gives
  // "007_A_x_x_y.xml"; 1234 stays "1234".
  std::string Name = Format("%.3d", static_cast<long long>(Id));
  for (const std::string& Part : Parts) {
    Name += '_';
    AppendSafe(Name, Part.empty() || Part == "*" ? std::string_view("x") : std::string_view(Part));
  }
  Name += '_';
  AppendSafe(Name, Caption);
  static constexpr std::string_view Ext = ".xml";
  // With MaxBytes 255 the name is cut to 251 bytes; if byte 251 continues a UTF-8 sequence, Cut
  // steps back to its lead byte and the whole character goes.
  if (MaxBytes > Ext.size() && Name.size() + Ext.size() > MaxBytes) {
    std::size_t Cut = MaxBytes - Ext.size();
    // Back to the first byte of a character (never cut inside a UTF-8 sequence).
    while (Cut > 0 && (static_cast<unsigned char>(Name[Cut]) & 0xC0) == 0x80) --Cut;
    Name.resize(Cut);
  }
  return Name + std::string(Ext);
}

std::size_t MaxFileNameBytes(const std::string& Dir) {
  const long Max = ::pathconf(Dir.c_str(), _PC_NAME_MAX);
  // pathconf gives -1 when the limit is unknown or the call fails.
  return Max > 0 ? static_cast<std::size_t>(Max) : 255;
}

std::string WithTrailingSlash(const std::string& Dir) {
  return !Dir.empty() && Dir.back() == '/' ? Dir : Dir + "/";
}
