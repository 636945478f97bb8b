/*
 * Tests the credential codec: merging name=value text into a list, packing TDBCredentials into
 * upper-case hex with random key words and unpacking it, refusing damaged packings without
 * raising, the rolling-XOR and substitution scramblers and their inverses, the stream forms
 * against the buffer forms, and the hex helpers. Sample fills all six fields, with newlines, a
 * comma and quotes in Options and an '=' in the password, and SameCreds compares all six.
 */
#include "keCredentials.h"

#include <gtest/gtest.h>

#include "SysUtils.h"

namespace {

TDBCredentials Sample() {
  TDBCredentials C;
  C.Protocol = "mysql";
  C.Host = "localhost";
  C.Database = "Krovel";
  C.Options = "timeout=5\nlist=a,b\nq=say \"hi\"\n";
  C.Username = "range";
  C.Password = "s3cr=t";
  return C;
}

bool SameCreds(const TDBCredentials& A, const TDBCredentials& B) {
  return A.Protocol == B.Protocol && A.Host == B.Host && A.Database == B.Database && A.Options == B.Options &&
         A.Username == B.Username && A.Password == B.Password;
}

}  // namespace

// An incoming line replaces the item of the same name regardless of case, a line without '='
// becomes "=", a blank line adds nothing, and the value runs from the first '='. Empty text leaves
// the four items as they are.
TEST(ConnectionProperties, SetValuesFromText) {
  TStringList L;
  L.Add("TIMEOUT=1");
  L.Add("a=1");
  SetValuesFromText("timeout=5\r\na=\nnoequals\n\nnew=x=y", L);
  EXPECT_EQ("timeout=5\na=\n=\nnew=x=y\n", L.Text());
  SetValuesFromText("", L);
  EXPECT_EQ(4, L.Count());
}

TEST(CredentialsCodec, PackUnpackRoundTripAndRandomKey) {
  const TDBCredentials C = Sample();
  std::string P1, P2;
  PackCredentials(P1, C);
  PackCredentials(P2, C);
  TDBCredentials R1, R2;
  ASSERT_TRUE(UnpackCredentials(P1, R1));
  ASSERT_TRUE(UnpackCredentials(P2, R2));
  EXPECT_TRUE(SameCreds(C, R1));
  EXPECT_TRUE(SameCreds(C, R2));
  // Upper-case hex throughout; the password is not readable in it.
  EXPECT_EQ(std::string::npos, P1.find_first_not_of("0123456789ABCDEF"));
  std::string PwHex;
  BytesToHex(PwHex, C.Password);
  EXPECT_EQ(std::string::npos, P1.find(PwHex));
  // Key words are drawn at random: packings differ (a 1 in 765 chance of equal keys aside).
  std::string P3;
  PackCredentials(P3, C);
  EXPECT_TRUE(P1 != P2 || P1 != P3);
}

// With no password, characters 4 to 7 are 0000. The rest is the text's length as four hex digits,
// followed by the text itself in plain hex. The text joins the nonempty fields with CRLF and has
// no trailing break.
TEST(CredentialsCodec, EmptyPasswordStoresTextHexOnly) {
  TDBCredentials C = Sample();
  C.Password.clear();
  C.Options.clear();
  std::string Packed, Text, TextHex;
  PackCredentials(Packed, C);
  EXPECT_EQ("0000", Packed.substr(4, 4));
  CredentialsToText(Text, C);
  EXPECT_EQ("Protocol=mysql\r\nHost=localhost\r\nDatabase=Krovel\r\nUsername=range", Text);
  BytesToHex(TextHex, Text);
  EXPECT_EQ(IntToHex(static_cast<long long>(Text.size()), 4) + TextHex, Packed.substr(8));
}

// Each damaged packing returns false and leaves R cleared, even though Sample had filled it. A
// text of 65536 bytes raises ERangeError, one past the largest length that four hex digits hold.
TEST(CredentialsCodec, DamagedTextsFailWithoutRaising) {
  TDBCredentials C = Sample();
  std::string Packed;
  PackCredentials(Packed, C);
  for (std::string Bad : {std::string(), std::string("zz"), Packed.substr(0, 12), Packed.substr(0, Packed.size() - 1),
                          Packed.substr(0, 8) + "G" + Packed.substr(9), std::string("00000000")}) {
    TDBCredentials R = Sample();
    EXPECT_FALSE(UnpackCredentials(Bad, R)) << Bad;
    EXPECT_TRUE(R.Host.empty() && R.Password.empty());
  }
  try {
    std::string D;
    HexToBytes(D, "4G");
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ("\"$4G\" is an invalid integer", E.Message());
  }
  EXPECT_THROW(PackCredentialText(Packed, std::string(65536, 'x'), ""), ERangeError);
}

TEST(CredentialsCodec, ScramblersInvertInOneOrManyCalls) {
  const std::string Plain = "Рядок з байтами \x01\xFF and more text to roll over";
  for (TCryptKey Key : {TCryptKey(0x0000), TCryptKey(0x5A01), TCryptKey(0x8102), TCryptKey(0x0103), TCryptKey(0xFE04),
                        TCryptKey(0x3377)}) {
    std::string B = Plain;
    TCryptKey K = Key;
    auto* P = reinterpret_cast<uint8_t*>(B.data());
    XorRolling(P, 10, K, true);
    // K carries the rolling state between calls, so the two calls over 10 bytes and the rest must
    // match the single decoding call made with the fresh copy D. A key whose low byte is 0 leaves
    // the bytes unchanged.
    XorRolling(P + 10, static_cast<int32_t>(B.size()) - 10, K, true);
    if ((Key & 0xFF) == 0) EXPECT_EQ(Plain, B);
    else EXPECT_NE(Plain, B);
    TCryptKey D = Key;
    XorRolling(P, static_cast<int32_t>(B.size()), D, false);
    EXPECT_EQ(Plain, B) << Key;
  }
  TCSCryptTable T, Inv;
  NewCryptTable(T);
  InvertCryptTable(Inv, T);
  for (int I = 0; I < 256; ++I) EXPECT_EQ(I, Inv[T[I]]);
  std::string B = Plain;
  SubstituteBytes(reinterpret_cast<uint8_t*>(B.data()), static_cast<int32_t>(B.size()), T, true);
  SubstituteBytes(reinterpret_cast<uint8_t*>(B.data()), static_cast<int32_t>(B.size()), T, false);
  EXPECT_EQ(Plain, B);
  for (int I = 0; I < 50; ++I) {
    TCryptKey K = NewCryptKey(false);
    EXPECT_GE(K & 0xFF, 2);
    EXPECT_LE(K & 0xFF, 4);
    EXPECT_GE(K >> 8, 1);
  }
}

// Both forms act on the bytes from Start up to Stop, 139995 of them here; a Start equal to Stop
// changes nothing.
TEST(CredentialsCodec, StreamFormsMatchBufferForms) {
  std::string Data(150000, '\0');
  for (size_t I = 0; I < Data.size(); ++I) Data[I] = static_cast<char>(I * 7);
  const int32_t Start = 5, Stop = 140000;
  std::string Want = Data;
  XorTextKey(reinterpret_cast<uint8_t*>(Want.data()) + Start, Stop - Start, "ключ", true);
  TStringStream S(Data);
  XorTextKeyStream(S, Start, Stop, "ключ", true);
  EXPECT_EQ(Want, S.DataString());
  XorTextKeyStream(S, Start, Stop, "ключ", false);
  EXPECT_EQ(Data, S.DataString());
  TCryptKey K = 0x4204;
  XorRollingStream(S, Start, Stop, K, true);
  XorRollingStream(S, Start, Stop, K, false);
  EXPECT_EQ(Data, S.DataString());
  XorRollingStream(S, 10, 10, K, true);
  EXPECT_EQ(Data, S.DataString());
}

TEST(CredentialsCodec, HexForms) {
  std::string H;
  BytesToHex(H, std::string("\x00\xAB\x7F", 3));
  EXPECT_EQ("00AB7F", H);
  std::string B;
  HexToBytes(B, "00ab7F");
  EXPECT_EQ(std::string("\x00\xAB\x7F", 3), B);
  std::u16string W;
  // Each UTF-16 unit becomes four hex digits, so Ї (U+0407) gives 0407, and three digits cannot be
  // read back.
  WideToHex(W, u"Ї");
  EXPECT_EQ(u"0407", W);
  std::u16string Back;
  HexToWide(Back, W);
  EXPECT_EQ(u"Ї", Back);
  EXPECT_THROW(HexToWide(Back, u"040"), EConvertError);
}
