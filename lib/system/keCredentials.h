// keCredentials: database connection properties set from name=value text,
// and a codec that packs a connection's credentials into one hexadecimal
// text and back, with the scrambling routines it is made of (rolling XOR
// key, text-key XOR, byte substitution) for buffers and streams; and, in
// keCredentialsChecksums.h, the CRC-8/16/32/64 and Adler-32 checksums.
//
// The codec is obfuscation, not protection: anyone holding the packed text
// can unpack it with these routines, since the key travels inside it. Never
// use it to keep a real password.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Classes.h"
#include "StringList.h"
#include "keCredentialsChecksums.h"

// A connection's settings; Options holds name=value lines.
struct TDBCredentials {
  std::string Protocol, Host, Database, Options, Username, Password;
};

// A permutation of the byte values, used as a substitution table.
using TCSCryptTable = std::array<uint8_t, 256>;

// Key word of the rolling XOR: low byte the mode, high byte the key byte.
// Mode 0: no scrambling; 1 (and 5..255): key kept; 2: rotated left after each
// byte; 3: rotated right; 4: plus each plain byte.
using TCryptKey = uint16_t;

// Sets Strings.Values[name] := value for every line of Text (LF, CR LF or CR);
// a line without "=" has an empty name. An empty value is kept as "name=".
void SetValuesFromText(const std::string& Text, TStringList& Strings);

// A random key word: key byte 1..255, mode 1..4 (2..4 without AllowMode1).
TCryptKey NewCryptKey(bool AllowMode1);
// XORs Len bytes with the rolling key; Key carries on to the next call.
void XorRolling(uint8_t* Buf, int32_t Len, TCryptKey& Key, bool Encode);
// The same over the stream's bytes Start..Stop, in place.
void XorRollingStream(TStream& Stream, int32_t Start, int32_t Stop, TCryptKey Key, bool Encode);
// A random permutation table.
void NewCryptTable(TCSCryptTable& Table);
void InvertCryptTable(TCSCryptTable& Inverse, const TCSCryptTable& Table);
// Replaces each byte by Table's entry (decoding: by the inverse table's).
void SubstituteBytes(uint8_t* Buf, int32_t Len, const TCSCryptTable& Table, bool Encode);
void SubstituteStream(TStream& Stream, int32_t Start, int32_t Stop, const TCSCryptTable& Table, bool Encode);
// XORs each byte with (key byte + previous plain byte), the key repeating.
void XorTextKey(uint8_t* Buf, int32_t Len, const std::string& Key, bool Encode);
void XorTextKeyStream(TStream& Stream, int32_t Start, int32_t Stop, const std::string& Key, bool Encode);

// Two upper-case hex digits per byte / four per UTF-16 unit.
void BytesToHex(std::string& Hex, const std::string& Data);
void WideToHex(std::u16string& Hex, const std::u16string& Data);
// The reverse; a character that is no hex digit, or a short last group,
// raises EConvertError.
void HexToBytes(std::string& Data, const std::string& Hex);
void HexToWide(std::u16string& Data, const std::u16string& Hex);

// Packs a connection text and a password (each below 65536 bytes, else
// ERangeError "Credential text too long").
void PackCredentialText(std::string& Packed, const std::string& Text, const std::string& Password);
// Unpacks; False (Text and Password empty) for a text that holds no
// connection text or is damaged.
bool UnpackCredentialText(const std::string& Packed, std::string& Text, std::string& Password);
// The connection text: Protocol=, Host=, Database=, Options= (when there are
// options), Username= lines, CR LF between them.
void CredentialsToText(std::string& Text, const TDBCredentials& Creds);
// Fills every field but Password from a connection text.
void TextToCredentials(TDBCredentials& Creds, const std::string& Text);
// Empties every field but Password.
void ClearCredentials(TDBCredentials& Creds);
void PackCredentials(std::string& Packed, const TDBCredentials& Creds);
// Empties Creds, then fills it from Packed; False when Packed holds no credentials.
bool UnpackCredentials(const std::string& Packed, TDBCredentials& Creds);
