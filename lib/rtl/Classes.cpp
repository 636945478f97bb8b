/*
 * Implements the streams on top of each subclass's own Read, Write and Seek: TStream adds sizing,
 * exact reads and writes and copying, TMemoryStream keeps its bytes in a vector with its own
 * position, and THandleStream maps the calls onto POSIX descriptor calls. TFileStream gets its
 * descriptor from OpenFile before its base is built, and OpenFile leaves the reason for a failure
 * in thread-local state that the constructor reads straight after.
 */
#include "Classes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "WriteRoom.h"

// Finds the size by seeking to the end and back, so the stream must be able to seek; the position
// is restored.
int64_t TStream::GetSize() {
  int64_t Pos = Seek(0, soCurrent);
  int64_t End = Seek(0, soEnd);
  Seek(Pos, soBeginning);
  return End;
}

void TStream::SetSize(int64_t) { throw EStreamError("Stream does not support resizing"); }

int64_t TStream::ReadUpTo(void* Buffer, int64_t Count) {
  auto* P = static_cast<uint8_t*>(Buffer);
  int64_t Done = 0;
  // Loops because one Read may return fewer bytes than asked, as a descriptor can; a result of 0
  // or less is taken as the end.
  while (Done < Count) {
    const int64_t R = Read(P + Done, Count - Done);
    if (R <= 0) break;
    Done += R;
  }
  return Done;
}

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (ReadUpTo(Buffer, Count) < Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  auto* P = static_cast<const uint8_t*>(Buffer);
  int64_t Done = 0;
  while (Done < Count) {
    int64_t W = Write(P + Done, Count - Done);
    // A Write of 0 or less counts as failure, so a stream that accepts nothing raises instead of
    // looping forever.
    if (W <= 0) throw EWriteError("Stream write error");
    Done += W;
  }
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  // Count 0 rewinds Source and copies all of it, so the returned count is Source's size; a source
  // that runs short raises through ReadBuffer.
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.GetSize();
  }
  uint8_t Buf[65536];
  int64_t Left = Count;
  while (Left > 0) {
    int64_t N = std::min<int64_t>(Left, sizeof Buf);
    Source.ReadBuffer(Buf, N);
    WriteBuffer(Buf, N);
    Left -= N;
  }
  return Count;
}

// --- TMemoryStream ---

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  int64_t Size = GetSize();
  // Seek allows a position past the end, and reading from there gives 0 bytes.
  if (Count <= 0 || FPosition >= Size) return 0;
  int64_t N = std::min(Count, Size - FPosition);
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(N));
  FPosition += N;
  return N;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  int64_t End = FPosition + Count;
  // Writing past the end grows the vector; resize fills any gap between the old end and the
  // position with zero bytes.
  if (End > GetSize()) FData.resize(static_cast<size_t>(End));
  TWriteRoom Room;
  Room.Make(FData.data(), FData.size());
  Room.Check(FData.data() + FPosition, static_cast<size_t>(Count));
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = End;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t Base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : GetSize();
  int64_t P = Base + Offset;
  // A negative target gives -1 and leaves the position unchanged; a target past the end is kept.
  if (P < 0) return -1;
  FPosition = P;
  return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) throw EStreamError("Invalid stream size");
  FData.resize(static_cast<size_t>(NewSize));
  if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
  FData.clear();
  FData.shrink_to_fit();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
  // Loads all of Stream from its start, whatever its position, replacing the content and rewinding
  // this stream.
  Stream.SetPosition(0);
  int64_t N = Stream.GetSize();
  SetSize(N);
  if (N) Stream.ReadBuffer(FData.data(), N);
  FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& Stream) {
  if (!FData.empty()) Stream.WriteBuffer(FData.data(), GetSize());
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  TFileStream F(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(F);
}

void TMemoryStream::SaveToFile(const std::string& FileName) {
  TFileStream F(FileName, fmCreate);
  SaveToStream(F);
}

TStringStream::TStringStream(const std::string& Data) {
  FData.assign(Data.begin(), Data.end());
}

// --- THandleStream ---

int64_t THandleStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  for (;;) {
    ssize_t R = ::read(FHandle, Buffer, static_cast<size_t>(Count));
    // An interrupted call is retried; any other error is reported as 0 bytes, which ReadUpTo
    // treats as the end and WriteBuffer as a write error.
    if (R < 0 && errno == EINTR) continue;
    return R < 0 ? 0 : R;
  }
}

int64_t THandleStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  for (;;) {
    ssize_t W = ::write(FHandle, Buffer, static_cast<size_t>(Count));
    if (W < 0 && errno == EINTR) continue;
    return W < 0 ? 0 : W;
  }
}

int64_t THandleStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int Whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  off_t R = ::lseek(FHandle, static_cast<off_t>(Offset), Whence);
  return R < 0 ? -1 : static_cast<int64_t>(R);
}

void THandleStream::SetSize(int64_t NewSize) {
  if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
    throw EStreamError("Stream set size error: " + SysErrorMessage(errno));
  if (GetPosition() > NewSize) Seek(NewSize, soBeginning);
}

// --- TFileStream ---

namespace {

// Thread-local, so another thread's open cannot overwrite the reason before the TFileStream
// constructor reads it; a reason text there takes precedence over the errno.
thread_local int LastOpenError = 0;
thread_local const char* LastOpenReason = nullptr;  // when no errno says why

// For fmRegularFile: keeps Fd when it is a regular file whose size can be
// trusted, else closes it and says why.
int KeepRegular(int Fd) {
  struct stat St;
  if (::fstat(Fd, &St) != 0) {
    LastOpenError = errno;
  } else if (!S_ISREG(St.st_mode)) {
    LastOpenReason = "not a regular file";
  } else {
    char Probe;
    // An empty regular file is probed with a one-byte read: any byte, or a read error, means its
    // reported size of 0 is not what it holds; the seek back to 0 undoes the probe.
    ssize_t N = St.st_size == 0 ? ::read(Fd, &Probe, 1) : 0;
    if (N != 0 || ::lseek(Fd, 0, SEEK_SET) != 0) {
      LastOpenReason = "its size is unknown";
    } else {
      ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
      return Fd;
    }
  }
  ::close(Fd);
  return -1;
}

int OpenFile(const std::string& Name, uint16_t Mode, uint32_t Rights) {
  // Cleared first so a reason left by an earlier open in this thread is not reported for this one.
  LastOpenReason = nullptr;
  int Flags = O_CLOEXEC;
  const bool Regular = (Mode & 0xFF00) == fmRegularFile;
  if (Regular) Flags |= O_NONBLOCK;  // a FIFO without a writer must not hold the open
  // A mode whose high byte is fmCreate's creates or truncates the file for reading and writing,
  // and only then does Rights matter; otherwise the low two bits choose the access, with 0 and 3
  // both opening read-only.
  if (Mode == fmCreate || (Mode & 0xFF00) == fmCreate) {
    Flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    switch (Mode & 0x3) {
      case fmOpenWrite: Flags |= O_WRONLY; break;
      case fmOpenReadWrite: Flags |= O_RDWR; break;
      default: Flags |= O_RDONLY; break;
    }
  }
  int Fd;
  do {
    Fd = ::open(Name.c_str(), Flags, static_cast<mode_t>(Rights));
  } while (Fd < 0 && errno == EINTR);
  LastOpenError = Fd < 0 ? errno : 0;
  // Only a successful open under fmRegularFile goes through KeepRegular, which may still close it
  // and give -1.
  return Fd >= 0 && Regular ? KeepRegular(Fd) : Fd;
}

}  // namespace

TFileStream::TFileStream(const std::string& AFileName, uint16_t Mode, uint32_t Rights)
    : THandleStream(OpenFile(AFileName, Mode, Rights)), FFileName(AFileName) {
  if (FHandle < 0) {
    std::string Why = LastOpenReason ? LastOpenReason : SysErrorMessage(LastOpenError);
    if ((Mode & 0xFF00) == fmCreate)
      throw EFCreateError(Format("Unable to create file \"%s\": %s", AFileName, Why));
    throw EFOpenError(Format("Unable to open file \"%s\": %s", AFileName, Why));
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}
