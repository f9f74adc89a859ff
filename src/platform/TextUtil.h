#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// In memory, texts are UTF-8 std::string; files keep fixed UTF-16LE fields. These helpers convert
// between the two and fill placeholders without ever handing file text to printf as a format.
namespace orbeko {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// One code point as UTF-8.
std::string CodePointToUtf8(char32_t codePoint);

// Reads a zero-terminated UTF-16 field of `capacity` units; an unterminated field stops at its end.
std::string FixedUtf16ToUtf8(const char16_t* field, std::size_t capacity);
// Writes `text` into a UTF-16 field of `capacity` units, truncated to capacity - 1 units (never
// splitting a surrogate pair) and zero-filled to the end.
void Utf8ToFixedUtf16(std::string_view text, char16_t* field, std::size_t capacity);

// Replaces each %s with the next string argument and each %d with the next integer argument, in
// order; "%%" gives "%". Missing arguments leave the placeholder empty; anything else stays as is.
struct FormatArg {
  FormatArg(std::string_view s) : text(s), isNumber(false) {}
  FormatArg(const char* s) : text(s), isNumber(false) {}
  FormatArg(const std::string& s) : text(s), isNumber(false) {}
  FormatArg(long long n) : number(n), isNumber(true) {}
  FormatArg(int n) : number(n), isNumber(true) {}
  FormatArg(unsigned n) : number(n), isNumber(true) {}
  std::string_view text;
  long long number = 0;
  bool isNumber;
};
std::string FormatText(std::string_view pattern, std::initializer_list<FormatArg> args);

// Lower-cases ASCII letters only, as the Windows profile calls compare names.
std::string AsciiLower(std::string_view s);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Number of Unicode code points in a UTF-8 string, and the prefix holding at most `count` of them.
std::size_t Utf8Length(std::string_view s);
std::string Utf8Prefix(std::string_view s, std::size_t count);

}  // namespace orbeko
