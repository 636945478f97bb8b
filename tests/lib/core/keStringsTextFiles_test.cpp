/*
 * Checks the text routines of keStringsTextFiles. The loaders read a stream or file from its
 * current position, find a byte-order mark or guess the encoding, and return the text as UTF-16,
 * UTF-8 or 8-bit bytes together with a count. A code page or a charset name tells how markless
 * 8-bit text is converted. Local streams make reads throw, claim more data than they hold, or stop
 * early, to check that a failure gives -1 and an empty text. The file tests work in a temporary
 * folder, and special files must be refused without blocking.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Classes.h"
#include "TestEnv.h"
#include "keConvEncodingConvert.h"
#include "keStringsTextFiles.h"

using testenv::Bytes;
using testenv::LineEndsToLF;

namespace {

// A memory stream positioned at Pos over Data.
struct TStreamOf : TStringStream {
  // The position is set after construction, so loaders start reading at Pos.
  explicit TStreamOf(const std::string& Data, int64_t Pos = 0) : TStringStream(Data) {
    SetPosition(Pos);
  }
};

// A stream whose reads fail.
class TFailingStream : public TMemoryStream {
 public:
  explicit TFailingStream(int64_t Size) { SetSize(Size); }
  // Every read throws whatever the size, so the failure comes from the read itself, not from the
  // size.
  int64_t Read(void*, int64_t) override { throw EReadError("Stream read error"); }
};

// A stream that claims a size of 2 GiB without holding it.
class THugeStream : public TStream {
 public:
  // Any read succeeds and fills 'a' bytes, so a loader that trusted the size would try to take 2
  // GiB.
  int64_t Read(void* Buffer, int64_t Count) override {
    std::memset(Buffer, 'a', static_cast<size_t>(Count));
    FPos += Count;
    return Count;
  }
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    // End-relative seeks count from kSize, so asking for the size reports 2^31 bytes.
    FPos = (Origin == soBeginning ? 0 : Origin == soCurrent ? FPos : kSize) + Offset;
    return FPos;
  }
  static constexpr int64_t kSize = int64_t(1) << 31;

 private:
  int64_t FPos = 0;
};

// A stream whose data stops after Limit bytes although its size says more
// (a device that fails, a file cut while it is read).
class TShortStream : public TStringStream {
 public:
  TShortStream(const std::string& Data, int64_t Limit) : TStringStream(Data), FLimit(Limit) {}
  // Reads stop once the position reaches FLimit, while the size still reports the whole data.
  int64_t Read(void* Buffer, int64_t Count) override {
    const int64_t Left = FLimit - GetPosition();
    return Left <= 0 ? 0 : TStringStream::Read(Buffer, std::min(Count, Left));
  }

 private:
  int64_t FLimit;
};

// Code page given to loaders for markless 8-bit content.
constexpr int32_t kCyrillic = 1251;

}  // namespace

// The expected count is not always in bytes. Rows with a UTF-16 or UTF-32 mark count the bytes
// after the mark, so the odd-byte row gives 3. UTF-8 and markless UTF-16 rows count the UTF-16
// units produced, so the 4 bytes of "AB" give 2. An odd last byte and a cut UTF-32 unit are left
// out of the text.
TEST(TextStreamReaders, WideReaderTableOfStreams) {
  struct Case {
    const char* Name;
    std::string Data;
    std::u16string Text;
    int32_t Count;
  } Cases[] = {
      {"UTF-16LE mark", Bytes({0xFF, 0xFE, 0x41, 0x00}), u"A", 2},
      {"UTF-16BE mark", Bytes({0xFE, 0xFF, 0x00, 0x41}), u"A", 2},
      {"UTF-16BE past a zero unit", Bytes({0xFE, 0xFF, 0x00, 0x41, 0, 0, 0x04, 0x16}),
       std::u16string(u"A\0\u0416", 3), 6},
      {"UTF-16 odd last byte", Bytes({0xFF, 0xFE, 0x41, 0x00, 0x42}), u"A", 3},
      {"UTF-8 mark", Bytes({0xEF, 0xBB, 0xBF, 0x41}), u"A", 1},
      {"UTF-8 mark, Cyrillic", "\xEF\xBB\xBF\xD0\x96x", u"\u0416x", 2},
      {"UTF-8 mark only", Bytes({0xEF, 0xBB, 0xBF}), u"", 0},
      {"UTF-32LE mark", Bytes({0xFF, 0xFE, 0, 0, 0x41, 0, 0, 0}), u"A", 4},
      {"UTF-32BE mark", Bytes({0, 0, 0xFE, 0xFF, 0, 0x01, 0xF6, 0x00}), u"\U0001F600", 4},
      {"UTF-32 truncated unit", Bytes({0xFF, 0xFE, 0, 0, 0x41, 0, 0}), u"", 3},
      {"empty", "", u"", 0},
      {"7-bit", "AB", u"AB", 2},
      {"one byte", "A", u"A", 1},
      {"UTF-8 without mark", "\xD0\x96\xD0\xB0", u"\u0416\u0430", 2},
      {"UTF-8 with controls, without mark", "\x1B\xD0\x96\x1A\x7F", u"\x1B\u0416\x1A\x7F", 4},
      {"UTF-16LE without mark", Bytes({0x41, 0, 0x42, 0}), u"AB", 2},
      {"UTF-16BE without mark", Bytes({0, 0x41, 0, 0x42, 0x04, 0x16}), u"AB\u0416", 3},
      {"8-bit without mark", "\xCF\xF0\xE8", u"\u041F\u0440\u0438", 3},  // "При" in cp1251
      // Even and below 100 bytes detection says UTF-16; without a zero byte it is 8-bit text.
      {"8-bit of even length", "\xCF\xF0\xE8\xE2", u"\u041F\u0440\u0438\u0432", 4},
  };
  for (const auto& C : Cases) {
    TStreamOf Stream(C.Data);
    std::u16string S = u"old";
    EXPECT_EQ(C.Count, LoadTextFromStream(Stream, S, kCyrillic)) << C.Name;
    EXPECT_EQ(C.Text, S) << C.Name;
    // Every row must leave the stream at its last byte.
    EXPECT_EQ(int64_t(C.Data.size()), Stream.GetPosition()) << C.Name;
  }
}

TEST(TextStreamReaders, MarkIsLookedForAtTheCurrentPosition) {
  const std::string Data = "hdr" + Bytes({0xFF, 0xFE, 0x41, 0x00});
  // Position 3 skips "hdr", so the mark right after it is found.
  TStreamOf Stream(Data, 3);
  std::u16string S;
  EXPECT_EQ(2, LoadTextFromStream(Stream, S, 0));
  EXPECT_EQ(u"A", S);
  TStreamOf Past(Data, 10);  // past the end: nothing to read
  // A position past the 7 bytes gives a count of 0 and an empty text.
  EXPECT_EQ(0, LoadTextFromStream(Past, S, 0));
  EXPECT_EQ(u"", S);
}

TEST(TextStreamReaders, CodePage65001TakesMarklessContentAsUtf8) {
  // Without looking at it: the 8-bit bytes become one "?" each.
  TStreamOf Stream("\xCF\xF0\xE8");
  std::u16string S;
  // Three bytes that are not valid UTF-8 give three '?' units, counted 3.
  EXPECT_EQ(3, LoadTextFromStream(Stream, S, 65001));
  EXPECT_EQ(u"???", S);
  TStreamOf Utf8("\xD0\x96");
  EXPECT_EQ(u"\u0416", LoadTextFromStream(Utf8, 65001));
}

TEST(TextStreamReaders, CharsetFormsConvertThroughTheNamedCharset) {
  TStreamOf Stream("\xCF\xF0\xE8");
  std::u16string S;
  // A charset name takes the place of the code page for markless content.
  EXPECT_EQ(3, LoadTextFromStream(Stream, S, std::string("windows-1251")));
  EXPECT_EQ(u"\u041F\u0440\u0438", S);
  TStreamOf Again("\xCF\xF0\xE8");
  EXPECT_EQ("\xD0\x9F\xD1\x80\xD0\xB8", LoadUtf8TextFromStream(Again, std::string("windows-1251")));
  TStreamOf Back(Bytes({0xFF, 0xFE, 0x1F, 0x04}));
  // With a mark, the text is converted to 8-bit through the charset, so U+041F comes out as 0xCF.
  EXPECT_EQ("\xCF", LoadAnsiTextFromStream(Back, std::string("windows-1251")));
}

// The UTF-8 mark row counts code points and the marked UTF-16 and UTF-32 rows count the bytes
// after the mark; markless rows count the bytes read. Markless 8-bit text, even of even length, is
// converted from the code page. A single byte is kept as it is.
TEST(TextStreamReaders, Utf8ReaderTableOfStreams) {
  struct Case {
    const char* Name;
    std::string Data, Text;
    int32_t Count;
  } Cases[] = {
      {"UTF-8 mark: bytes kept, code points counted", "\xEF\xBB\xBF\xD0\x96x", "\xD0\x96x", 2},
      {"UTF-16LE mark", Bytes({0xFF, 0xFE, 0x16, 0x04, 0x41, 0}), "\xD0\x96" "A", 4},
      {"UTF-16BE mark past a zero unit", Bytes({0xFE, 0xFF, 0, 0x41, 0, 0, 0, 0x42}),
       std::string("A\0B", 3), 6},
      {"UTF-32LE mark", Bytes({0xFF, 0xFE, 0, 0, 0x16, 0x04, 0, 0}), "\xD0\x96", 4},
      {"8-bit without mark", "\xCF\xF0\xE8", "\xD0\x9F\xD1\x80\xD0\xB8", 3},
      {"8-bit of even length", "\xCF\xF0", "\xD0\x9F\xD1\x80", 2},
      {"UTF-16LE without mark", Bytes({0x16, 0x04, 0x20, 0x00}), "\xD0\x96 ", 4},
      {"UTF-16BE without mark", Bytes({0x00, 0x41, 0x04, 0x16}), "A\xD0\x96", 4},
      {"UTF-8 without mark", "\xD0\x96", "\xD0\x96", 2},
      {"UTF-8 with controls, without mark", "\x01\xD0\x96\x1F", "\x01\xD0\x96\x1F", 4},
      {"7-bit", "ab", "ab", 2},
      {"one 8-bit byte: too short to detect", "\xCF", "\xCF", 1},
      {"empty", "", "", 0},
  };
  for (const auto& C : Cases) {
    TStreamOf Stream(C.Data);
    std::string S = "old";
    EXPECT_EQ(C.Count, LoadUtf8TextFromStream(Stream, S, kCyrillic)) << C.Name;
    EXPECT_EQ(C.Text, S) << C.Name;
  }
}

// Marked input is converted to 8-bit in the code page. Markless input is returned byte for byte,
// UTF-8 included.
TEST(TextStreamReaders, AnsiReaderTableOfStreams) {
  struct Case {
    const char* Name;
    std::string Data, Text;
    int32_t Count;
  } Cases[] = {
      {"UTF-16LE mark", Bytes({0xFF, 0xFE, 0x1F, 0x04, 0x41, 0}), "\xCF" "A", 4},
      {"UTF-16BE mark", Bytes({0xFE, 0xFF, 0x04, 0x1F}), "\xCF", 2},
      {"UTF-32BE mark", Bytes({0, 0, 0xFE, 0xFF, 0, 0, 0x04, 0x1F}), "\xCF", 4},
      {"UTF-8 mark: UTF-16 units counted", "\xEF\xBB\xBF\xD0\x9F" "A", "\xCF" "A", 2},
      {"UTF-8 mark only", "\xEF\xBB\xBF", "", 0},
      {"markless UTF-8 stays as it is", "\xD0\x9F", "\xD0\x9F", 2},
      {"markless 8-bit stays as it is", "\xCF\xF0\xE8", "\xCF\xF0\xE8", 3},
      {"empty", "", "", 0},
  };
  for (const auto& C : Cases) {
    TStreamOf Stream(C.Data);
    std::string S = "old";
    EXPECT_EQ(C.Count, LoadAnsiTextFromStream(Stream, S, kCyrillic)) << C.Name;
    EXPECT_EQ(C.Text, S) << C.Name;
  }
}

TEST(TextStreamReaders, AsUtf8KeepsTheWideReadersCount) {
  TStreamOf Stream(Bytes({0xFF, 0xFE, 0x16, 0x04, 0x41, 0}));
  std::string S;
  // The result is UTF-8, but the count is the UTF-16 reader's: 4 bytes after the mark.
  EXPECT_EQ(4, LoadTextFromStreamAsUtf8(Stream, S, 0));
  EXPECT_EQ("\xD0\x96" "A", S);
  TStreamOf Again(Bytes({0x41, 0, 0x42, 0}));
  EXPECT_EQ("AB", LoadTextFromStreamAsUtf8(Again, std::string("cp1251")));
}

TEST(TextStreamReaders, FailuresGiveMinusOneAndNoText) {
  TFailingStream Failing(10);
  std::u16string W = u"old";
  EXPECT_EQ(-1, LoadTextFromStream(Failing, W, 0));
  EXPECT_EQ(u"", W);
  std::string S = "old";
  EXPECT_EQ(-1, LoadUtf8TextFromStream(Failing, S, 0));
  EXPECT_EQ("", S);
  S = "old";
  EXPECT_EQ(-1, LoadAnsiTextFromStream(Failing, S, std::string("cp1251")));
  EXPECT_EQ("", S);

  // Data that stops before the stream's size is a read error, not a shorter text.
  for (const std::string& Data : {std::string(100, 'a'), Bytes({0xFF, 0xFE, 0x41, 0, 0x42, 0, 0x43, 0})}) {
    // Three separate streams, because each load moves its own stream's position.
    TShortStream Short1(Data, 3), Short2(Data, 3), Short3(Data, 3);
    W = u"old";
    EXPECT_EQ(-1, LoadTextFromStream(Short1, W, 0));
    EXPECT_EQ(u"", W);
    S = "old";
    EXPECT_EQ(-1, LoadUtf8TextFromStream(Short2, S, 0));
    EXPECT_EQ("", S);
    S = "old";
    EXPECT_EQ(-1, LoadAnsiTextFromStream(Short3, S, kCyrillic));
    EXPECT_EQ("", S);
  }

  THugeStream Huge;
  W = u"old";
  // The claimed 2 GiB is refused before any read, so the position stays at 0.
  EXPECT_EQ(-1, LoadTextFromStream(Huge, W, 0));
  EXPECT_EQ(u"", W);
  EXPECT_EQ(0, Huge.GetPosition());  // nothing of it was read

  testenv::TempDir Dir;
  EXPECT_EQ(-1, LoadTextFromFile(Dir / "missing.txt", W, 0));
  EXPECT_EQ(u"", W);
  EXPECT_EQ(-1, LoadUtf8TextFromFile(Dir / "missing.txt", S, std::string("cp1251")));
  EXPECT_EQ(-1, LoadAnsiTextFromFile(Dir / "missing.txt", S, 0));
  EXPECT_EQ(-1, LoadTextFromFileAsUtf8(Dir / "missing.txt", S, 0));
  EXPECT_EQ(u"", LoadTextFromFile(Dir / "missing.txt", 0));
}

TEST(TextStreamReaders, FileFormsReadTheWholeFile) {
  testenv::TempDir Dir;
  // An FE FF mark, then U+0416 and LF: 4 bytes after the mark.
  testenv::WriteFileBytes(Dir / "t.txt", Bytes({0xFE, 0xFF, 0x04, 0x16, 0, 0x0A}));
  std::u16string W;
  EXPECT_EQ(4, LoadTextFromFile(Dir / "t.txt", W, 0));
  EXPECT_EQ(u"\u0416\n", W);
  EXPECT_EQ("\xD0\x96\n", LoadUtf8TextFromFile(Dir / "t.txt", 0));
  // U+0416 becomes the single byte C6 in code page 1251.
  EXPECT_EQ("\xC6\n", LoadAnsiTextFromFile(Dir / "t.txt", kCyrillic));
  EXPECT_EQ("\xD0\x96\n", LoadTextFromFileAsUtf8(Dir / "t.txt", std::string("cp1251")));
  // Read-only files are read.
  ASSERT_EQ(0, ::chmod((Dir / "t.txt").c_str(), 0444));
  // The mark decides the encoding, so the charset name plays no part here.
  EXPECT_EQ(u"\u0416\n", LoadTextFromFile(Dir / "t.txt", std::string("koi8-u")));
}

// Reading a FIFO, a device, a folder or a kernel file: never a wait for a
// writer, never an empty success. A reader that did block on the FIFO is
// released after 10 s by a writer, so that the test fails instead of hanging.
TEST(TextFileRoutines, OnlyRegularFilesAreRead) {
  testenv::TempDir Dir;
  const std::string Fifo = Dir / "fifo";
  ASSERT_EQ(0, ::mkfifo(Fifo.c_str(), 0600));
  std::mutex Lock;
  std::condition_variable Wake;
  bool Done = false;
  // Waits until Done or 10 s have passed. On timeout it records a failure and opens the FIFO for
  // writing without blocking, which succeeds only while a reader is blocked in open and so
  // releases that reader. The lock is dropped during each 100 ms pause so the main thread can set
  // Done.
  std::thread Watchdog([&] {
    std::unique_lock<std::mutex> L(Lock);
    if (Wake.wait_for(L, std::chrono::seconds(10), [&] { return Done; })) return;
    ADD_FAILURE() << "a reader waits for a writer of the FIFO";
    for (int I = 0; I < 10 && !Done; ++I) {  // one writer per blocked open
      int Fd = ::open(Fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (Fd >= 0) ::close(Fd);
      L.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      L.lock();
    }
  });

  // A FIFO, two devices, a folder and a kernel file; none is a regular file.
  for (const std::string& Name : {Fifo, std::string("/dev/null"), std::string("/dev/zero"), Dir.Path(),
                                  std::string("/proc/self/status")}) {
    SCOPED_TRACE(Name);
    std::u16string W = u"old";
    EXPECT_EQ(-1, LoadTextFromFile(Name, W, 0));
    EXPECT_EQ(u"", W);
    std::string S = "old";
    EXPECT_EQ(-1, LoadUtf8TextFromFile(Name, S, 65001));
    EXPECT_EQ("", S);
    EXPECT_EQ(-1, LoadAnsiTextFromFile(Name, S, kCyrillic));
    EXPECT_EQ(-1, LoadTextFromFileAsUtf8(Name, S, std::string("cp1251")));
    // E starts as etUCS4 to show that a failed detection leaves it untouched.
    TEncodeType E = etUCS4;
    EXPECT_FALSE(DetectFileEncoding(Name, E));
    EXPECT_EQ(etUCS4, E);
  }
  {
    // Done is set under the lock so the watchdog's predicate sees it when woken.
    std::lock_guard<std::mutex> L(Lock);
    Done = true;
  }
  Wake.notify_all();
  Watchdog.join();

  // An empty regular file is read as the empty text it is.
  testenv::WriteFileBytes(Dir / "empty.txt", "");
  std::string S = "old";
  EXPECT_EQ(0, LoadUtf8TextFromFile(Dir / "empty.txt", S, 65001));
  EXPECT_EQ("", S);
  TEncodeType E = etUCS4;
  // Detection succeeds on an empty file and reports etUSASCII.
  EXPECT_TRUE(DetectFileEncoding(Dir / "empty.txt", E));
  EXPECT_EQ(etUSASCII, E);
}

TEST(TextStreamWriters, ExactBytes) {
  // An empty text writes nothing, not even a mark that was asked for. UTF-8 output turns a
  // surrogate pair into one 4-byte sequence.
  struct Case {
    const char* Name;
    std::u16string Text;
    bool AsUtf8, WriteBOM;
    std::string Want;
  } Cases[] = {
      {"UTF-16LE with mark", u"A", false, true, Bytes({0xFF, 0xFE, 0x41, 0x00})},
      {"UTF-16LE without mark", u"\u0416", false, false, Bytes({0x16, 0x04})},
      {"UTF-8 with mark", u"A", true, true, Bytes({0xEF, 0xBB, 0xBF, 0x41})},
      {"UTF-8 without mark", u"\u0416", true, false, "\xD0\x96"},
      {"UTF-8 surrogate pair", u"\U0001F600", true, false, "\xF0\x9F\x98\x80"},
      {"UTF-16LE keeps zero units", std::u16string(u"a\0b", 3), false, false,
       Bytes({0x61, 0, 0, 0, 0x62, 0})},
      {"empty: not even the mark", u"", true, true, ""},
      {"empty UTF-16", u"", false, true, ""},
  };
  for (const auto& C : Cases) {
    TStringStream Stream;
    WriteTextToStream(Stream, C.Text, C.AsUtf8, C.WriteBOM);
    EXPECT_EQ(C.Want, Stream.DataString()) << C.Name;
  }

  TStringStream Ptr;
  const char16_t Units[] = u"xyz";
  // Writes the first 2 units; the call with count 0 writes nothing, although it asks for a mark.
  WriteTextToStream(Ptr, Units, 2, false, false);
  WriteTextToStream(Ptr, Units, 0, false, true);
  EXPECT_EQ(Bytes({0x78, 0, 0x79, 0}), Ptr.DataString());

  TStringStream FromBytes;  // a byte string is taken in the system code page (UTF-8)
  WriteTextToStream(FromBytes, std::string("\xD0\x96"), false, true);
  EXPECT_EQ(Bytes({0xFF, 0xFE, 0x16, 0x04}), FromBytes.DataString());

  TStringStream Ansi;
  // The 8-bit byte goes out unchanged after the UTF-8 mark, and the empty text adds nothing.
  WriteAnsiTextToStream(Ansi, "\xCF", true);
  WriteAnsiTextToStream(Ansi, "", true);
  EXPECT_EQ(Bytes({0xEF, 0xBB, 0xBF, 0xCF}), Ansi.DataString());
}

TEST(TextStreamWriters, HelperWritesInItsEncoding) {
  TStringStream Stream;
  TStringStreamHelper Wide(Stream, false);
  Wide.WriteText(u"A", true);
  Wide.WriteText(u"", true);
  // A byte string written by the UTF-16 helper goes out as its own byte 'b', with no mark.
  Wide.WriteText(std::string("b"));
  TStringStreamHelper Utf8(Stream, true);
  Utf8.WriteText(u"\u0416", true);
  // In the UTF-8 helper the byte string does get a mark.
  Utf8.WriteText(std::string("c"));
  Utf8.WriteText(std::string());
  EXPECT_EQ(Bytes({0xFF, 0xFE, 0x41, 0x00, 'b', 0xEF, 0xBB, 0xBF, 0xD0, 0x96, 0xEF, 0xBB, 0xBF, 'c'}),
            Stream.DataString());
  // Origin 0 is the start, 1 the current position and 2 the end: 2, then 2 + 3 = 5, then 14 - 1 =
  // 13 in the 14-byte stream.
  EXPECT_EQ(2, Utf8.Seek(2, 0));
  EXPECT_EQ(5, Utf8.Seek(3, 1));
  EXPECT_EQ(13, Utf8.Seek(-1, 2));
}

TEST(TextFileRoutines, SaveTextToFile) {
  testenv::TempDir Dir;
  EXPECT_FALSE(SaveTextToFile("", u"x", true));
  EXPECT_FALSE(SaveAnsiTextToFile("", "x", true));

  testenv::WriteFileBytes(Dir / "a.txt", "old content that is longer");
  // True selects UTF-8 with a mark, and the longer old content is replaced entirely.
  EXPECT_TRUE(SaveTextToFile(Dir / "a.txt", u"\u0416", true));
  EXPECT_EQ("\xEF\xBB\xBF\xD0\x96", testenv::ReadFileBytes(Dir / "a.txt"));
  // False selects UTF-16LE with a mark; the byte string is taken as UTF-8.
  EXPECT_TRUE(SaveTextToFile(Dir / "b.txt", std::string("A"), false));
  EXPECT_EQ(Bytes({0xFF, 0xFE, 0x41, 0x00}), testenv::ReadFileBytes(Dir / "b.txt"));
  EXPECT_TRUE(SaveTextToFile(Dir / "c.txt", u"", true));  // an empty file
  EXPECT_EQ("", testenv::ReadFileBytes(Dir / "c.txt"));
  const char16_t Units[] = u"ab";
  // Only the first unit is saved, with the UTF-8 mark.
  EXPECT_TRUE(SaveTextToFile(Dir / "d.txt", Units, 1, true));
  EXPECT_EQ("\xEF\xBB\xBF" "a", testenv::ReadFileBytes(Dir / "d.txt"));

  // An empty text makes an empty file even with the flag set; with the flag clear the byte is
  // stored as it is.
  EXPECT_TRUE(SaveAnsiTextToFile(Dir / "e.txt", "", true));
  EXPECT_EQ("", testenv::ReadFileBytes(Dir / "e.txt"));
  EXPECT_TRUE(SaveAnsiTextToFile(Dir / "e.txt", "\xCF", false));
  EXPECT_EQ("\xCF", testenv::ReadFileBytes(Dir / "e.txt"));

  // A missing folder throws here, whereas an empty name returned false.
  EXPECT_THROW(SaveTextToFile(Dir / "no/such/dir.txt", u"x", true), EFCreateError);
  EXPECT_THROW(SaveAnsiTextToFile(Dir / "no/such/dir.txt", "x", true), EFCreateError);

  // Written texts read back as they were.
  const std::u16string Text = u"\u041F\u0440\u0438\u0432\u0456\u0442\r\n\U0001F600";
  // Saved texts load back unchanged in both encodings, whatever code page is given.
  for (bool AsUtf8 : {true, false}) {
    ASSERT_TRUE(SaveTextToFile(Dir / "r.txt", Text, AsUtf8));
    EXPECT_EQ(Text, LoadTextFromFile(Dir / "r.txt", 0));
  }
}

TEST(TextFileRoutines, SaveStreamToFileCopiesTheWholeStream) {
  testenv::TempDir Dir;
  TStreamOf Stream("whole stream", 6);
  // SaveStreamToFile reports an empty name and a missing folder with false rather than throwing.
  EXPECT_FALSE(SaveStreamToFile(Stream, ""));
  EXPECT_FALSE(SaveStreamToFile(Stream, Dir / "no/such/file"));
  // The copy starts from the beginning although the stream sits at 6, and ends with the position
  // at 12.
  EXPECT_TRUE(SaveStreamToFile(Stream, Dir / "s.bin"));
  EXPECT_EQ("whole stream", testenv::ReadFileBytes(Dir / "s.bin"));
  EXPECT_EQ(12, Stream.GetPosition());
  TStringStream Empty;
  TStringStreamHelper H(Empty, true);
  // An empty stream overwrites s.bin with an empty file.
  EXPECT_TRUE(H.SaveToFile(Dir / "s.bin"));
  EXPECT_EQ("", testenv::ReadFileBytes(Dir / "s.bin"));
}

TEST(TextFileRoutines, ReadNameValueFromFile) {
  testenv::TempDir Dir;
  // Lines end in CR LF, CR or LF. Names match without regard to case, and the first matching line
  // wins, so "host" gives "a=b", not "second". The value is everything after the first '='.
  testenv::WriteFileBytes(Dir / "n.cfg", "first=1\r\nnoequals\rHost=a=b\nhost=second\n=empty name\r\n");
  std::string Value = "old";
  EXPECT_TRUE(ReadNameValueFromFile(Dir / "n.cfg", "host", Value));
  EXPECT_EQ("a=b", Value);
  EXPECT_TRUE(ReadNameValueFromFile(Dir / "n.cfg", "FIRST", Value));
  EXPECT_EQ("1", Value);
  EXPECT_TRUE(ReadNameValueFromFile(Dir / "n.cfg", "", Value));
  EXPECT_EQ("empty name", Value);
  // A line without '=' has no name to match, and the failed lookup clears Value.
  EXPECT_FALSE(ReadNameValueFromFile(Dir / "n.cfg", "noequals", Value));
  EXPECT_EQ("", Value);
  // "hos" is only a prefix of "Host", so it finds nothing.
  EXPECT_FALSE(ReadNameValueFromFile(Dir / "n.cfg", "hos", Value));
  EXPECT_FALSE(ReadNameValueFromFile(Dir / "missing.cfg", "host", Value));
  EXPECT_FALSE(ReadNameValueFromFile(Dir.Path(), "host", Value));  // a folder is no file

  ASSERT_EQ(0, ::symlink((Dir / "n.cfg").c_str(), (Dir / "link.cfg").c_str()));
  // The lookup follows a symbolic link to its file.
  EXPECT_TRUE(ReadNameValueFromFile(Dir / "link.cfg", "Host", Value));
  EXPECT_EQ("a=b", Value);
}

// The peer corpus of Cyrillic texts in legacy charsets (no byte-order marks)
// loads as its UTF-8 references, by code page and by charset name.
TEST(TextFileRoutines, PeerCyrillicCorpus) {
  KROVEL_PEER_DATA_OR_SKIP(Dir, "charsets");
  std::istringstream Manifest(testenv::ReadFileBytes(Dir + "/manifest.csv"));
  std::string Line;
  std::getline(Manifest, Line);  // the header
  int Checked = 0;
  while (std::getline(Manifest, Line)) {
    std::vector<std::string> Fields;
    std::istringstream Row(Line);
    // Takes at most 7 fields: 0 the file, 3 the code page, 4 the charset name, 6 the reference
    // file.
    for (std::string F; Fields.size() < 7 && std::getline(Row, F, ',');) Fields.push_back(F);
    ASSERT_EQ(7u, Fields.size()) << Line;
    const std::string File = Dir + "/" + Fields[0];
    const std::string Reference = Fields[6];
    // Rows without a reference are skipped and are not counted.
    if (Reference.empty()) continue;
    const int32_t CodePage = std::stoi(Fields[3]);
    // Line ends are brought to LF on both sides before comparing.
    const std::string Ref = LineEndsToLF(testenv::ReadFileBytes(Dir + "/" + Reference));
    const std::string Raw = testenv::ReadFileBytes(File);

    std::string S;
    // For these markless files the UTF-8 loader's count is the raw byte count.
    EXPECT_EQ(int32_t(Raw.size()), LoadUtf8TextFromFile(File, S, CodePage)) << Fields[0];
    EXPECT_EQ(Ref, LineEndsToLF(S)) << Fields[0];
    std::u16string W;
    // The UTF-16 loader's count is the unit count of the decoded UTF-8 result.
    EXPECT_EQ(int32_t(DecodeUtf8(S).size()), LoadTextFromFile(File, W, Fields[4])) << Fields[0];
    EXPECT_EQ(Ref, LineEndsToLF(EncodeUtf8(W))) << Fields[0] << " as " << Fields[4];
    // The 8-bit loader returns the raw bytes unchanged.
    EXPECT_EQ(Raw, LoadAnsiTextFromFile(File, CodePage)) << Fields[0];
    ++Checked;
  }
  // The corpus must hold exactly 19 rows with a reference.
  EXPECT_EQ(19, Checked);
}
