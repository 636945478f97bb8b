/*
 * Scrambles buffers and stream ranges with three reversible transforms, and packs connection
 * credentials with them. The stream forms run each transform through InPlace, which reads a chunk,
 * changes it and writes it back at the same place. Transforms whose state rolls from byte to byte
 * keep that state outside the chunk loop, so a chunk boundary never changes the result. Packing
 * turns the credential fields into name=value text, scrambles that text with the password, and
 * scrambles the password with a fresh rolling key. It then writes the key, the lengths and both
 * byte runs as hexadecimal, and unpacking reads the same layout in the same order.
 */
#include "keCredentials.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "SysUtils.h"
#include "keStrUtilsQuote.h"

namespace {

// A uniform random number below N from the kernel's random source.
uint32_t RandomBelow(uint32_t N) {
  // One random device per thread, so threads never share it. N must be at least 1, as N - 1 is the
  // distribution's upper end: RandomBelow(255) gives 0..254.
  static thread_local std::random_device Device;
  std::uniform_int_distribution<uint32_t> D(0, N - 1);
  return D(Device);
}

// Rotates one byte by one bit: RotL(0x81) is 0x03 and RotR(0x81) is 0xC0.
uint8_t RotL(uint8_t B) { return static_cast<uint8_t>((B << 1) | (B >> 7)); }
uint8_t RotR(uint8_t B) { return static_cast<uint8_t>((B >> 1) | (B << 7)); }

// Processes the bytes Start..Stop of Stream in place, chunk by chunk.
template <class F>
void InPlace(TStream& Stream, int32_t Start, int32_t Stop, F Transform) {
  // Stop is exclusive: Start 10 with Stop 20 treats the 10 bytes at positions 10 to 19. An empty
  // or reversed range leaves the stream untouched.
  if (Stop <= Start) return;
  Stream.SetPosition(Start);
  uint8_t Buf[61440];
  int64_t Left = static_cast<int64_t>(Stop) - Start;
  while (Left > 0) {
    int64_t N = Stream.Read(Buf, std::min<int64_t>(Left, sizeof Buf));
    // A read of nothing ends the pass, so a range that runs past the stream's end stops at the
    // end.
    if (N <= 0) break;
    Transform(Buf, static_cast<int32_t>(N));
    // Stepping back over exactly the bytes read puts the write on top of them. It also leaves the
    // position after them for the next chunk.
    Stream.Seek(-N, soCurrent);
    Stream.WriteBuffer(Buf, N);
    Left -= N;
  }
}

// State of the text-key XOR across calls.
struct TextKeyState {
  // Index is the position in the key and Prev the previous plain byte. The stream form keeps one
  // state for all chunks, so the key does not restart at a chunk boundary.
  size_t Index = 0;
  uint8_t Prev = 0;
};

// With key "A" (0x41), plain 0x10 0x20 encodes to 0x51, then 0x20 ^ (0x41 + 0x10) = 0x71. Decoding
// 0x51 0x71 gives 0x10 0x20 back. An empty key leaves the buffer as it is.
void XorTextKeyPart(uint8_t* Buf, int32_t Len, const std::string& Key, bool Encode, TextKeyState& St) {
  if (Key.empty()) return;
  for (int32_t I = 0; I < Len; ++I) {
    uint8_t In = Buf[I];
    uint8_t Out = In ^ static_cast<uint8_t>(static_cast<uint8_t>(Key[St.Index]) + St.Prev);
    Buf[I] = Out;
    // The chaining byte is always the plain one: the input when encoding, the output when
    // decoding. Both directions therefore feed the same value into the next mask.
    St.Prev = Encode ? In : Out;
    if (++St.Index == Key.size()) St.Index = 0;
  }
}

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

// The value of Hex[Pos..Pos+Len) (0-based) as a hexadecimal number; raises
// EConvertError when a digit is missing or not hexadecimal.
template <class S>
uint32_t HexGroup(const S& Hex, size_t Pos, size_t Len) {
  uint32_t V = 0;
  for (size_t I = 0; I < Len; ++I) {
    // Positions past the end and units of 128 or above count as non-digits, so a short last group
    // raises the same error as a bad character.
    int D = Pos + I < Hex.size() && Hex[Pos + I] < 128 ? HexDigit(static_cast<char>(Hex[Pos + I])) : -1;
    if (D < 0) {
      std::string Text;
      // The message shows the group as far as it exists, with non-ASCII units as '?'.
      for (size_t J = Pos; J < std::min(Hex.size(), Pos + Len); ++J)
        Text += Hex[J] < 128 ? static_cast<char>(Hex[J]) : '?';
      throw EConvertError(Format("\"$%s\" is an invalid integer", Text));
    }
    // For HexGroup("1F", 0, 2): first 1, then 1 * 16 + 15 = 31.
    V = V * 16 + static_cast<uint32_t>(D);
  }
  return V;
}

// A 4-digit field of the packed text; 0 when it is not hexadecimal.
uint32_t Field4(const std::string& Packed, size_t Pos) {
  // A truncated or damaged field reads as 0. The unpacker takes that as an empty length, or as key
  // word 0, whose mode 0 scrambles nothing.
  try {
    return HexGroup(Packed, Pos, 4);
  } catch (const EConvertError&) {
    return 0;
  }
}

std::string Hex4(uint32_t V) { return IntToHex(V, 4); }

}  // namespace

void SetValuesFromText(const std::string& Text, TStringList& Strings) {
  if (Text.empty()) return;
  TStringList Lines;
  Lines.SetText(Text);
  for (int32_t I = 0; I < Lines.Count(); ++I) {
    const std::string& L = Lines[I];
    size_t Eq = L.find('=');
    // A line with no '=' gets an empty name and keeps the whole line as its value: "abc" becomes
    // "=abc".
    std::string Name = Eq == std::string::npos ? "" : L.substr(0, Eq);
    std::string Value = Eq == std::string::npos ? L : L.substr(Eq + 1);
    std::string Line = Name + "=" + Value;
    int32_t At = Strings.IndexOfName(Name);
    // An unsorted list gets the line in place of the old one. A sorted list gets a delete and then
    // Add, so the line goes in as a new one.
    if (At >= 0 && !Strings.Sorted()) {
      Strings.Put(At, Line);
    } else {
      if (At >= 0) Strings.Delete(At);
      Strings.Add(Line);
    }
  }
}

TCryptKey NewCryptKey(bool AllowMode1) {
  // RandomBelow(255) gives 0..254, so the key byte is 1..255 and never 0. Key byte 0x5A with mode
  // 3 gives the word 0x5A03.
  uint32_t KeyByte = 1 + RandomBelow(255);
  uint32_t Mode = AllowMode1 ? 1 + RandomBelow(4) : 2 + RandomBelow(3);
  return static_cast<TCryptKey>((KeyByte << 8) | Mode);
}

void XorRolling(uint8_t* Buf, int32_t Len, TCryptKey& Key, bool Encode) {
  uint8_t Mode = Key & 0xFF;
  uint8_t K = Key >> 8;
  // Mode 0 returns before the loop and leaves Key as it was.
  if (Mode == 0) return;
  for (int32_t I = 0; I < Len; ++I) {
    uint8_t In = Buf[I];
    uint8_t Out = In ^ K;
    Buf[I] = Out;
    // Mode 4 adds the plain byte, which both directions see alike: K 0x10 over plain 0x05 becomes
    // 0x15 for the next byte.
    uint8_t Plain = Encode ? In : Out;
    switch (Mode) {
      case 2: K = RotL(K); break;
      case 3: K = RotR(K); break;
      case 4: K = static_cast<uint8_t>(K + Plain); break;
      default: break;
    }
  }
  // Writes the rolled key byte back under the same mode, so the next call continues where this one
  // stopped.
  Key = static_cast<TCryptKey>((K << 8) | Mode);
}

void XorRollingStream(TStream& Stream, int32_t Start, int32_t Stop, TCryptKey Key, bool Encode) {
  // Key is a copy captured by reference, so each chunk's XorRolling hands the rolled key to the
  // next chunk.
  InPlace(Stream, Start, Stop, [&](uint8_t* B, int32_t N) { XorRolling(B, N, Key, Encode); });
}

void NewCryptTable(TCSCryptTable& Table) {
  for (int I = 0; I < 256; ++I) Table[I] = static_cast<uint8_t>(I);
  // Only swaps are made, so the table stays a permutation of 0..255.
  for (int I = 0; I < 256; ++I) std::swap(Table[I], Table[RandomBelow(256)]);
}

void InvertCryptTable(TCSCryptTable& Inverse, const TCSCryptTable& Table) {
  for (int I = 0; I < 256; ++I) Inverse[Table[I]] = static_cast<uint8_t>(I);
}

void SubstituteBytes(uint8_t* Buf, int32_t Len, const TCSCryptTable& Table, bool Encode) {
  TCSCryptTable Inverse;
  // Decoding builds the inverse on every call, so a stream rebuilds it once per chunk.
  if (!Encode) InvertCryptTable(Inverse, Table);
  const TCSCryptTable& T = Encode ? Table : Inverse;
  for (int32_t I = 0; I < Len; ++I) Buf[I] = T[Buf[I]];
}

void SubstituteStream(TStream& Stream, int32_t Start, int32_t Stop, const TCSCryptTable& Table, bool Encode) {
  InPlace(Stream, Start, Stop, [&](uint8_t* B, int32_t N) { SubstituteBytes(B, N, Table, Encode); });
}

void XorTextKey(uint8_t* Buf, int32_t Len, const std::string& Key, bool Encode) {
  TextKeyState St;
  XorTextKeyPart(Buf, Len, Key, Encode, St);
}

void XorTextKeyStream(TStream& Stream, int32_t Start, int32_t Stop, const std::string& Key, bool Encode) {
  TextKeyState St;
  InPlace(Stream, Start, Stop, [&](uint8_t* B, int32_t N) { XorTextKeyPart(B, N, Key, Encode, St); });
}

void BytesToHex(std::string& Hex, const std::string& Data) {
  std::string R;
  R.reserve(Data.size() * 2);
  for (unsigned char C : Data) R += IntToHex(C, 2);
  Hex = std::move(R);
}

void WideToHex(std::u16string& Hex, const std::u16string& Data) {
  std::u16string R;
  R.reserve(Data.size() * 4);
  for (char16_t C : Data)
    for (char D : IntToHex(C, 4)) R += static_cast<char16_t>(D);
  Hex = std::move(R);
}

void HexToBytes(std::string& Data, const std::string& Hex) {
  std::string R;
  R.reserve(Hex.size() / 2);
  // Steps two characters at a time. An odd length leaves a one-digit last group, on which HexGroup
  // raises.
  for (size_t I = 0; I < Hex.size(); I += 2) R += static_cast<char>(HexGroup(Hex, I, 2));
  Data = std::move(R);
}

void HexToWide(std::u16string& Data, const std::u16string& Hex) {
  std::u16string R;
  R.reserve(Hex.size() / 4);
  // Steps four characters at a time. A length not divisible by 4 leaves a short last group, on
  // which HexGroup raises.
  for (size_t I = 0; I < Hex.size(); I += 4) R += static_cast<char16_t>(HexGroup(Hex, I, 4));
  Data = std::move(R);
}

void PackCredentialText(std::string& Packed, const std::string& Text, const std::string& Password) {
  // The lengths have four hex digits: a longer text could not be unpacked again.
  if (Text.size() > 0xFFFF || Password.size() > 0xFFFF) throw ERangeError("Credential text too long");
  std::string T = Text, P = Password;
  // The text is scrambled with the password before the password itself is rolled. The unpacker
  // must therefore recover the password first.
  XorTextKey(reinterpret_cast<uint8_t*>(T.data()), static_cast<int32_t>(T.size()), Password, true);
  // Mode 1 is left out, so the key byte of the password's XOR is rotated or advanced by the plain
  // bytes rather than kept.
  TCryptKey Key = NewCryptKey(false);
  TCryptKey Rolling = Key;
  XorRolling(reinterpret_cast<uint8_t*>(P.data()), static_cast<int32_t>(P.size()), Rolling, true);
  std::string PHex, THex;
  BytesToHex(PHex, P);
  BytesToHex(THex, T);
  // Key word 0x5A03, password "x" and text "ab" give "5A03", "0001", 2 digits, "0002", 4 digits:
  // 18 characters in all.
  Packed = Hex4(Key) + Hex4(static_cast<uint32_t>(P.size())) + PHex + Hex4(static_cast<uint32_t>(T.size())) + THex;
}

bool UnpackCredentialText(const std::string& Packed, std::string& Text, std::string& Password) {
  Text.clear();
  Password.clear();
  try {
    TCryptKey Key = static_cast<TCryptKey>(Field4(Packed, 0));
    size_t P = Field4(Packed, 4);
    std::string Pw;
    // Clamping the start keeps substr from throwing on a short text. A short text then yields
    // fewer bytes instead.
    HexToBytes(Pw, Packed.substr(std::min(Packed.size(), size_t{8}), 2 * P));
    if (P > 0) XorRolling(reinterpret_cast<uint8_t*>(Pw.data()), static_cast<int32_t>(Pw.size()), Key, false);
    size_t TPos = 8 + 2 * P;
    size_t T = Field4(Packed, TPos);
    std::string Tx;
    HexToBytes(Tx, Packed.substr(std::min(Packed.size(), TPos + 4), 2 * T));
    // A text part of length 0 counts as no credentials, whatever the password part held.
    if (T == 0) return false;
    // Pw is already unrolled here, matching the plain password the text was scrambled with.
    XorTextKey(reinterpret_cast<uint8_t*>(Tx.data()), static_cast<int32_t>(Tx.size()), Pw, false);
    Text = std::move(Tx);
    Password = std::move(Pw);
    return true;
  } catch (const EConvertError&) {
    // A damaged text is a failure, never an exception out of the unpacker.
    return false;
  }
}

void CredentialsToText(std::string& Text, const TDBCredentials& Creds) {
  std::string R = "Protocol=" + Creds.Protocol + "\r\nHost=" + Creds.Host + "\r\nDatabase=" + Creds.Database + "\r\n";
  if (!Creds.Options.empty()) {
    TStringList Opts;
    Opts.SetText(Creds.Options);
    // The option lines become one comma text in double quotes, so they fit on one Options= line of
    // the line-based text.
    R += "Options=" + QuoteStrAnsi(Opts.CommaText(), '"') + "\r\n";
  }
  // Username comes last, with no line end after it.
  R += "Username=" + Creds.Username;
  Text = std::move(R);
}

void TextToCredentials(TDBCredentials& Creds, const std::string& Text) {
  TStringList L;
  L.SetText(Text);
  Creds.Protocol = L.Values("Protocol");
  Creds.Host = L.Values("Host");
  Creds.Database = L.Values("Database");
  Creds.Username = L.Values("Username");
  std::string Opts = L.Values("Options");
  Creds.Options.clear();
  if (!Opts.empty()) {
    TStringList Items;
    Items.SetCommaText(DequoteRaw(Opts, '"'));
    // Each item is rejoined with an LF after it, the last one included.
    for (int32_t I = 0; I < Items.Count(); ++I) Creds.Options += Items[I] + "\n";
  }
}

void ClearCredentials(TDBCredentials& Creds) {
  // The password is moved aside and back, so it survives the reset of every other field.
  std::string Pw = std::move(Creds.Password);
  Creds = TDBCredentials{};
  Creds.Password = std::move(Pw);
}

void PackCredentials(std::string& Packed, const TDBCredentials& Creds) {
  std::string Text;
  CredentialsToText(Text, Creds);
  PackCredentialText(Packed, Text, Creds.Password);
}

bool UnpackCredentials(const std::string& Packed, TDBCredentials& Creds) {
  // Resetting first means a false result leaves Creds empty, password included.
  Creds = TDBCredentials{};
  std::string Text, Password;
  if (!UnpackCredentialText(Packed, Text, Password)) return false;
  TextToCredentials(Creds, Text);
  Creds.Password = std::move(Password);
  return true;
}
