#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Character sets a document may declare, and their conversion to UTF-16. Only names in the built-in
// table ever reach iconv: a name read from a file never picks a converter on its own.
namespace orbeko {

enum class CharsetKind {
  kUtf8,
  kUtf16,  // byte order taken from the file
  kUtf16LE,
  kUtf16BE,
  kUtf32,  // byte order taken from the file
  kUtf32LE,
  kUtf32BE,
  kIconv,  // an 8-bit or multi-byte charset converted with iconv
};

struct Charset {
  CharsetKind kind;
  std::string_view name;  // the preferred name
  const char* iconvName;  // glibc iconv name for kIconv, else nullptr
};

// Looks up a charset name or alias (IANA names, the usual aliases and the Windows code-page names),
// compared case-insensitively with surrounding blanks ignored. Any name beginning with "UTF-32" is
// UTF-32. nullopt when the name is not in the table.
std::optional<Charset> LookupCharset(std::string_view name);

// Every charset of the table, once each (for tests).
std::vector<Charset> AllCharsets();

// The code page used when a document names no encoding and is not UTF-8: Windows-1252, the code page
// the language files of the Windows program were written in.
inline constexpr const char* kDefaultCodePage = "CP1252";

// Converts bytes in an iconv charset to UTF-16. Bytes that are not valid in the charset become U+FFFD;
// the conversion never stops early. A charset that iconv cannot open gives nullopt.
std::optional<std::u16string> ConvertToUtf16(std::string_view bytes, const char* iconvName);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

}  // namespace orbeko
