/*
 * Keeps an INI file in memory as its lines, each with its raw text, kind, trimmed name and value,
 * so that a save writes untouched lines back as read, along with any byte-order mark. LoadFromFile
 * splits the bytes on CR, LF or CRLF, and ParseLine classifies each line. Lookups go through
 * FindSection, SectionEnd and ForEachKey, which treat repeated sections of one name as a single
 * section and compare names case-insensitively with SameName. Writers check their input, edit
 * FLines and call Changed. TIniFile's Changed also saves at once through ReplaceFile, while
 * TMemIniFile's only sets FModified.
 */
#include "IniFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "FileReplace.h"
#include "StrConv.h"

namespace {

// Every control byte and the space count as blank, so tabs and a stray CR are trimmed. Bytes above
// 127 never are, because of the unsigned cast.
bool IsBlank(char C) { return static_cast<unsigned char>(C) <= ' '; }

std::string_view Trimmed(std::string_view S) {
  size_t B = 0, E = S.size();
  while (B < E && IsBlank(S[B])) ++B;
  while (E > B && IsBlank(S[E - 1])) --E;
  return S.substr(B, E - B);
}

// The next code point of S from I (I moves past it); a byte that starts no
// well-formed sequence is taken alone, as its own value plus 0x110000 so that
// it equals only itself.
uint32_t NextCodePoint(std::string_view S, size_t& I) {
  const auto B = static_cast<unsigned char>(S[I]);
  // N is the number of continuation bytes the lead byte announces. The ranges 80 to C1 and F5 to
  // FF lead no sequence and give -1.
  const int N = B < 0x80                 ? 0
                : B >= 0xC2 && B <= 0xDF ? 1
                : B >= 0xE0 && B <= 0xEF ? 2
                : B >= 0xF0 && B <= 0xF4 ? 3
                                         : -1;
  if (N == 0) {
    ++I;
    return B;
  }
  // 0x3F >> N keeps the lead byte's payload bits: for E2 (N = 2) the mask is 0x0F, which leaves 2.
  uint32_t C = N > 0 ? B & (0x3Fu >> N) : 0;
  // All N continuation bytes must lie inside S.
  bool Ok = N > 0 && I + static_cast<size_t>(N) < S.size();
  for (int K = 1; Ok && K <= N; ++K) {
    const auto T = static_cast<unsigned char>(S[I + static_cast<size_t>(K)]);
    Ok = (T & 0xC0) == 0x80;
    C = (C << 6) | (T & 0x3Fu);
  }
  if (!Ok) {
    ++I;
    // 0x110000 is past every code point, so a stray byte such as 0xFF becomes 0x1100FF. That value
    // matches only the same stray byte in the other name, and FoldCase leaves it as it is.
    return 0x110000u + B;
  }
  I += static_cast<size_t>(N) + 1;
  return C;
}

// The lower-case form of the ASCII, Latin-1 and Cyrillic capitals.
uint32_t FoldCase(uint32_t C) {
  if (C >= 'A' && C <= 'Z') return C + 32;
  if (C < 0xC0) return C;
  // Latin-1 capitals C0 to DE map to E0 to FE, except D7, the multiplication sign.
  if (C <= 0xDE && C != 0xD7) return C + 32;
  // 400 to 40F fold to 450 to 45F, and 410 to 42F fold to 430 to 44F.
  if (C >= 0x400 && C <= 0x40F) return C + 0x50;
  if (C >= 0x410 && C <= 0x42F) return C + 0x20;
  // In these Cyrillic ranges a capital sits at an even code point with its small letter right
  // after it, so 0x460 folds to 0x461.
  if (((C >= 0x460 && C <= 0x481) || (C >= 0x48A && C <= 0x4BF) || (C >= 0x4D0 && C <= 0x4FF)) && C % 2 == 0)
    return C + 1;
  return C;
}

// A and B are equal ignoring letter case.
bool SameName(std::string_view A, std::string_view B) {
  size_t I = 0, J = 0;
  while (I < A.size() && J < B.size())
    if (FoldCase(NextCodePoint(A, I)) != FoldCase(NextCodePoint(B, J))) return false;
  // Both names must be used up together, so "ab" against "abc" is false.
  return I == A.size() && J == B.size();
}

bool HasLineBreak(std::string_view S) { return S.find_first_of("\r\n") != std::string_view::npos; }

// The file's bytes; false when it does not exist. Other failures raise.
bool ReadWholeFile(const std::string& FileName, std::string& Bytes) {
  // O_NONBLOCK keeps the open from waiting on a FIFO, which the S_ISREG check then refuses. A
  // missing file returns false, so a new INI starts empty.
  const int Fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (Fd < 0) {
    if (errno == ENOENT) return false;
    RaiseFileIOError("open", FileName, errno);
  }
  // Closes the descriptor on every raise below as well as on return.
  struct TCloser {
    int Fd;
    ~TCloser() { ::close(Fd); }
  } Closer{Fd};
  struct stat St;
  if (::fstat(Fd, &St) != 0) RaiseFileIOError("read", FileName, errno);
  // A folder fails with EISDIR, and any other non-regular file fails with EINVAL.
  if (S_ISDIR(St.st_mode)) RaiseFileIOError("read", FileName, EISDIR);
  if (!S_ISREG(St.st_mode)) RaiseFileIOError("read", FileName, EINVAL);
  Bytes.clear();
  char Buf[65536];
  for (;;) {
    const ssize_t N = ::read(Fd, Buf, sizeof Buf);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) RaiseFileIOError("read", FileName, errno);
    if (N == 0) break;
    Bytes.append(Buf, static_cast<size_t>(N));
  }
  return true;
}

void CheckSection(std::string_view Section) {
  // A line break would split the header into several lines once the Raw texts are joined on save.
  if (HasLineBreak(Section))
    throw EArgumentException(Format("INI section name \"%s\" holds a line break", Section));
}

void CheckKey(std::string_view Section, std::string_view Ident, std::string_view Value) {
  CheckSection(Section);
  const std::string_view Name = Trimmed(Ident);
  // The key must read back as the same key: its trimmed name must be non-empty and free of '=',
  // since the first '=' ends a name. It also must not start with '[', ';' or '#', which ParseLine
  // could take for a section or comment.
  if (Name.empty() || HasLineBreak(Ident) || Name.find('=') != std::string_view::npos || Name[0] == '[' ||
      Name[0] == ';' || Name[0] == '#')
    throw EArgumentException(Format("\"%s\" is not a valid INI key name", Ident));
  if (HasLineBreak(Value)) throw EArgumentException(Format("INI value of \"%s\" holds a line break", Ident));
}

}  // namespace

// Loads at once: a missing file gives no lines, and any other read failure raises from here.
TMemIniFile::TMemIniFile(const std::string& AFileName) : FFileName(AFileName) { LoadFromFile(); }

// The first matching rule wins: blank, comment, a bracketed section (at least "[]"), or a key with
// a non-empty name before the first '='. For example, "a = b = c" gives name "a" and value "b =
// c". Anything else keeps the kind TLine starts with.
TMemIniFile::TLine TMemIniFile::ParseLine(std::string Raw) {
  TLine L;
  const std::string_view T = Trimmed(Raw);
  if (T.empty()) {
    L.Kind = TLineKind::Blank;
  } else if (T[0] == ';' || T[0] == '#') {
    L.Kind = TLineKind::Comment;
  } else if (T[0] == '[' && T.size() >= 2 && T.back() == ']') {
    L.Kind = TLineKind::Section;
    L.Name = Trimmed(T.substr(1, T.size() - 2));
  } else if (const size_t Eq = T.find('='); Eq != std::string_view::npos && !Trimmed(T.substr(0, Eq)).empty()) {
    L.Kind = TLineKind::Key;
    L.Name = Trimmed(T.substr(0, Eq));
    L.Value = Trimmed(T.substr(Eq + 1));
  }
  // Raw keeps the untrimmed text, so a save writes the line exactly as it was read.
  L.Raw = std::move(Raw);
  return L;
}

void TMemIniFile::LoadFromFile() {
  std::vector<TLine> Lines;
  std::string LineBreak = "\n";
  bool HasBOM = false;
  std::string Bytes;
  if (!FFileName.empty() && ReadWholeFile(FFileName, Bytes)) {
    size_t I = 0;
    // The mark is kept out of the first line and remembered so UpdateFile can write it again.
    if (Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
      HasBOM = true;
      I = 3;
    }
    bool FirstBreak = true;
    while (I < Bytes.size()) {
      // CR, LF and CRLF each end a line, so a lone CR counts too. A final break adds no empty
      // line.
      const size_t E = Bytes.find_first_of("\r\n", I);
      if (E == std::string::npos) {
        Lines.push_back(ParseLine(Bytes.substr(I)));
        break;
      }
      Lines.push_back(ParseLine(Bytes.substr(I, E - I)));
      const bool CrLf = Bytes[E] == '\r' && E + 1 < Bytes.size() && Bytes[E + 1] == '\n';
      // Only the first break decides the form every line gets on save, and a file with no break
      // saves with LF.
      if (FirstBreak) LineBreak = CrLf ? "\r\n" : "\n";
      FirstBreak = false;
      I = E + (CrLf ? 2 : 1);
    }
  }
  // The fields change only after the read succeeded, so a failed load leaves the earlier contents
  // in place.
  FLines = std::move(Lines);
  FLineBreak = std::move(LineBreak);
  FHasBOM = HasBOM;
  FModified = false;
}

int32_t TMemIniFile::FirstDamagedLine() const {
  for (size_t I = 0; I < FLines.size(); ++I)
    if (FLines[I].Kind == TLineKind::Other || FLines[I].Raw.find('\0') != std::string::npos)
      return static_cast<int32_t>(I + 1);
  return 0;
}

int32_t TMemIniFile::FindSection(std::string_view Section, size_t From) const {
  const std::string_view Name = Trimmed(Section);
  // From lets a search resume past one section to find later headers of the same name.
  for (size_t I = From; I < FLines.size(); ++I)
    if (FLines[I].Kind == TLineKind::Section && SameName(FLines[I].Name, Name)) return static_cast<int32_t>(I);
  return -1;
}

size_t TMemIniFile::SectionEnd(size_t Header) const {
  size_t I = Header + 1;
  while (I < FLines.size() && FLines[I].Kind != TLineKind::Section) ++I;
  // The end is the index of the next header, or the line count for the last section.
  return I;
}

template <class F>
void TMemIniFile::ForEachKey(std::string_view Section, F&& Fn) const {
  // Visits the keys of every section of the name in file order, so two [A] headers act as one
  // section.
  for (int32_t H = FindSection(Section); H >= 0; H = FindSection(Section, SectionEnd(H))) {
    const size_t End = SectionEnd(static_cast<size_t>(H));
    for (size_t I = static_cast<size_t>(H) + 1; I < End; ++I)
      if (FLines[I].Kind == TLineKind::Key) Fn(I);
  }
}

int32_t TMemIniFile::FindKey(std::string_view Section, std::string_view Ident) const {
  const std::string_view Name = Trimmed(Ident);
  int32_t Found = -1;
  ForEachKey(Section, [&](size_t I) {
    // Only the first match counts, so a repeated key reads as its first occurrence.
    if (Found < 0 && SameName(FLines[I].Name, Name)) Found = static_cast<int32_t>(I);
  });
  return Found;
}

std::string TMemIniFile::ReadString(std::string_view Section, std::string_view Ident,
                                    std::string_view Default) const {
  const int32_t I = FindKey(Section, Ident);
  // Value was trimmed by ParseLine, so "k =  v " reads as "v".
  return I < 0 ? std::string(Default) : FLines[static_cast<size_t>(I)].Value;
}

void TMemIniFile::WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) {
  // The checks run before any change, so a bad name or value leaves the lines untouched.
  CheckKey(Section, Ident, Value);
  const std::string_view NewValue = Trimmed(Value);
  if (const int32_t K = FindKey(Section, Ident); K >= 0) {
    TLine& L = FLines[static_cast<size_t>(K)];
    // An equal value returns without Changed, so TIniFile does not rewrite the file.
    if (L.Value == NewValue) return;
    // The line is rebuilt from the stored name, so "Key = a" becomes "Key=b": the spacing is lost
    // and the name keeps the file's letter case.
    L = ParseLine(L.Name + "=" + std::string(NewValue));
  } else if (const int32_t H = FindSection(Section); H >= 0) {
    // After the section's last line that is not blank, so that the blank
    // lines before the next section stay there.
    size_t At = SectionEnd(static_cast<size_t>(H));
    while (At > static_cast<size_t>(H) + 1 && FLines[At - 1].Kind == TLineKind::Blank) --At;
    // Goes into the first section of the name. For example, with the header at 2, a key at 3, a
    // blank line at 4 and the next header at 5, SectionEnd gives 5, the blank line moves it back
    // to 4, and the key is inserted at 4.
    FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(At),
                  ParseLine(std::string(Trimmed(Ident)) + "=" + std::string(NewValue)));
  } else {
    // A blank line separates the new section from the lines before it, unless the last line is
    // already blank.
    if (!FLines.empty() && FLines.back().Kind != TLineKind::Blank) FLines.push_back(ParseLine(""));
    FLines.push_back(ParseLine("[" + std::string(Trimmed(Section)) + "]"));
    FLines.push_back(ParseLine(std::string(Trimmed(Ident)) + "=" + std::string(NewValue)));
  }
  Changed();
}

int32_t TMemIniFile::ReadInteger(std::string_view Section, std::string_view Ident, int32_t Default) const {
  int32_t V;
  const int32_t K = FindKey(Section, Ident);
  // A value that TryStrToInt rejects gives Default, just like a missing key.
  return K >= 0 && TryStrToInt(FLines[static_cast<size_t>(K)].Value, V) ? V : Default;
}

void TMemIniFile::WriteInteger(std::string_view Section, std::string_view Ident, int32_t Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TMemIniFile::ReadBool(std::string_view Section, std::string_view Ident, bool Default) const {
  const int32_t K = FindKey(Section, Ident);
  if (K < 0) return Default;
  const std::string& S = FLines[static_cast<size_t>(K)].Value;
  int64_t V;
  // Integers come first, so "0" is false and "2" is true. Then the words are matched in any letter
  // case, and anything else, the empty value included, gives Default.
  if (TryStrToInt64(S, V)) return V != 0;
  for (const char* T : {"true", "yes", "on"})
    if (SameName(S, T)) return true;
  for (const char* F : {"false", "no", "off"})
    if (SameName(S, F)) return false;
  return Default;
}

void TMemIniFile::WriteBool(std::string_view Section, std::string_view Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

bool TMemIniFile::SectionExists(std::string_view Section) const { return FindSection(Section) >= 0; }

bool TMemIniFile::ValueExists(std::string_view Section, std::string_view Ident) const {
  return FindKey(Section, Ident) >= 0;
}

void TMemIniFile::ReadSection(std::string_view Section, TStringList& Strings) const {
  Strings.Clear();
  ForEachKey(Section, [&](size_t I) { Strings.Add(FLines[I].Name); });
}

void TMemIniFile::ReadSections(TStringList& Strings) const {
  Strings.Clear();
  for (size_t I = 0; I < FLines.size(); ++I)
    if (FLines[I].Kind == TLineKind::Section && FindSection(FLines[I].Name) == static_cast<int32_t>(I))
      Strings.Add(FLines[I].Name);
}

void TMemIniFile::ReadSectionValues(std::string_view Section, TStringList& Strings) const {
  Strings.Clear();
  ForEachKey(Section, [&](size_t I) { Strings.Add(FLines[I].Name + "=" + FLines[I].Value); });
}

void TMemIniFile::EraseSection(std::string_view Section) {
  bool Any = false;
  // After the erase, the next header of the name has moved down to H, so the search resumes at H
  // itself.
  for (int32_t H = FindSection(Section); H >= 0; H = FindSection(Section, static_cast<size_t>(H))) {
    const auto B = FLines.begin() + H;
    FLines.erase(B, FLines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(static_cast<size_t>(H))));
    Any = true;
  }
  if (Any) Changed();
}

void TMemIniFile::DeleteKey(std::string_view Section, std::string_view Ident) {
  const std::string_view Name = Trimmed(Ident);
  std::vector<size_t> Doomed;
  ForEachKey(Section, [&](size_t I) {
    if (SameName(FLines[I].Name, Name)) Doomed.push_back(I);
  });
  // Erasing from the back keeps the earlier indexes in Doomed valid.
  for (auto It = Doomed.rbegin(); It != Doomed.rend(); ++It)
    FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(*It));
  if (!Doomed.empty()) Changed();
}

void TMemIniFile::Clear() {
  FLines.clear();
  // The byte-order mark and the line-break form stay for the next save.
  Changed();
}

void TMemIniFile::GetStrings(TStringList& List) const {
  List.Clear();
  for (const TLine& L : FLines) List.Add(L.Raw);
}

void TMemIniFile::SetStrings(const TStringList& List) {
  std::vector<TLine> Lines;
  Lines.reserve(static_cast<size_t>(List.Count()));
  // Each string is parsed again as a line, while FHasBOM and FLineBreak keep their values.
  for (int32_t I = 0; I < List.Count(); ++I) Lines.push_back(ParseLine(List[I]));
  FLines = std::move(Lines);
  Changed();
}

void TMemIniFile::Rename(const std::string& AFileName, bool Reload) {
  // With Reload, the file at the new name replaces the contents; if reading fails, the old name
  // returns, and LoadFromFile has left the old lines unchanged.
  if (Reload) {
    const std::string Old = std::move(FFileName);
    FFileName = AFileName;
    try {
      LoadFromFile();
    } catch (...) {
      FFileName = Old;
      throw;
    }
    return;
  }
  FFileName = AFileName;
  // Marks the contents as modified so the next save writes them to the new name.
  FModified = true;
}

void TMemIniFile::UpdateFile() {
  // Without a file name nothing is written, and FModified stays set.
  if (FFileName.empty()) return;
  std::string Bytes = FHasBOM ? "\xEF\xBB\xBF" : "";
  for (const TLine& L : FLines) {
    Bytes += L.Raw;
    // Every line, the last included, ends with FLineBreak.
    Bytes += FLineBreak;
  }
  ReplaceFile(FFileName, Bytes);
  // Reached only when ReplaceFile returns, so a failed save leaves FModified set.
  FModified = false;
}

void TMemIniFile::Changed() { FModified = true; }

void TIniFile::Changed() {
  TMemIniFile::Changed();
  // Each change rewrites the whole file, so a run of writes saves once per write.
  UpdateFile();
}
