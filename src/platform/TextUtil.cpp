/*
 * Converts text between UTF-8 and UTF-16, fills fixed zero-terminated UTF-16 fields, substitutes
 * placeholders and compares ASCII case-insensitively. All UTF-8 reading goes through one decoder
 * that turns each malformed byte into U+FFFD, so conversions, lengths and prefixes agree on where
 * code points begin.
 */
#include "platform/TextUtil.h"

namespace orbeko {

namespace {

// Decodes one code point from UTF-8; malformed input yields U+FFFD and consumes one byte.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  // cont yields the low six bits of the byte k places on, or -1 when that byte is past the end or
  // not of the form 10xxxxxx.
  const auto b0 = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) -> int {
    if (i + k >= s.size()) return -1;
    const auto b = static_cast<unsigned char>(s[i + k]);
    return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
  };
  if (b0 < 0x80) {
    i += 1;
    return b0;
  }
  if ((b0 & 0xE0) == 0xC0) {
    const int c1 = cont(1);
    const char32_t cp = ((b0 & 0x1F) << 6) | static_cast<char32_t>(c1);
    // Overlong forms are refused: C0 80 would give 0, below 0x80, so it becomes U+FFFD and only
    // one byte is consumed. For C3 A9: (0x03 << 6) | 0x29 = 0xE9.
    if (c1 >= 0 && cp >= 0x80) {
      i += 2;
      return cp;
    }
  } else if ((b0 & 0xF0) == 0xE0) {
    const int c1 = cont(1), c2 = c1 >= 0 ? cont(2) : -1;
    const char32_t cp = ((b0 & 0x0F) << 12) | (static_cast<char32_t>(c1) << 6) | static_cast<char32_t>(c2);
    // Three-byte sequences must reach 0x800 and may not encode a surrogate, which UTF-8 does not
    // allow.
    if (c1 >= 0 && c2 >= 0 && cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
      i += 3;
      return cp;
    }
  } else if ((b0 & 0xF8) == 0xF0) {
    const int c1 = cont(1), c2 = c1 >= 0 ? cont(2) : -1, c3 = c2 >= 0 ? cont(3) : -1;
    const char32_t cp = ((b0 & 0x07) << 18) | (static_cast<char32_t>(c1) << 12) | (static_cast<char32_t>(c2) << 6) |
                        static_cast<char32_t>(c3);
    if (c1 >= 0 && c2 >= 0 && c3 >= 0 && cp >= 0x10000 && cp <= 0x10FFFF) {
      i += 4;
      return cp;
    }
  }
  i += 1;
  return 0xFFFD;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // UTF-16 never needs more units than UTF-8 has bytes, so this reservation is enough.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = DecodeUtf8(utf8, i);
    if (cp >= 0x10000) {
      // U+1F600 minus 0x10000 is 0xF600, so the pair is 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200
      // = 0xDE00.
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    // A high surrogate combines only with a following low one: D83D DE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600, and the low unit is skipped.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // lone surrogate
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::string CodePointToUtf8(char32_t codePoint) {
  std::string out;
  AppendUtf8(out, codePoint);
  return out;
}

std::string FixedUtf16ToUtf8(const char16_t* field, std::size_t capacity) {
  std::size_t n = 0;
  while (n < capacity && field[n] != 0) ++n;
  return Utf16ToUtf8(std::u16string_view(field, n));
}

void Utf8ToFixedUtf16(std::string_view text, char16_t* field, std::size_t capacity) {
  if (capacity == 0) return;
  const std::u16string wide = Utf8ToUtf16(text);
  std::size_t n = wide.size() < capacity - 1 ? wide.size() : capacity - 1;
  // A high surrogate whose low half was cut off would be left alone; capacity 3 with 'a' plus a
  // pair gives n = 2, then 1, so the field is 'a', 0, 0.
  if (n > 0 && n < wide.size() && wide[n - 1] >= 0xD800 && wide[n - 1] <= 0xDBFF) --n;
  for (std::size_t i = 0; i < capacity; ++i) field[i] = i < n ? wide[i] : u'\0';
}

std::string FormatText(std::string_view pattern, std::initializer_list<FormatArg> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 >= pattern.size()) {
      out += pattern[i];
      continue;
    }
    const char spec = pattern[i + 1];
    if (spec == '%') {
      out += '%';
      ++i;
    } else if (spec == 's' || spec == 'd') {
      if (next != args.end()) {
        if (next->isNumber) {
          out += std::to_string(next->number);
        } else {
          out += next->text;
        }
        ++next;
      }
      ++i;
    } else {
      // An unknown letter keeps the '%', and the next turn copies the letter itself; a '%' as the
      // last character is copied by the first branch.
      out += '%';
    }
  }
  return out;
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    // Bytes outside A to Z, including every byte of a multi-byte UTF-8 sequence, stay unchanged.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::size_t Utf8Length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) {
    // Each malformed byte counts as one code point, matching the single U+FFFD it decodes to.
    DecodeUtf8(s, i);
    ++n;
  }
  return n;
}

std::string Utf8Prefix(std::string_view s, std::size_t count) {
  std::size_t i = 0;
  // Stops at a code point boundary, so the prefix never cuts a valid sequence; count 0 gives an
  // empty string.
  for (std::size_t n = 0; n < count && i < s.size(); ++n) DecodeUtf8(s, i);
  return std::string(s.substr(0, i));
}

}  // namespace orbeko
