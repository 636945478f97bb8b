// Streams of the run-time layer: the abstract TStream with its exact error
// messages, a growable memory stream, a string stream, and streams over file
// handles and named files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SysUtils.h"

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// File open modes: one access mode, optionally or-ed with a sharing mode
// (sharing modes are accepted and have no effect on this platform).
inline constexpr uint16_t fmCreate = 0xFF00;
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;
inline constexpr uint16_t fmShareCompat = 0x0000;
inline constexpr uint16_t fmShareExclusive = 0x0010;
inline constexpr uint16_t fmShareDenyWrite = 0x0020;
inline constexpr uint16_t fmShareDenyRead = 0x0030;
inline constexpr uint16_t fmShareDenyNone = 0x0040;
// Our own addition to a reading mode: only a regular file whose size is what
// it holds opens. A FIFO, a device or a folder raises EFOpenError at once
// (the open never waits for a writer), and so does a kernel file that
// reports 0 bytes yet has data (/proc): readers trust the size.
inline constexpr uint16_t fmRegularFile = 0x0100;

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to Count bytes into Buffer; returns how many were read (0 at the end).
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  // Writes up to Count bytes; returns how many were written.
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  // Moves the position; returns the new position, or -1 when that is impossible.
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

  int64_t GetPosition() { return Seek(0, soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
  virtual int64_t GetSize();
  // Raises EStreamError where the stream cannot be resized.
  virtual void SetSize(int64_t NewSize);

  // Reads until Count bytes came or the stream gives no more; returns how
  // many were read.
  int64_t ReadUpTo(void* Buffer, int64_t Count);
  // Reads exactly Count bytes or raises EReadError "Stream read error".
  void ReadBuffer(void* Buffer, int64_t Count);
  // Writes exactly Count bytes or raises EWriteError "Stream write error".
  void WriteBuffer(const void* Buffer, int64_t Count);
  // Copies Count bytes from Source's position (Count 0: all of Source from its
  // start); returns the count copied. Raises as ReadBuffer/WriteBuffer.
  int64_t CopyFrom(TStream& Source, int64_t Count);
};

// A stream over a growable block of memory.
class TMemoryStream : public TStream {
 public:
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t NewSize) override;

  // The bytes; valid until the next size change.
  uint8_t* Memory() { return FData.data(); }
  const uint8_t* Memory() const { return FData.data(); }
  void Clear();
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream);
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName);

 protected:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};

// A memory stream whose content is a byte string.
class TStringStream : public TMemoryStream {
 public:
  TStringStream() = default;
  explicit TStringStream(const std::string& Data);
  std::string DataString() const { return std::string(FData.begin(), FData.end()); }
};

// A stream over an open file descriptor; the descriptor is not closed.
class THandleStream : public TStream {
 public:
  explicit THandleStream(int AHandle) : FHandle(AHandle) {}
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;
  int Handle() const { return FHandle; }

 protected:
  int FHandle;
};

// A stream over a named file, opened in one of the fm modes; closed on destruction.
// Raises EFCreateError or EFOpenError with the system's reason when the file
// cannot be created or opened.
class TFileStream : public THandleStream {
 public:
  TFileStream(const std::string& AFileName, uint16_t Mode, uint32_t Rights = 0666);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;
  const std::string& FileName() const { return FFileName; }

 private:
  std::string FFileName;
};
