// keConvEncodingConvert: the library's vocabulary of text encodings and the
// primitives under every text reader and writer: byte-order-mark tests,
// content detection of buffers and files, the UTF-8 decoder and encoder,
// UCS-4 conversions, and conversions between UTF-8, UTF-16, the system code
// page and named charsets or numbered code pages.
//
// No routine raises on malformed text: bad UTF-8 becomes "?", unpaired
// surrogates are dropped when encoding, and a charset the converter does not
// know lets the text pass through unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TStream;

// The kind of a text's bytes.
enum TEncodeType : uint8_t {
  etUSASCII,  // every byte is in 1..127
  etANSI,     // single-byte text in a code page
  etUTF8,     // UTF-8
  etUCS2,     // UTF-16
  etUCS4,     // UTF-32
};

// Room for the longest byte-order mark.
using TBOMBuffer = std::array<uint8_t, 4>;

// A UCS-4 string: code points followed by one terminating 0 element.
using TUCS4String = std::vector<uint32_t>;

// --- Byte-order marks (P points at least at as many bytes as the mark has) ---

bool IsUTF8BOM(const void* P);     // EF BB BF
bool IsUTF16BOM(const void* P);    // FE FF or FF FE
bool IsUTF16BEBOM(const void* P);  // FE FF
bool IsUTF16LEBOM(const void* P);  // FF FE
bool IsUTF32BOM(const void* P);    // 00 00 FE FF or FF FE 00 00
bool IsUTF32BEBOM(const void* P);  // 00 00 FE FF
bool IsUTF32LEBOM(const void* P);  // FF FE 00 00
// Sets the four bytes to zero.
void ClearBOM(TBOMBuffer& BOM);

// --- Content tests -------------------------------------------------------------

// Every byte is in 1..127 (True for Len 0).
bool IsASCIIText(const char* P, int32_t Len);
bool IsASCIITextAnsi(std::string_view S);
// Well-formed UTF-8 of the accepted bytes: no zero byte, no overlong forms,
// surrogates or code points above 10FFFF hex (True for Len 0). Control
// characters are characters as any other.
bool IsUTF8Text(const char* P, int32_t Len);
bool IsUTF8TextAnsi(std::string_view S);
// The well-formed UTF-8 sequences of two to four bytes in S (Sequences), and
// the places where bytes from 80 hex on form none (Broken), walked from the
// start: a sequence cut short (its lead and the continuation bytes that fit
// it, fewer than it needs) counts once, and so does every other byte from 80
// hex on that lies in no sequence (one that leads none, or a continuation
// byte alone); the walk goes on after them. Bytes below 80 hex count in
// neither.
void CountUTF8Sequences(std::string_view S, int64_t& Sequences, int64_t& Broken);
// Len is even and the little-endian 16-bit units hold at least Len div 100
// printable units (TAB, LF, FF, CR, 32..126), counted from the start and
// decided as soon as that many are seen (False for Len 0).
bool IsUTF16Text(const char* P, int32_t Len);
// Len even, neither ASCII nor UTF-8, and IsUTF16Text.
bool IsUTF16OnlyText(const char* P, int32_t Len);
bool IsUTF16OnlyTextAnsi(std::string_view S);

// The kind of S's bytes by content alone: etUSASCII, etUTF8, etUCS2 or etANSI.
TEncodeType DetectEncodingAnsi(std::string_view S);
// DetectEncodingAnsi of the next Size bytes of Stream, read in pieces, never
// whole, and only as far as the answer needs. Stream errors raise.
TEncodeType DetectStreamEncoding(TStream& Stream, int64_t Size);
// The kind of a file by its byte-order mark, else by its content as
// DetectEncodingAnsi judges it (an empty or one-byte file is etUSASCII). The
// content is read in pieces, never whole, and only as far as the answer needs.
// False when the file cannot be opened or read, or is no regular file (a
// FIFO, a device, a folder, a /proc file); Encoding is then unchanged.
bool DetectFileEncoding(const std::string& FileName, TEncodeType& Encoding);

// --- UTF-8 and UTF-16 ------------------------------------------------------------

// W := S decoded from UTF-8. Each malformed, truncated, overlong, surrogate or
// out-of-range sequence becomes one "?" (a sequence cut short is never read as
// another character), as do the noncharacters FFFE and FFFF hex.
void DecodeUtf8(std::u16string& W, std::string_view S);
std::u16string DecodeUtf8(std::string_view S);
void DecodeUtf8Raw(std::u16string& W, std::string_view S);
// DecodeUtf8 of the Len bytes at P into Out, which has room for Len units;
// the number of units written.
size_t DecodeUtf8Units(char16_t* Out, const char* P, size_t Len);
std::u16string DecodeUtf8Raw(std::string_view S);
void Utf8ToWide(std::u16string& W, std::string_view S);
// S := W encoded in UTF-8; an unpaired surrogate writes nothing.
void EncodeUtf8(std::string& S, std::u16string_view W);
std::string EncodeUtf8(std::u16string_view W);
void EncodeUtf8Raw(std::string& S, std::u16string_view W);
void WideToUtf8(std::string& S, std::u16string_view W);
void WideToUtf8Raw(std::string& S, std::u16string_view W);

// S := UTF-8 text U in the system code page.
void Utf8ToSystem(std::string& S, std::string_view U);
// S := system code page text A in UTF-8 (A itself when it is ASCII).
void SysToUtf8(std::string& S, std::string_view A);
void SysToUtf8Raw(std::string& S, std::string_view A);
// S := system code page text A in UTF-8, converted by the platform.
void ToUtf8CodePage(std::string& S, std::string_view A);
// S := A as text of the system code page. Byte strings hold text of the
// system code page (UTF-8) already, so this is a copy.
void ToSystemCodePage(std::string& S, std::string_view A);
// W := the bytes of B taken as 16-bit units in memory order; an odd last byte
// is dropped.
void RawToWide(std::u16string& W, std::string_view B);
// Byte-for-byte copies of B, taken as UTF-8 / system code page text.
void RawToUtf8(std::string& S, std::string_view B);
void RawToSystem(std::string& S, std::string_view B);

// --- Code pages and named charsets ---------------------------------------------
// A charset name is looked up after lower-casing and removing every hyphen
// among the canonical names of the charset alias table, then among its
// aliases. A name the converter does not know, or the name of UTF-8, leaves
// the text as it came. Characters that the target cannot hold, and bytes that
// are no character of the source, become "?".

// S := A read in CodePage, as UTF-8; CodePage 0 reads Windows-1250 when the
// system code page is UTF-8.
void CodePageToUtf8(std::string& S, std::string_view A, uint16_t CodePage);
void CharsetToUtf8(std::string& S, std::string_view A, std::string_view Charset);
// CharsetToUtf8 for a charset the converter converts; False, S as it was,
// for any other name (UTF-8's included).
[[nodiscard]] bool TryCharsetToUtf8(std::string& S, std::string_view A, std::string_view Charset);
// W := A read in CodePage (0 as above) / Charset, as UTF-16.
void CodePageToWide(std::u16string& W, std::string_view A, uint16_t CodePage);
void CharsetToWide(std::u16string& W, std::string_view A, std::string_view Charset);
// S := UTF-8 text U written in CodePage / Charset (CodePage 0: the system code page).
void Utf8ToCodePage(std::string& S, std::string_view U, uint16_t CodePage);
void Utf8ToCharset(std::string& S, std::string_view U, std::string_view Charset);
// S := W written in CodePage / Charset.
void WideToCodePage(std::string& S, std::u16string_view W, uint16_t CodePage);
void WideToCodePageRaw(std::string& S, std::u16string_view W, uint16_t CodePage);
void WideToCharset(std::string& S, std::u16string_view W, std::string_view Charset);

// --- UCS-4 -----------------------------------------------------------------------

// U := the code points of W (a surrogate pair gives one, a lone surrogate its
// own value) and the terminating 0.
void WideToUCS4(TUCS4String& U, std::u16string_view W);
void WideToUCS4Raw(TUCS4String& U, std::u16string_view W);
void WideBufToUCS4(TUCS4String& U, const char16_t* P, int32_t Count);
// W := the Count code points at P in UTF-16; one above 10FFFF hex gives "?".
void UCS4ToWide(std::u16string& W, const uint32_t* P, int32_t Count);
void UCS4ToWideRaw(std::u16string& W, const uint32_t* P, int32_t Count);
// W := every element of U but the terminating last one, in UTF-16.
void UCS4StringToWide(std::u16string& W, const TUCS4String& U);
void UCS4StringToWideRaw(std::u16string& W, const TUCS4String& U);
// U := S decoded as by DecodeUtf8, then as WideToUCS4; the empty S gives an
// empty array (no terminating element).
void Utf8ToUCS4(TUCS4String& U, std::string_view S);
// S := UCS4StringToWide, then EncodeUtf8.
void UCS4ToUtf8(std::string& S, const TUCS4String& U);
// S := UCS4ToWide over Count code points at P, then EncodeUtf8.
void UCS4BufToUtf8(std::string& S, const uint32_t* P, int32_t Count);
