// Fuzz target of the INI reader: the bytes are an INI file. Reading it ends
// without a fault; every section and key it lists is found again, with a
// value of one trimmed line; the file written back reads as the same lines,
// byte for byte when its line ends were all alike and it ended in one.
// Every value, written by name into a new file, reads back from that file
// (a key name starting with '[' is the only one refused).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzMaxInput.h"
#include "IniFiles.h"
#include "SysUtils.h"

namespace {

void Check(bool Ok) {
  if (!Ok) std::abort();
}

void WriteBytes(const std::string& FileName, const std::string& Bytes) {
  std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
  Out << Bytes;
  Check(static_cast<bool>(Out.flush()));
}

std::string ReadBytes(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Whether the text after a byte-order mark has one kind of line end (LF or
// CR LF) throughout and ends in it (or is empty).
bool UniformLines(std::string S) {
  if (S.compare(0, 3, "\xEF\xBB\xBF") == 0) S.erase(0, 3);
  if (S.empty()) return true;
  const bool CrLf = S.find('\r') != std::string::npos;
  const std::string End = CrLf ? "\r\n" : "\n";
  if (S.size() < End.size() || S.compare(S.size() - End.size(), End.size(), End) != 0) return false;
  for (size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '\n' && CrLf && (I == 0 || S[I - 1] != '\r')) return false;
    if (S[I] == '\r' && (I + 1 == S.size() || S[I + 1] != '\n')) return false;
  }
  return true;
}

std::string Lines(const TMemIniFile& Ini) {
  TStringList L;
  Ini.GetStrings(L);
  std::string S;
  for (int32_t I = 0; I < L.Count(); ++I) {
    Check(L[I].find_first_of("\r\n") == std::string::npos);
    S += L[I] + '\n';
  }
  return S;
}

bool IsBlank(char C) { return static_cast<unsigned char>(C) <= ' '; }

// A read value is one line without surrounding blanks.
bool IsTrimmedLine(const std::string& V) {
  return V.find_first_of("\r\n") == std::string::npos && (V.empty() || (!IsBlank(V.front()) && !IsBlank(V.back())));
}

}  // namespace

KE_FUZZ_MAX_INPUT(1 << 12);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > KeFuzzMaxInput) return 0;
  // A folder of its own for each input, in memory where there is a memory
  // file system (every write-back syncs), removed again at the end.
  std::string Dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm/ini-fuzz.XXXXXX" : "/tmp/ini-fuzz.XXXXXX";
  Check(mkdtemp(Dir.data()) != nullptr);
  struct TRemover {
    const std::string& Dir;
    ~TRemover() {
      std::error_code Ignored;
      std::filesystem::remove_all(Dir, Ignored);
    }
  } Remover{Dir};
  const std::string FileName = Dir + "/in.ini", CopyName = Dir + "/copy.ini";
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  WriteBytes(FileName, Bytes);

  TMemIniFile Ini(FileName);
  const std::string Read = Lines(Ini);
  const int32_t Damaged = Ini.FirstDamagedLine();
  Check(Damaged >= 0 && static_cast<size_t>(Damaged) <= Size);

  TMemIniFile Copy("");
  TStringList Sections, Keys, Values;
  Ini.ReadSections(Sections);
  for (int32_t S = 0; S < Sections.Count(); ++S) {
    const std::string& Section = Sections[S];
    Check(Ini.SectionExists(Section));
    Ini.ReadSection(Section, Keys);
    Ini.ReadSectionValues(Section, Values);
    Check(Keys.Count() == Values.Count());
    for (int32_t K = 0; K < Keys.Count(); ++K) {
      const std::string& Key = Keys[K];
      Check(Ini.ValueExists(Section, Key));
      // No value read begins with a control character: the default shows.
      const std::string Value = Ini.ReadString(Section, Key, "\x01");
      Check(Value != "\x01" && IsTrimmedLine(Value));
      (void)Ini.ReadInteger(Section, Key, 0);
      (void)Ini.ReadBool(Section, Key, false);
      try {
        Copy.WriteString(Section, Key, Value);
      } catch (const EArgumentException&) {
        Check(Key[0] == '[');
        continue;
      }
      Check(Copy.ReadString(Section, Key, "\x01") == Value);
    }
  }

  // Written back as read.
  Ini.UpdateFile();
  if (UniformLines(Bytes)) Check(ReadBytes(FileName) == Bytes);
  Check(Lines(TMemIniFile(FileName)) == Read);

  // The copy through its file.
  Copy.Rename(CopyName, false);
  Copy.UpdateFile();
  const TMemIniFile Again(CopyName);
  Check(Lines(Again) == Lines(Copy));
  if (Bytes.find('\0') == std::string::npos) Check(Again.FirstDamagedLine() == 0);
  for (int32_t S = 0; S < Sections.Count(); ++S) {
    Ini.ReadSection(Sections[S], Keys);
    for (int32_t K = 0; K < Keys.Count(); ++K)
      if (Keys[K][0] != '[')
        Check(Again.ReadString(Sections[S], Keys[K], "\x01") == Ini.ReadString(Sections[S], Keys[K], ""));
  }
  return 0;
}
