// Conversions between UTF-8 byte strings, UTF-16 strings and the system code
// page. The system code page of this platform is always 65001 (UTF-8).
//
// These are the platform conversions that the library's own decoder
// (DecodeUtf8 of keConvEncoding) stands beside: malformed UTF-8 and lone
// surrogates become "?" here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The process-wide code page of byte strings.
inline constexpr uint32_t CP_UTF8 = 65001;
inline constexpr uint32_t CP_ACP = 0;
uint32_t DefaultSystemCodePage();

// UTF-8 bytes to UTF-16 units; each malformed sequence gives one "?".
std::u16string UTF8ToUTF16(std::string_view S);
// UTF-16 units to UTF-8 bytes; a lone surrogate gives "?".
std::string UTF16ToUTF8(std::u16string_view S);

// Whole-string conversions through the system code page.
inline std::u16string SysToWide(std::string_view S) { return UTF8ToUTF16(S); }
inline std::string WideToSys(std::u16string_view S) { return UTF16ToUTF8(S); }

// One UTF-16 unit to one byte of the system code page: a unit that does not
// convert to exactly one byte gives "?" (63).
inline char NarrowCharSys(char16_t C) { return C < 0x80 ? static_cast<char>(C) : '?'; }
// One byte of the system code page to one UTF-16 unit: a byte that is not a
// character on its own (under UTF-8, 128 and up) gives "?".
inline char16_t WidenCharSys(unsigned char C) { return C < 0x80 ? C : u'?'; }
// Number of bytes that unit C takes in the system code page when converted on
// its own (lone surrogates count as the one byte of "?").
int SysCharLength(char16_t C);
