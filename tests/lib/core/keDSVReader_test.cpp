/*
 * Exercises TDSVReader and its TSV and CSV forms. The reader splits text into rows at line ends
 * and into fields at one delimiter, either given or found on the first line, and reads a first
 * line starting with '#' as column names. TProbe reads the reader's FieldStarts and Text members,
 * so tests can count a row's fields and how much text the reader holds; ReadRows drains the reader
 * with Next and GetField. Utf16Bytes and Utf32Bytes build byte images of a text, so files and
 * streams in each encoding can be written. Tests go from delimiter detection and name lookup
 * through typed fields to reading files and streams piece by piece, where the rows must match
 * those read from memory.
 */
#include "keDSVReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "TestEnv.h"
#include "keConvEncodingConvert.h"
#include "keStringsTextFiles.h"

using testenv::MessageOf;
using testenv::TempDir;
using testenv::WriteFileBytes;

namespace {

using TRow = std::vector<std::u16string>;
using TRows = std::vector<TRow>;

// A reader that also tells the fields of the current row and what it holds.
template <class R = TDSVReader>
struct TProbe : R {
  // FieldStarts holds one entry more than the row has fields, so three starts mean two fields; it
  // is empty when there is no current row, as after the last Next.
  size_t RowFields() const { return this->FieldStarts.empty() ? 0 : this->FieldStarts.size() - 1; }
  // Capacity rather than size, so memory the reader keeps after its text shrinks still counts
  // against the bound checked in LargeTextsAreReadRowByRow.
  size_t Held() const { return this->Text.capacity(); }
};

// Every row that is left, each as its fields.
template <class R>
TRows ReadRows(TProbe<R>& Reader) {
  TRows Rows;
  // Fields are taken by index up to RowFields, so an empty line gives an empty row.
  while (Reader.Next()) {
    TRow Row;
    for (size_t I = 0; I < Reader.RowFields(); ++I) Row.push_back(Reader.GetField(static_cast<int32_t>(I)));
    Rows.push_back(Row);
  }
  return Rows;
}

// Each UTF-16 unit becomes two bytes, low byte first unless BigEndian; u'Ж' (0x0416) gives 16 04,
// or 04 16 big-endian.
std::string Utf16Bytes(const std::u16string& S, bool BigEndian) {
  std::string B;
  for (char16_t U : S) {
    const char Lo = static_cast<char>(U & 0xFF), Hi = static_cast<char>(U >> 8);
    B += BigEndian ? Hi : Lo;
    B += BigEndian ? Lo : Hi;
  }
  return B;
}

std::string Utf32Bytes(const std::u16string& S, bool BigEndian) {
  TUCS4String U;
  WideToUCS4(U, S);
  std::string B;
  // The I + 1 bound leaves out U's last element; each code point gives four bytes, e.g. U+1F600 as
  // 00 F6 01 00 little-endian.
  for (size_t I = 0; I + 1 < U.size(); ++I)
    for (int K = 0; K < 4; ++K) B += static_cast<char>(U[I] >> (8 * (BigEndian ? 3 - K : K)));
  return B;
}

}  // namespace

TEST(DSVReader, DetectsTheFirstDelimiterOfTheFirstLine) {
  struct Case {
    std::u16string Line;
    char16_t Delimiter;
  } Cases[] = {
      {u"a;b,c", u';'}, {u"\"a,b\"|c", u'|'}, {u"abc", 0},        {u"x\ty", u'\t'}, {u"a~b:c", u'~'},
      {u"a:b", u':'},   {u"abc\n1,2", 0},     {u"\"a;b\nc,d", u';'}, {u"", 0},
  };
  // Only the first line counts, and the first candidate met there wins: in "a~b:c" it is '~', the
  // quoted comma in "\"a,b\"|c" is passed over, but a quote left open on its line hides nothing,
  // so "\"a;b" still yields ';'. A line with no candidate gives 0.
  for (const auto& C : Cases) {
    TDSVReader R;
    R.DetectDelimiter(C.Line.c_str());
    EXPECT_EQ(C.Delimiter, R.Delimiter) << testenv::Hex(EncodeUtf8(C.Line));
    // Open without a delimiter detects it in the same way.
    R.Open(C.Line);
    EXPECT_EQ(C.Delimiter, R.Delimiter);
  }
  TDSVReader R;
  R.DetectDelimiter(nullptr);
  EXPECT_EQ(0, R.Delimiter);
  // TTSVReader and TCSVReader keep tab and comma whatever the text holds, but a delimiter passed
  // to Open overrides the CSV default.
  TTSVReader T;
  T.Open(u"a,b");
  EXPECT_EQ(u'\t', T.Delimiter);
  TCSVReader C;
  C.Open(u"a\tb");
  EXPECT_EQ(u',', C.Delimiter);
  C.Open(u"a\tb", u'\t');
  EXPECT_EQ(u'\t', C.Delimiter);
}

TEST(DSVReader, HeaderColumnsAndShortRows) {
  TProbe<> R;
  // The '#' line gives the names, so FieldCount is 2 before any row is read, and RowIndex starts
  // at -1.
  R.Open(u"#a\tb\n1\t2\n3", u'\t');
  EXPECT_TRUE(R.HasHeader);
  EXPECT_EQ(2, R.FieldCount());
  EXPECT_EQ(-1, R.RowIndex);
  EXPECT_EQ(u"", R.GetField(0));  // no row yet
  ASSERT_TRUE(R.Next());
  EXPECT_EQ(0, R.RowIndex);
  EXPECT_EQ(u"1", R.GetField(0));
  EXPECT_EQ(u"2", R.GetField("b"));
  EXPECT_EQ(2, R.GetFieldAsInteger(u"b"));
  ASSERT_TRUE(R.Next());
  EXPECT_EQ(u"3", R.GetField(u"a"));
  EXPECT_EQ(u"", R.GetField("b"));  // the row is short
  EXPECT_EQ(u"", R.GetField("nope"));
  EXPECT_TRUE(R.Eof());
  EXPECT_FALSE(R.Next());
  EXPECT_EQ(0u, R.RowFields());

  // Rewind goes back to before the first data row, so the header is not read again as a row.
  R.Rewind();
  EXPECT_EQ(-1, R.RowIndex);
  EXPECT_EQ((TRows{{u"1", u"2"}, {u"3"}}), ReadRows(R));
}

TEST(DSVReader, FindsColumnsByName) {
  TDSVReader R;
  // The quoted name keeps its comma; an empty name still takes a column, so there are six.
  R.Open(u"#id,\"Full, name\",x,,X,Ім'я\n", u',');
  ASSERT_EQ(6, R.FieldCount());
  EXPECT_EQ(u"Full, name", R.GetName(1));
  EXPECT_EQ(u"", R.GetName(3));
  EXPECT_EQ(u"Ім'я", R.GetName(5));
  EXPECT_EQ("List index (6) out of bounds", MessageOf<EListError>([&] { (void)R.GetName(6); }));

  int32_t I = 7;
  EXPECT_TRUE(R.FindName(u"FULL, NAME", I));
  EXPECT_EQ(1, I);
  EXPECT_EQ(4, R.IndexOfName("x"));  // a repeated name stands for its last column
  EXPECT_EQ(3, R.IndexOfName(""));
  // Narrow names are matched as UTF-8.
  EXPECT_EQ(5, R.IndexOfName("\xD0\x86\xD0\xBC'\xD1\x8F"));
  EXPECT_FALSE(R.FindName("y", I));
  EXPECT_EQ(-1, I);
  // Names are tried in list order: "y" misses, and "ID" matches column 0 before "x" is tried.
  EXPECT_TRUE(R.FindFirstName(std::vector<std::string>{"y", "ID", "x"}, I));
  EXPECT_EQ(0, I);
  EXPECT_EQ(-1, R.IndexOfFirstName(std::vector<std::u16string>{}));
  EXPECT_EQ(4, R.IndexOfFirstName(std::vector<std::u16string>{u"z", u"x"}));
  EXPECT_TRUE(R.HasName(u"Id"));
  EXPECT_FALSE(R.HasAnyName(std::vector<std::string>{"a", "b"}));

  // Without a header FieldCount is 0 until a row is read, and then it counts that row's fields.
  TDSVReader N;  // no header: no names
  N.Open(u"id,x\n1,2", u',');
  EXPECT_FALSE(N.HasHeader);
  EXPECT_EQ(0, N.FieldCount());
  EXPECT_EQ(u"", N.GetName(0));
  ASSERT_TRUE(N.Next());
  EXPECT_EQ(2, N.FieldCount());
  EXPECT_EQ(u"id", N.GetField(0));
}

TEST(DSVReader, RowsFieldsAndLineEnds) {
  struct Case {
    const char* Name;
    std::u16string Text;
    char16_t Delimiter;
    TRows Rows;
  } Cases[] = {
      {"trailing delimiter", u"a,b,\n", u',', {{u"a", u"b"}}},
      {"empty fields", u",,x", u',', {{u"", u"", u"x"}}},
      {"no delimiter", u"a,b\nc", 0, {{u"a,b"}, {u"c"}}},
      {"empty lines", u"a\n\nb\n", u',', {{u"a"}, {}, {u"b"}}},
      {"CR LF and LF CR", u"a\r\nb\n\rc\rd", u',', {{u"a"}, {u"b"}, {u"c"}, {u"d"}}},
      {"CR CR", u"a\r\rb", u',', {{u"a"}, {}, {u"b"}}},
      {"quoted delimiter", u"\"a,b\",c", u',', {{u"a,b", u"c"}}},
      {"quoted line break", u"\"x\ny\",z", u',', {{u"\"x"}, {u"y\"", u"z"}}},
      {"quotes", u"\"'x'\",'x',\"x,`y`", u',', {{u"'x'", u"x", u"\"x", u"y"}}},  // an open quote ends at once
      {"guillemets", u"«a»,»b»", u',', {{u"«a»", u"b"}}},
      {"zero ends the text", std::u16string(u"a\0b\nc", 5), u',', {{u"a"}}},
      {"empty", u"", u',', {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TProbe<> R;
    // Each text is read twice, from the string and then through its char16_t pointer, and both
    // must give the same rows; RowIndex ends on the last row, or -1 when there are none.
    R.Open(C.Text, C.Delimiter);
    EXPECT_EQ(C.Rows, ReadRows(R));
    EXPECT_EQ(static_cast<int32_t>(C.Rows.size()) - 1, R.RowIndex);
    R.Open(C.Text.c_str(), C.Delimiter);  // in place
    EXPECT_EQ(C.Rows, ReadRows(R));
  }
  TProbe<> R;
  // A trailing delimiter ends the row without adding an empty field, so "a,b," has two fields, and
  // index 2 or a negative index reads as empty.
  R.Open(u"a,b,", u',');
  ASSERT_TRUE(R.Next());
  EXPECT_EQ(2u, R.RowFields());
  EXPECT_EQ(u"", R.GetField(2));
  EXPECT_EQ(u"", R.GetField(-1));
}

TEST(DSVReader, PositionQueries) {
  TDSVReader R;
  EXPECT_TRUE(R.Eof());  // nothing open
  EXPECT_FALSE(R.Next());
  // Before the first Next the position is at "a", not at a line end; after it AtLineEnd holds, and
  // after the third Next reads "b", which has no line break, Eof and AtLineEnd both hold.
  R.Open(u"a\n\nb", u',');
  EXPECT_FALSE(R.AtLineEnd());
  ASSERT_TRUE(R.Next());
  EXPECT_TRUE(R.AtLineEnd());
  EXPECT_FALSE(R.Eof());
  ASSERT_TRUE(R.Next());
  ASSERT_TRUE(R.Next());
  EXPECT_TRUE(R.Eof());
  EXPECT_TRUE(R.AtLineEnd());
  // Clear also resets the delimiter, leaving the reader as if nothing were open.
  R.Clear();
  EXPECT_TRUE(R.Eof());
  EXPECT_EQ(0, R.Delimiter);
  EXPECT_FALSE(R.Next());
}

TEST(DSVReader, TypedFields) {
  TDSVReader R;
  // Traced by row: "1,5" gives 1.5; 2147483648 and -9000000000 give 0 from GetFieldAsInteger but
  // keep their value as Int64; an empty field is false; " 7" with its leading blank gives 0;
  // "TRUE" is true.
  R.Open(u"#b,i,f\nyes,+12,\"1,5\"\n0,2147483648,x\n,-9000000000,1e3\nTRUE, 7,INF", u',');
  struct Row {
    bool B;
    int32_t I;
    int64_t I64;
    long double F;
  } Want[] = {
      {true, 12, 12, 1.5L}, {false, 0, 2147483648LL, 0}, {false, 0, -9000000000LL, 1000}, {true, 0, 0, 0}};
  for (const auto& W : Want) {
    ASSERT_TRUE(R.Next());
    EXPECT_EQ(W.B, R.GetFieldAsBoolean("b"));
    EXPECT_EQ(W.I, R.GetFieldAsInteger("i"));
    EXPECT_EQ(W.I64, R.GetFieldAsInt64(u"i"));
    // A zero F marks rows whose float is not compared: "x" in row two, and INF, which is checked
    // with isinf after the loop.
    if (W.F != 0) {
      EXPECT_EQ(W.F, R.GetFieldAsFloat(2));
    }
  }
  EXPECT_TRUE(std::isinf(R.GetFieldAsFloat("f")));
  // An unknown name or an index past the row gives 0.
  EXPECT_EQ(0, R.GetFieldAsInteger("none"));
  EXPECT_EQ(0, R.GetFieldAsFloat(9));
}

// The same table written in every encoding the text-file readers tell apart,
// read from files and from streams by each reader.
TEST(DSVReader, FilesAndStreamsInEveryEncoding) {
  const std::u16string Latin =
      u"#id\tname\tnote\n1\t\"Smith, J\"\t\"a\tb\"\n2\tO'Neil\n\n3\t\t'q'\n4\t\"two\r\nlines\"\n";
  const std::u16string Czech = u"#id\tname\n1\tŽluťoučký kůň\n2\t\"Šíp, ř\"\n";
  const std::u16string Cyrillic = u"#№\tім'я\n1\tҐрунт\n2\t\"Київ\tЛьвів\"\n";
  const TRows LatinRows = {{u"1", u"Smith, J", u"a\tb"}, {u"2", u"O'Neil"}, {}, {u"3", u"", u"q"},
                           {u"4", u"\"two"}, {u"lines\""}};  // a line break ends the row, quoted or not
  const TRows CzechRows = {{u"1", u"Žluťoučký kůň"}, {u"2", u"Šíp, ř"}};
  const TRows CyrillicRows = {{u"1", u"Ґрунт"}, {u"2", u"Київ\tЛьвів"}};
  // Control characters in UTF-8 text leave it UTF-8.
  const std::u16string Controls = u"#№\tім'я\n1\tҐрунт\x1A\x7F\n2\t\x1B[1mКиїв\n";
  const TRows ControlRows = {{u"1", u"Ґрунт\x1A\x7F"}, {u"2", u"\x1B[1mКиїв"}};
  std::string Cp1250;
  WideToCodePage(Cp1250, Czech, 1250);
  struct Case {
    const char* Name;
    std::string Bytes;
    const TRows* Rows;
  } Cases[] = {
      {"ASCII", EncodeUtf8(Latin), &LatinRows},
      {"UTF-8", EncodeUtf8(Cyrillic), &CyrillicRows},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + EncodeUtf8(Cyrillic), &CyrillicRows},
      {"UTF-8 with control characters", EncodeUtf8(Controls), &ControlRows},
      {"UTF-16LE with mark", "\xFF\xFE" + Utf16Bytes(Cyrillic, false), &CyrillicRows},
      {"UTF-16BE with mark", "\xFE\xFF" + Utf16Bytes(Cyrillic, true), &CyrillicRows},
      {"UTF-16LE", Utf16Bytes(Latin, false), &LatinRows},
      {"UTF-32LE with mark", std::string("\xFF\xFE\0\0", 4) + Utf32Bytes(Cyrillic, false), &CyrillicRows},
      {"UTF-32BE with mark", std::string("\0\0\xFE\xFF", 4) + Utf32Bytes(Cyrillic, true), &CyrillicRows},
      {"Windows-1250", Cp1250, &CzechRows},
  };
  TempDir Dir;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string File = Dir / "t.tsv";
    WriteFileBytes(File, C.Bytes);
    // Whole is the file as decoded by the text-file readers; reading it from memory must give the
    // same rows as the reader's own file decoding.
    const std::u16string Whole = LoadTextFromFile(File, 0);

    TProbe<> D;
    D.LoadFromFile(File);
    EXPECT_EQ(u'\t', D.Delimiter);
    EXPECT_TRUE(D.HasHeader);
    EXPECT_EQ(*C.Rows, ReadRows(D));
    D.Rewind();
    EXPECT_EQ(*C.Rows, ReadRows(D));
    D.Rewind();
    ASSERT_TRUE(D.Next());
    // The field under the second column's name, looked up by UTF-16 and by UTF-8 name, must be the
    // first row's second field.
    EXPECT_EQ((*C.Rows)[0][1], D.GetField(D.GetName(1)));  // by name
    EXPECT_EQ((*C.Rows)[0][1], D.GetField(EncodeUtf8(D.GetName(1))));
    EXPECT_EQ(u"1", D.GetField(D.GetName(0)));
    TProbe<> M;  // the text readers' decoding, read from memory
    M.Open(Whole);
    EXPECT_EQ(*C.Rows, ReadRows(M));

    TProbe<TTSVReader> T;
    // Six bytes of prefix check that LoadFromStream starts at the stream's current position, so
    // the mark after the prefix is still found.
    TStringStream S("prefix" + C.Bytes);  // read from the stream's position
    S.SetPosition(6);
    T.LoadFromStream(S);
    EXPECT_EQ(*C.Rows, ReadRows(T));
    TProbe<TCSVReader> Csv;
    // TCSVReader given a tab must read the same rows and names as TDSVReader with a detected
    // delimiter.
    Csv.LoadFromFile(File, u'\t');
    EXPECT_EQ(*C.Rows, ReadRows(Csv));
    ASSERT_EQ(D.FieldCount(), Csv.FieldCount());
    for (int32_t I = 0; I < D.FieldCount(); ++I) EXPECT_EQ(D.GetName(I), Csv.GetName(I));
  }
  TProbe<TCSVReader> Csv;
  // CR LF line ends and a quoted comma, with the comma as the CSV default delimiter.
  TStringStream S("#a,b\r\n1,\"x,y\"\r\n");
  Csv.LoadFromStream(S);
  EXPECT_EQ((TRows{{u"1", u"x,y"}}), ReadRows(Csv));
}

// Rows that cross the pieces a file is read in, in encodings of 1 to 4 bytes
// a character, and a reader that holds only about a piece at a time.
TEST(DSVReader, LargeTextsAreReadRowByRow) {
  std::u16string Text = u"#n\tword\n";
  TRows Rows;
  // Words take two-, three- and four-byte UTF-8 characters, the last a surrogate pair in UTF-16,
  // and rows alternate LF and CR LF ends.
  for (int I = 0; I < 30000; ++I) {
    const std::u16string N = testenv::Widen(std::to_string(I));
    const std::u16string Word = I % 3 == 0 ? u"Ґа" : I % 3 == 1 ? u"€uro" : u"😀x";
    Text += N + u"\t" + Word + (I % 2 ? u"\r\n" : u"\n");
    Rows.push_back({N, Word});
  }
  std::u16string Long(100000, u'ж');  // one row longer than a piece
  Text += Long + u"\n";
  Rows.push_back({Long});
  // UTF-8 without a mark, UTF-16BE and UTF-32LE with marks, giving 1 to 4 bytes a character.
  for (const std::string& Bytes : {EncodeUtf8(Text), "\xFE\xFF" + Utf16Bytes(Text, true),
                                   std::string("\xFF\xFE\0\0", 4) + Utf32Bytes(Text, false)}) {
    TStringStream S(Bytes);
    TProbe<> R;
    R.LoadFromStream(S);
    size_t MostHeld = 0;
    TRows Got;
    while (R.Next()) {
      MostHeld = std::max(MostHeld, R.Held());
      Got.push_back(R.RowFields() == 2 ? TRow{R.GetField(0), R.GetField(1)} : TRow{R.GetField(0)});
    }
    EXPECT_TRUE(Got == Rows);
    // At every row the held capacity must stay under 4 * 65536 + 2 * 100000 = 462144 units.
    EXPECT_LT(MostHeld, 4 * 65536 + 2 * Long.size());
    R.Rewind();  // its start was let go: the text is read again
    ASSERT_TRUE(R.Next());
    EXPECT_EQ(u"0", R.GetField("n"));
    EXPECT_EQ(u"Ґа", R.GetField("word"));
  }
}

// Files and streams are decoded a piece at a time (PieceSize). With pieces
// of a few bytes, and the text shifted a byte at a time, every row, quoted
// section, line end pair and character of each length meets a piece's end at
// each of its bytes in turn, in every encoding, and the rows, the names and
// the rows read again after a rewind are those read from memory.
TEST(DSVReader, RowsAcrossEveryPieceEnd) {
  // PieceSize is static and shared by every reader, so TPieces restores it when the test ends,
  // even when a failed ASSERT returns early.
  struct TPieces {
    const int32_t Saved = TDSVReader::PieceSize;
    ~TPieces() { TDSVReader::PieceSize = Saved; }
  } Restore;
  // The rows hold doubled quotes inside quotes, a surrogate pair, CR LF, LF CR and lone CR ends,
  // an empty quoted field, and a quoted tab that opens a line.
  const std::u16string Rows =
      u"1\t\"Ґа, \"\"€\"\"\"\t\U0001F600\r\n\n\r2\t\t\"\"\n3\tжжжжжжжжж\t\r"
      u"\"\t\"\n\r4\n";
  for (size_t Shift = 0; Shift <= 24; ++Shift) {
    // Padding the header by 0 to 24 units moves every later byte through each offset of a piece of
    // up to 16 bytes.
    const std::u16string Text = u"#" + std::u16string(Shift, u'h') + u"\t\"n\tm\"\tж\r\n" + Rows;
    TProbe<> M;
    M.Open(Text, u'\t');
    // Reading from memory gives the rows that every encoding and piece size must reproduce.
    const TRows Want = ReadRows(M);
    ASSERT_EQ((TRows{{u"1", u"Ґа, \"€\"", u"\U0001F600"}, {}, {u"2", u"", u""},
                     {u"3", u"жжжжжжжжж"}, {u"\t"}, {u"4"}}),
              Want);
    const std::string Encoded[] = {EncodeUtf8(Text), "\xEF\xBB\xBF" + EncodeUtf8(Text), Utf16Bytes(Text, false),
                                   "\xFE\xFF" + Utf16Bytes(Text, true),
                                   std::string("\xFF\xFE\0\0", 4) + Utf32Bytes(Text, false)};
    for (const std::string& Bytes : Encoded)
      for (int32_t Piece = 4; Piece <= 16; Piece += 4) {
        SCOPED_TRACE(testing::Message() << "shift " << Shift << ", piece " << Piece << ", " << Bytes.size() << " bytes");
        TDSVReader::PieceSize = Piece;
        TStringStream S(Bytes);
        TProbe<> R;
        R.LoadFromStream(S);
        ASSERT_EQ(u'\t', R.Delimiter);
        // The names are compared too, as the header line is itself cut by pieces.
        ASSERT_EQ(M.ColumnNames.Text(), R.ColumnNames.Text());
        ASSERT_EQ(Want, ReadRows(R));
        R.Rewind();
        ASSERT_EQ(Want, ReadRows(R));
      }
  }
}

TEST(DSVReader, UnreadableInputGivesNoRows) {
  TempDir Dir;
  TDSVReader R;
  // A missing file and a directory both leave the reader with no delimiter, no header and no rows.
  for (const std::string& Name : {Dir / "missing.tsv", Dir.Path()}) {
    R.LoadFromFile(Name);
    EXPECT_EQ(0, R.Delimiter);
    EXPECT_FALSE(R.HasHeader);
    EXPECT_FALSE(R.Next());
  }
  ASSERT_EQ(0, ::mkfifo((Dir / "fifo").c_str(), 0600));
  R.LoadFromFile(Dir / "fifo", u'\t');  // not opened, so never waited on
  EXPECT_FALSE(R.Next());

  // Read throws EReadError; with a size of 100 the reader has bytes to ask for, and the error must
  // end in no rows rather than leave LoadFromStream.
  struct TFailingStream : TMemoryStream {
    int64_t Read(void*, int64_t) override { throw EReadError("Stream read error"); }
  } Failing;
  Failing.SetSize(100);
  R.LoadFromStream(Failing);
  EXPECT_FALSE(R.Next());
}
