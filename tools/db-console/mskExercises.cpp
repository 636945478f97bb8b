#include "mskExercises.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include "Classes.h"
#include "FileReplace.h"
#include "Unicode.h"
#include "keConvEncodingConvert.h"
#include "keFileUtils.h"
#include "keStringsTextFiles.h"
#include "mskDB.h"
#include "mskFiles.h"
#include "vekDocWalk.h"
#include "vekExerciseDoc.h"
#include "vekExerciseImport.h"

namespace {

// Hands every file of Dir (and below it when Recursive) to Import with its
// full name and its name alone. (The text readers open regular files only, so
// a pipe or a device among them is a file that cannot be read.)
void ForEachFile(const std::string& Dir, bool Recursive,
                 const std::function<void(const std::string&, const std::string&)>& Import) {
  ScanDirectory(Dir, "*", Recursive, false, false,
                [&](const std::string& FullName, const TRawbyteSearchRec& Rec) {
                  if ((Rec.Attr & faDirectory) == 0) Import(FullName, Rec.Name);
                  return true;
                });
}

// One export: the statement, the key column, the columns of the name parts,
// the caption column ("" for none) and the content column.
struct TExportLayout {
  std::string_view Select;
  std::string_view KeyColumn;
  std::vector<std::string_view> PartColumns;
  std::string_view CaptionColumn;
  std::string_view ContentColumn;
};

// Each row streams from the server into its file, which replaces an older
// one in one step; a link in a file's place is refused, and so is a file
// that the user may not write.
void ExportRows(const std::string& Dir, const TExportLayout& Layout) {
  auto Q = NewReadOnlyQuery(true);
  Q->SQL.SetText(Layout.Select);
  CreateFieldsFromDefs(*Q);
  Q->Open();
  const std::string Folder = WithTrailingSlash(Dir);
  const std::size_t MaxName = MaxFileNameBytes(Folder);
  TReplaceFolder Saves(Folder);
  std::vector<std::string> Parts(Layout.PartColumns.size());
  for (; !Q->Eof(); Q->Next()) {
    for (std::size_t I = 0; I < Parts.size(); ++I) Parts[I] = FieldText(*Q, Layout.PartColumns[I]);
    const std::string Caption = Layout.CaptionColumn.empty() ? "" : FieldText(*Q, Layout.CaptionColumn);
    const int64_t Id = Q->FindField(Layout.KeyColumn) ? Q->FieldByName(Layout.KeyColumn).AsLargeInt() : 0;
    const std::string Name = ExportFileName(Id, Parts, Caption, MaxName);
    const std::string Content = FieldText(*Q, Layout.ContentColumn);
    TFileReplacer Out(Folder + Name, {.RefuseLink = true, .RefuseReadOnly = true}, &Saves);
    if (!Content.empty()) {
      Out.Write("\xEF\xBB\xBF");
      Out.Write(Content);
    }
    Out.Commit();
  }
}

// Whether a character is one that a text read from UTF-16 without a
// byte-order mark may be taken to hold: tabs and line breaks, the letters and
// signs of the Latin, Greek and Cyrillic alphabets, punctuation and the
// common symbols. 8-bit or UTF-8 text read as UTF-16 is none of them (its
// pairs of bytes make CJK characters, surrogates, private use).
bool IsLikelyTextCharacter(char16_t C) {
  return C == u'\t' || C == u'\n' || C == u'\r' || (C >= 0x20 && C < 0x7F) || (C >= 0xA0 && C < 0x530) ||
         (C >= 0x2000 && C < 0x2C00);
}

// Whether Text, read from Bytes, is what zero bytes in a file without a
// byte-order mark make of other text: such a file is read as UTF-16 (the
// content detection takes zero bytes for its halves of characters), which
// it is only where every character so read is a likely one.
bool HoldsStrayZeroBytes(std::string_view Bytes, const std::string& Text) {
  if (Bytes.find('\0') == std::string_view::npos) return false;
  using namespace std::string_view_literals;
  for (std::string_view Mark : {"\xEF\xBB\xBF"sv, "\xFF\xFE"sv, "\xFE\xFF"sv, "\0\0\xFE\xFF"sv})
    if (Bytes.substr(0, Mark.size()) == Mark) return false;
  const std::u16string Read = UTF8ToUTF16(Text);
  return !std::all_of(Read.begin(), Read.end(), IsLikelyTextCharacter);
}

// Whether Bytes, a file without a byte-order mark, are UTF-8 but for some
// bytes that are not: read as 8-bit text its UTF-8 characters would turn
// into two or three others each, read as UTF-8 the other bytes would be
// lost. It is so where its UTF-8 characters are more than ten times the
// places where bytes from 80 hex on form none (a character cut short counts
// once): pairs of 8-bit letters form a UTF-8 character by chance often
// enough (Windows-1250 "ÓŁ" is D3 A3, "ÚŽ" DA 8E) that a short text with two
// of them beside one other letter is 8-bit text, while many characters that
// are whole are not likely by chance. Below that the text is read as 8-bit
// text, as any text that is not UTF-8.
bool HoldsBrokenUtf8(std::string_view Bytes) {
  using namespace std::string_view_literals;
  for (std::string_view Mark : {"\xEF\xBB\xBF"sv, "\xFF\xFE"sv, "\xFE\xFF"sv})
    if (Bytes.substr(0, Mark.size()) == Mark) return false;
  // Zero bytes make it UTF-16, or a text that holds a zero character.
  if (Bytes.find('\0') != std::string_view::npos || IsUTF8TextAnsi(Bytes)) return false;
  int64_t Sequences, Broken;
  CountUTF8Sequences(Bytes, Sequences, Broken);
  return Sequences > 10 * Broken;
}

enum TTemplateRead { trRead, trUnreadable, trZero, trBrokenUtf8 };

// Reads a template file as LoadUtf8TextFromFile does. A template holds no
// zero character: a file whose text would hold one (or whose zero bytes
// would make it read as other characters) gives trZero; a file that can be
// read right neither as UTF-8 nor as 8-bit text gives trBrokenUtf8.
TTemplateRead ReadTemplateFile(const std::string& FileName, std::string& Text) {
  Text.clear();
  std::string Bytes;
  if (!ReadImportFileBytes(FileName, Bytes)) return trUnreadable;
  if (HoldsBrokenUtf8(Bytes)) return trBrokenUtf8;
  TStringStream Stream(Bytes);
  if (LoadUtf8TextFromStream(Stream, Text, 0) < 0) return trUnreadable;
  return Text.find('\0') != std::string::npos || HoldsStrayZeroBytes(Bytes, Text) ? trZero : trRead;
}

// What a message adds for a template file that is not read.
std::string_view TemplateReadFailure(TTemplateRead Read) {
  switch (Read) {
    case trZero:
      return " - it holds a zero character";
    case trBrokenUtf8:
      return " - it holds UTF-8 characters and bytes that are not UTF-8";
    default:
      return "";
  }
}

}  // namespace

void ImportExercises(const std::string& Dir, bool Clear, bool Recursive) {
  if (Clear) ClearTable("truncate table `Exercise`", "Exercise");
  ForEachFile(Dir, Recursive, [](const std::string& FullName, const std::string& Name) {
    std::u16string Text;
    if (LoadExerciseFileText(FullName, Text, 0) < 0) {
      WriteMessage("ERROR when reading exercise file " + InQuotes(FullName));
      return;
    }
    if (Text.empty()) return;
    TVekExerciseHeader H;
    if (!ScanExerciseHeaderText(Text, H)) {
      WriteMessage("ERROR in source file " + InQuotes(Name) + " - root tag <exercise> not found");
      return;
    }
    // Read as far as it goes, a document cut short would be stored as if whole.
    if (!H.LeftOpen.empty()) {
      WriteMessage("ERROR in source file " + InQuotes(Name) + " - the document is cut short (left open: " +
                   DocTagsText(H.LeftOpen) + ")");
      return;
    }
    const int64_t Rows = ExecParams(SInsertExercise, ExerciseRowParams(H, UTF16ToUTF8(Text)));
    if (Rows != 1)
      WriteMessage("ERROR when inserting exercise " + InQuotes(Name) + " - " + LastDBError());
  });
}

void ExportExercises(const std::string& Dir) {
  ExportRows(Dir, {"select * from `Exercise`", "idExercise",
                   {"SubUnitTypes", "WeaponTypes", "TimesOfDay"}, "Caption", "XML"});
}

void ImportTemplates(const std::string& Dir, bool Clear, bool Recursive) {
  if (Clear) ClearTable("truncate table `Template`", "Template");
  ForEachFile(Dir, Recursive, [](const std::string& FullName, const std::string& Name) {
    std::string Text;
    const TTemplateRead Read = ReadTemplateFile(FullName, Text);
    if (Read != trRead) {
      WriteMessage("ERROR when reading template file " + InQuotes(FullName) + std::string(TemplateReadFailure(Read)));
      return;
    }
    if (Text.empty()) return;
    const int64_t Rows = ExecParams(
        "insert into `Template` (SubUnitTypeIdents, WeaponIdents, `Value`) values (\"*\", \"*\", :Value)",
        {{"Value", Text}});
    if (Rows != 1)
      WriteMessage("ERROR when inserting template " + InQuotes(Name) + " - " + LastDBError());
  });
}

void ExportTemplates(const std::string& Dir) {
  ExportRows(Dir, {"select * from `Template`", "idTemplate", {"SubUnitTypeIdents", "WeaponIdents"},
                   "", "Value"});
}
