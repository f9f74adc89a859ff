/*
 * Reads and edits INI files line by line, keeping every line the file had, so comments, blank
 * lines and unknown entries survive a write. Load decodes the bytes into lines and notes the
 * encoding, line ending and final newline. Store writes them back the same way through an atomic
 * write. Each read or write loads the whole file again and finds the section and key with the
 * helpers below.
 */
#include "platform/IniFile.h"

#include <cerrno>

#include "platform/FileUtil.h"
#include "platform/TextUtil.h"

namespace orbeko {

namespace {

std::string_view Trim(std::string_view s) {
  const char* ws = " \t\r\n\v\f";
  const auto b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

// "[name]" (trailing text after ']' ignored) -> name; nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  const auto t = Trim(line);
  if (t.empty() || t.front() != '[') return std::nullopt;
  const auto close = t.find(']');
  // A header without ']' takes the rest of the line as its name.
  const auto inner = close == std::string_view::npos ? t.substr(1) : t.substr(1, close - 1);
  return Trim(inner);
}

bool IsComment(std::string_view line) {
  const auto t = Trim(line);
  return !t.empty() && t.front() == ';';
}

// Splits "key = value" into trimmed parts; a line without '=' is a key with an empty value.
void SplitEntry(std::string_view line, std::string_view& key, std::string_view& value) {
  const auto eq = line.find('=');
  if (eq == std::string_view::npos) {
    key = Trim(line);
    value = {};
  } else {
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
  }
}

// Index range [first, end) of the entry lines of the first section named `section`, or nullopt.
std::optional<std::pair<std::size_t, std::size_t>> FindSection(const std::vector<std::string>& lines,
                                                               std::string_view section) {
  const auto want = Trim(section);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto name = SectionName(lines[i]);
    // The first section whose name matches case-insensitively wins, and later duplicates are never
    // seen. The section runs to the next header or to the end of the file.
    if (!name || !EqualsIgnoreCase(*name, want)) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && !SectionName(lines[end])) ++end;
    return std::make_pair(i + 1, end);
  }
  return std::nullopt;
}

std::optional<std::size_t> FindKey(const std::vector<std::string>& lines, std::size_t first, std::size_t end,
                                   std::string_view key) {
  const auto want = Trim(key);
  for (std::size_t i = first; i < end; ++i) {
    // Comment and blank lines never match, even for an empty key.
    if (IsComment(lines[i]) || Trim(lines[i]).empty()) continue;
    std::string_view k, v;
    SplitEntry(lines[i], k, v);
    if (EqualsIgnoreCase(k, want)) return i;
  }
  return std::nullopt;
}

}  // namespace

bool IniFile::Load(Contents& c) const {
  auto bytes = ReadFileBytes(path_);
  if (!bytes) return false;
  std::string text;
  const auto& b = *bytes;
  if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    c.utf16 = true;
    std::u16string wide;
    // Byte pairs after the mark become little-endian UTF-16 units, and an odd last byte is
    // dropped.
    for (std::size_t i = 2; i + 1 < b.size(); i += 2) wide += static_cast<char16_t>(b[i] | (b[i + 1] << 8));
    text = Utf16ToUtf8(wide);
  } else if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    c.utf8Bom = true;
    text.assign(b.begin() + 3, b.end());
  } else {
    text.assign(b.begin(), b.end());
  }
  c.crlf = text.find("\r\n") != std::string::npos;
  // An empty file counts as ending in a newline.
  c.finalNewline = text.empty() || text.back() == '\n';
  std::size_t start = 0;
  while (start < text.size()) {
    auto nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(start, nl - start);
    // Strips the carriage return of a CRLF ending; Store adds it back from crlf.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    c.lines.push_back(std::move(line));
    start = nl + 1;
  }
  return true;
}

bool IniFile::Store(const Contents& c, int* error) const {
  const std::string eol = c.crlf ? "\r\n" : "\n";
  std::string text;
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    text += c.lines[i];
    // Every line but the last gets a line end, and the last one only when the file had it: lines a
    // and b without a final newline give "a\nb".
    if (i + 1 < c.lines.size() || c.finalNewline) text += eol;
  }
  std::string out;
  if (c.utf16) {
    out = "\xFF\xFE";
    for (char16_t u : Utf8ToUtf16(text)) {
      out += static_cast<char>(u & 0xFF);
      out += static_cast<char>(u >> 8);
    }
  } else {
    out = (c.utf8Bom ? "\xEF\xBB\xBF" : "") + text;
  }
  return WriteFileAtomic(path_, out.data(), out.size(), error);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                std::size_t bufferSize) const {
  if (bufferSize == 0) return {};
  std::string result;
  Contents c;
  std::optional<std::size_t> line;
  std::optional<std::pair<std::size_t, std::size_t>> range;
  if (Load(c) && (range = FindSection(c.lines, section)) &&
      (line = FindKey(c.lines, range->first, range->second, key))) {
    std::string_view k, v;
    SplitEntry(c.lines[*line], k, v);
    // Matching quotes at both ends are dropped, so 'x' gives x, while a lone quote or mixed quotes
    // stay.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
      v = v.substr(1, v.size() - 2);
    result = v;
  } else {
    // Only spaces and tabs are trimmed from the default, and an all-blank default gives "".
    const auto end = defaultValue.find_last_not_of(" \t");
    result = end == std::string_view::npos ? std::string() : std::string(defaultValue.substr(0, end + 1));
  }
  // Cuts the result to bufferSize - 1 characters, as Utf8Length and Utf8Prefix count them.
  return Utf8Length(result) > bufferSize - 1 ? Utf8Prefix(result, bufferSize - 1) : result;
}

int IniFile::ReadInt(std::string_view section, std::string_view key, int defaultValue) const {
  // A sentinel default tells a missing key from a present one.
  static constexpr std::string_view kMissing = "\x01missing";
  // Sixty-three characters are plenty: more than ten digits already clamp, and the sentinel fits
  // whole.
  const std::string v = ReadString(section, key, kMissing, 64);
  if (v == kMissing) return defaultValue;
  std::size_t i = 0;
  bool negative = false;
  // A sign with no digits after it gives 0.
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
  long long n = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
    n = n * 10 + (v[i] - '0');
    // The magnitude saturates at 2^31, so n cannot overflow however many digits follow. After the
    // sign, "99999999999" clamps to 2147483647 and "-99999999999" to -2147483648.
    if (n > 0x7FFFFFFFLL) n = 0x80000000LL;
  }
  n = negative ? -n : n;
  if (n > 0x7FFFFFFF) n = 0x7FFFFFFF;
  if (n < -0x7FFFFFFFLL - 1) n = -0x7FFFFFFFLL - 1;
  return static_cast<int>(n);
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::optional<std::string_view> value,
                          int* error) {
  if (error) *error = 0;
  Contents c;
  // A missing file is not an error: the write starts from empty contents.
  if (!Load(c) && FileExists(path_)) {
    // Exists but unreadable: do not overwrite it.
    int why = 0;
    // Reads one byte again only to learn the errno, with EIO when none was given.
    ReadFileBytes(path_, 1, &why);
    if (error) *error = why != 0 ? why : EIO;
    return false;
  }
  const auto range = FindSection(c.lines, section);
  // The key is trimmed and the value is written as given. A deletion leaves the entry unused.
  const std::string entry = value ? std::string(Trim(key)) + "=" + std::string(*value) : std::string();
  if (!range) {
    if (!value) return true;
    // A blank line separates the new section from earlier text, unless the file already ends
    // blank.
    if (!c.lines.empty() && !Trim(c.lines.back()).empty()) c.lines.emplace_back();
    c.lines.push_back("[" + std::string(Trim(section)) + "]");
    c.lines.push_back(entry);
    c.finalNewline = true;
    return Store(c, error);
  }
  const auto line = FindKey(c.lines, range->first, range->second, key);
  if (line) {
    if (value) {
      std::string_view k, v;
      SplitEntry(c.lines[*line], k, v);
      // Keeps the existing key's spelling but drops the spaces around '='.
      c.lines[*line] = std::string(k) + "=" + std::string(*value);
    } else {
      c.lines.erase(c.lines.begin() + static_cast<long>(*line));
    }
    return Store(c, error);
  }
  if (!value) return true;
  // After the last non-blank line of the section, so blank separators stay between sections.
  std::size_t at = range->second;
  while (at > range->first && Trim(c.lines[at - 1]).empty()) --at;
  // With section lines "x=1", "", "" before the next header, at steps back over both blanks, and
  // the entry goes right after x=1.
  c.lines.insert(c.lines.begin() + static_cast<long>(at), entry);
  if (at == c.lines.size() - 1) c.finalNewline = true;
  return Store(c, error);
}

bool IniFile::DeleteSection(std::string_view section) {
  Contents c;
  // With no readable file, this succeeds only when there is no file at all.
  if (!Load(c)) return !FileExists(path_);
  const auto range = FindSection(c.lines, section);
  if (!range) return true;
  // Removes the header at first - 1 through the section's last line, trailing blank lines
  // included.
  c.lines.erase(c.lines.begin() + static_cast<long>(range->first - 1),
                c.lines.begin() + static_cast<long>(range->second));
  return Store(c);
}

}  // namespace orbeko
