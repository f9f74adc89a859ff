/*
 * Maps charset names found in documents to a CharsetKind and, for 8-bit and multi-byte sets, to an
 * iconv name from the built-in table. It also converts such bytes to UTF-16 and checks bytes as
 * UTF-8. LookupCharset settles the UTF-32 family by prefix and every other name by an alias scan
 * of kCharsets. The Charset it returns points into string literals, so it stays valid for the
 * program's life. ConvertToUtf16 takes only an iconv name and replaces what iconv rejects with
 * U+FFFD instead of failing.
 */
#include "config/Charset.h"

#include <iconv.h>

#include <cerrno>

#include "platform/TextUtil.h"

namespace orbeko {

namespace {

// One table row. Its alias list is split at '|' during lookup, and the first name becomes
// Charset::name.
struct CharsetEntry {
  const char* names;  // preferred name first, then the aliases, separated by '|'
  CharsetKind kind;
  // nullptr in every UTF row; only kIconv rows give a name.
  const char* iconvName;
};

// IANA names and aliases, plus the labels browsers and Windows accept for the same charsets. Where
// Windows reads a name with its own superset (Shift_JIS, GB2312, Big5, EUC-KR), so do we: the language
// files were written there.
constexpr CharsetEntry kCharsets[] = {
    {"UTF-8|utf8|csUTF8|unicode-1-1-utf-8|unicode11utf8|unicode20utf8|x-unicode20utf8", CharsetKind::kUtf8, nullptr},
    {"UTF-16|utf16|csUTF16|unicode|csUnicode|ucs-2|iso-10646-ucs-2", CharsetKind::kUtf16, nullptr},
    {"UTF-16LE|utf16le|csUTF16LE|unicodeLittle", CharsetKind::kUtf16LE, nullptr},
    {"UTF-16BE|utf16be|csUTF16BE|unicodeFFFE|unicodeBig", CharsetKind::kUtf16BE, nullptr},
    {"UTF-32|utf32|csUTF32|ucs-4|iso-10646-ucs-4|csUCS4", CharsetKind::kUtf32, nullptr},
    {"US-ASCII|ascii|us|ANSI_X3.4-1968|ANSI_X3.4-1986|iso-ir-6|ISO_646.irv:1991|ISO646-US|IBM367|cp367|csASCII",
     CharsetKind::kIconv, "ASCII"},
    {"ISO-8859-1|ISO_8859-1:1987|ISO_8859-1|iso-ir-100|latin1|l1|IBM819|CP819|csISOLatin1|iso8859-1|iso88591",
     CharsetKind::kIconv, "ISO-8859-1"},
    {"ISO-8859-2|ISO_8859-2:1987|ISO_8859-2|iso-ir-101|latin2|l2|csISOLatin2|iso8859-2|iso88592", CharsetKind::kIconv,
     "ISO-8859-2"},
    {"ISO-8859-3|ISO_8859-3:1988|ISO_8859-3|iso-ir-109|latin3|l3|csISOLatin3|iso8859-3", CharsetKind::kIconv,
     "ISO-8859-3"},
    {"ISO-8859-4|ISO_8859-4:1988|ISO_8859-4|iso-ir-110|latin4|l4|csISOLatin4|iso8859-4", CharsetKind::kIconv,
     "ISO-8859-4"},
    {"ISO-8859-5|ISO_8859-5:1988|ISO_8859-5|iso-ir-144|cyrillic|csISOLatinCyrillic|iso8859-5", CharsetKind::kIconv,
     "ISO-8859-5"},
    {"ISO-8859-6|ISO_8859-6:1987|ISO_8859-6|iso-ir-127|ECMA-114|ASMO-708|arabic|csISOLatinArabic|ISO-8859-6-E|"
     "ISO-8859-6-I|csISO88596E|csISO88596I",
     CharsetKind::kIconv, "ISO-8859-6"},
    {"ISO-8859-7|ISO_8859-7:1987|ISO_8859-7|iso-ir-126|ELOT_928|ECMA-118|greek|greek8|csISOLatinGreek|iso8859-7",
     CharsetKind::kIconv, "ISO-8859-7"},
    {"ISO-8859-8|ISO_8859-8:1988|ISO_8859-8|iso-ir-138|hebrew|csISOLatinHebrew|ISO-8859-8-E|ISO-8859-8-I|"
     "csISO88598E|csISO88598I|visual|logical",
     CharsetKind::kIconv, "ISO-8859-8"},
    {"ISO-8859-9|ISO_8859-9:1989|ISO_8859-9|iso-ir-148|latin5|l5|csISOLatin5|iso8859-9", CharsetKind::kIconv,
     "ISO-8859-9"},
    {"ISO-8859-10|ISO_8859-10:1992|iso-ir-157|latin6|l6|csISOLatin6", CharsetKind::kIconv, "ISO-8859-10"},
    {"TIS-620|csTIS620|ISO-8859-11", CharsetKind::kIconv, "TIS-620"},
    {"ISO-8859-13|csISO885913", CharsetKind::kIconv, "ISO-8859-13"},
    {"ISO-8859-14|ISO_8859-14:1998|ISO_8859-14|iso-ir-199|latin8|iso-celtic|l8|csISO885914", CharsetKind::kIconv,
     "ISO-8859-14"},
    {"ISO-8859-15|ISO_8859-15|Latin-9|latin9|l9|csISO885915|iso8859-15", CharsetKind::kIconv, "ISO-8859-15"},
    {"ISO-8859-16|ISO_8859-16:2001|ISO_8859-16|iso-ir-226|latin10|l10|csISO885916", CharsetKind::kIconv, "ISO-8859-16"},
    {"windows-874|cp874|x-windows-874|dos-874|cswindows874", CharsetKind::kIconv, "CP874"},
    {"windows-1250|cp1250|x-cp1250|cswindows1250", CharsetKind::kIconv, "CP1250"},
    {"windows-1251|cp1251|x-cp1251|cswindows1251", CharsetKind::kIconv, "CP1251"},
    {"windows-1252|cp1252|x-cp1252|cswindows1252", CharsetKind::kIconv, "CP1252"},
    {"windows-1253|cp1253|x-cp1253|cswindows1253", CharsetKind::kIconv, "CP1253"},
    {"windows-1254|cp1254|x-cp1254|cswindows1254", CharsetKind::kIconv, "CP1254"},
    {"windows-1255|cp1255|x-cp1255|cswindows1255", CharsetKind::kIconv, "CP1255"},
    {"windows-1256|cp1256|x-cp1256|cswindows1256", CharsetKind::kIconv, "CP1256"},
    {"windows-1257|cp1257|x-cp1257|cswindows1257", CharsetKind::kIconv, "CP1257"},
    {"windows-1258|cp1258|x-cp1258|cswindows1258", CharsetKind::kIconv, "CP1258"},
    {"KOI8-R|csKOI8R|koi|koi8|koi8_r", CharsetKind::kIconv, "KOI8-R"},
    {"KOI8-U|csKOI8U|koi8-ru", CharsetKind::kIconv, "KOI8-U"},
    {"IBM437|cp437|437|csPC8CodePage437", CharsetKind::kIconv, "CP437"},
    {"IBM850|cp850|850|csPC850Multilingual", CharsetKind::kIconv, "CP850"},
    {"IBM852|cp852|852|csPCp852", CharsetKind::kIconv, "CP852"},
    {"IBM855|cp855|855|csIBM855", CharsetKind::kIconv, "CP855"},
    {"IBM857|cp857|857|csIBM857", CharsetKind::kIconv, "CP857"},
    {"IBM00858|CCSID00858|CP00858|PC-Multilingual-850+euro|csIBM00858|cp858", CharsetKind::kIconv, "CP858"},
    {"IBM860|cp860|860|csIBM860", CharsetKind::kIconv, "CP860"},
    {"IBM861|cp861|861|cp-is|csIBM861", CharsetKind::kIconv, "CP861"},
    {"IBM862|cp862|862|csPC862LatinHebrew", CharsetKind::kIconv, "CP862"},
    {"IBM863|cp863|863|csIBM863", CharsetKind::kIconv, "CP863"},
    {"IBM864|cp864|csIBM864", CharsetKind::kIconv, "CP864"},
    {"IBM865|cp865|865|csIBM865", CharsetKind::kIconv, "CP865"},
    {"IBM866|cp866|866|csIBM866", CharsetKind::kIconv, "CP866"},
    {"IBM869|cp869|869|cp-gr|csIBM869", CharsetKind::kIconv, "CP869"},
    {"macintosh|mac|csMacintosh|x-mac-roman", CharsetKind::kIconv, "MACINTOSH"},
    {"x-mac-cyrillic|x-mac-ukrainian", CharsetKind::kIconv, "MAC-CYRILLIC"},
    {"Shift_JIS|MS_Kanji|csShiftJIS|shift-jis|sjis|x-sjis|ms932|cp932|windows-932|Windows-31J|csWindows31J",
     CharsetKind::kIconv, "CP932"},
    {"EUC-JP|Extended_UNIX_Code_Packed_Format_for_Japanese|csEUCPkdFmtJapanese|x-euc-jp|eucjp", CharsetKind::kIconv,
     "EUC-JP"},
    {"ISO-2022-JP|csISO2022JP", CharsetKind::kIconv, "ISO-2022-JP"},
    {"GBK|CP936|MS936|windows-936|csGBK|x-gbk|GB2312|csGB2312|EUC-CN|x-euc-cn|chinese|iso-ir-58|GB_2312-80|"
     "csISO58GB231280",
     CharsetKind::kIconv, "GBK"},
    {"GB18030|csGB18030", CharsetKind::kIconv, "GB18030"},
    {"Big5|csBig5|x-x-big5|cn-big5|cp950|windows-950|ms950", CharsetKind::kIconv, "CP950"},
    {"Big5-HKSCS|csBig5HKSCS", CharsetKind::kIconv, "BIG5-HKSCS"},
    {"EUC-KR|csEUCKR|KS_C_5601-1987|KS_C_5601-1989|KSC_5601|ks_c_5601|iso-ir-149|csKSC56011987|korean|cp949|"
     "windows-949|UHC",
     CharsetKind::kIconv, "CP949"},
    {"ISO-2022-KR|csISO2022KR", CharsetKind::kIconv, "ISO-2022-KR"},
    {"VISCII|csVISCII", CharsetKind::kIconv, "VISCII"},
};

// Strips only space, tab, CR and LF from both ends; any other whitespace stays and then fails the
// match.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

// With no '|', find gives npos and substr keeps the whole string.
std::string_view FirstName(const char* names) {
  const std::string_view all(names);
  return all.substr(0, all.find('|'));
}

// Case-insensitive prefix test; a prefix longer than s gives false instead of an out-of-range
// substr.
bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

}  // namespace

std::optional<Charset> LookupCharset(std::string_view name) {
  name = Trim(name);
  if (name.empty()) return std::nullopt;
  // The UTF-32 family is settled before the table: "utf-32le" gives kUtf32LE, "UTF-32BE" gives
  // kUtf32BE, and any other rest, such as " LE" or "x", gives plain UTF-32. The table's UTF-32 row
  // is therefore reached only through its other aliases, such as utf32 or ucs-4.
  if (StartsWithIgnoreCase(name, "UTF-32")) {
    const std::string_view rest = name.substr(6);
    if (EqualsIgnoreCase(rest, "LE")) return Charset{CharsetKind::kUtf32LE, "UTF-32LE", nullptr};
    if (EqualsIgnoreCase(rest, "BE")) return Charset{CharsetKind::kUtf32BE, "UTF-32BE", nullptr};
    return Charset{CharsetKind::kUtf32, "UTF-32", nullptr};
  }
  // Rows are scanned in order and the first matching alias wins. For example, "latin1" stops at
  // the ISO-8859-1 row and returns the name ISO-8859-1 with the iconv name ISO-8859-1.
  for (const auto& entry : kCharsets) {
    std::string_view names(entry.names);
    while (!names.empty()) {
      const auto bar = names.find('|');
      const std::string_view alias = names.substr(0, bar);
      if (EqualsIgnoreCase(alias, name)) return Charset{entry.kind, FirstName(entry.names), entry.iconvName};
      // After the last alias, bar is npos; this empties names and ends the inner loop.
      names = bar == std::string_view::npos ? std::string_view() : names.substr(bar + 1);
    }
  }
  return std::nullopt;
}

// Lists table rows only; the UTF-32LE and UTF-32BE charsets that LookupCharset builds by prefix
// are not among them.
std::vector<Charset> AllCharsets() {
  std::vector<Charset> all;
  for (const auto& entry : kCharsets) all.push_back({entry.kind, FirstName(entry.names), entry.iconvName});
  return all;
}

std::optional<std::u16string> ConvertToUtf16(std::string_view bytes, const char* iconvName) {
  // The target is fixed to UTF-16LE, so flush can build each unit from a low byte and a high byte,
  // whatever the host's byte order.
  const iconv_t cd = ::iconv_open("UTF-16LE", iconvName);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's failure value is this cast.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;

  std::u16string out;
  out.reserve(bytes.size());
  // Output passes through this 4096-byte buffer and is flushed after every iconv call, so input of
  // any length needs no larger scratch space. reserve allows one unit per input byte.
  char buffer[4096];
  auto flush = [&](const char* end) {
    for (const char* p = buffer; p + 1 < end; p += 2) {
      out += static_cast<char16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
    }
  };
  // iconv's POSIX signature takes char**; it reads the input and only advances the pointer.
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t rc = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    flush(outPtr);
    // Success or E2BIG (buffer full) just loops again; on success inLeft is zero, so the loop
    // ends.
    if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    if (errno == EILSEQ) {
      // A byte the charset does not define: mark it and go on with the next one.
      out += u'\uFFFD';
      // Each skipped byte gives one U+FFFD, and iconv resumes at the following byte.
      ++in;
      --inLeft;
      continue;
    }
    // EINVAL: the text ends inside a multi-byte sequence.
    out += u'\uFFFD';
    // Any other error also ends the loop here; the unconverted rest is dropped after the single
    // mark.
    break;
  }
  // Ends a shift state of stateful charsets (ISO-2022-*).
  char* outPtr = buffer;
  std::size_t outLeft = sizeof buffer;
  ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  flush(outPtr);
  ::iconv_close(cd);
  return out;
}

// Decodes each sequence to its code point and rejects bad lead bytes, truncation, bad continuation
// bytes, overlong forms, surrogates and values above U+10FFFF; an empty input is valid.
bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  while (i < n) {
    const unsigned char b = at(i);
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    char32_t cp;
    // Lead bytes 110xxxxx, 1110xxxx and 11110xxx start 2-, 3- and 4-byte sequences; a continuation
    // byte 10xxxxxx or a byte 11111xxx in lead position returns false.
    if ((b & 0xE0) == 0xC0) {
      len = 2;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
      cp = b & 0x07;
    } else {
      return false;
    }
    // For example, a lone E2 at the end fails here before any continuation byte is read.
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((at(i + k) & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (at(i + k) & 0x3F);
    }
    // Overlong forms decode below their length's minimum: C0 80 gives 0 with length 2 and is
    // rejected.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return false;
    // F4 90 80 80 decodes to 0x110000 and ED A0 80 to 0xD800, so both are rejected.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

}  // namespace orbeko
