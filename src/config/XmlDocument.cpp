#include "config/XmlDocument.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "config/Charset.h"
#include "config/HtmlEntities.h"
#include "platform/FileUtil.h"
#include "platform/TextUtil.h"

namespace orbeko {

namespace {

// ---- decoding -------------------------------------------------------------------------------------

// How far into the file a declared encoding is looked for.
constexpr std::size_t kDeclarationWindow = 1024;

unsigned ByteAt(std::string_view s, std::size_t i) {
  return i < s.size() ? static_cast<unsigned char>(s[i]) : 256;
}

std::string DropZeroBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    if (c != 0) out += c;
  }
  return out;
}

void AppendCodePoint(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
  } else {
    out += static_cast<char16_t>(cp);
  }
}

// 16-bit units; zero units are dropped (they stand for nothing in the text).
std::u16string FromUtf16Units(std::string_view bytes, bool bigEndian) {
  std::u16string out;
  out.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned a = ByteAt(bytes, i), b = ByteAt(bytes, i + 1);
    const auto unit = static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    if (unit != 0) out += unit;
  }
  return out;
}

std::u16string FromUtf32Units(std::string_view bytes, bool bigEndian) {
  std::u16string out;
  out.reserve(bytes.size() / 4);
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
    char32_t cp = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char32_t byte = ByteAt(bytes, i + k);
      cp |= bigEndian ? byte << (8 * (3 - k)) : byte << (8 * k);
    }
    if (cp == 0) continue;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    AppendCodePoint(out, cp);
  }
  return out;
}

bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::size_t SkipSpaces(std::string_view s, std::size_t i) {
  while (i < s.size() && IsAsciiSpace(s[i])) ++i;
  return i;
}

bool IsCharsetNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == ':' || c == '+' || c == '(' || c == ')';
}

// The value after `name` = in `text` (quoted or, for HTML, bare), or "" when there is none.
std::string ValueAfter(std::string_view text, std::string_view lowerText, std::string_view name) {
  for (std::size_t at = lowerText.find(name); at != std::string_view::npos; at = lowerText.find(name, at + 1)) {
    std::size_t i = SkipSpaces(text, at + name.size());
    if (i >= text.size() || text[i] != '=') continue;
    i = SkipSpaces(text, i + 1);
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) ++i;
    std::size_t end = i;
    while (end < text.size() && end - i < 64 && IsCharsetNameChar(text[end])) ++end;
    if (end > i) return std::string(text.substr(i, end - i));
  }
  return {};
}

// The encoding named by an XML declaration at the start, or by the charset of an HTML meta element.
std::string DeclaredEncoding(std::string_view head) {
  const std::string lower = AsciiLower(head);
  const std::size_t start = SkipSpaces(head, 0);
  if (lower.compare(start, 5, "<?xml") == 0) {
    std::size_t end = lower.find("?>", start);
    if (end == std::string::npos) end = lower.size();
    const std::string_view decl = head.substr(start, end - start);
    std::string value = ValueAfter(decl, std::string_view(lower).substr(start, end - start), "encoding");
    if (!value.empty()) return value;
  }
  for (std::size_t at = lower.find("<meta"); at != std::string::npos; at = lower.find("<meta", at + 5)) {
    std::size_t end = lower.find('>', at);
    if (end == std::string::npos) end = lower.size();
    std::string value = ValueAfter(head.substr(at, end - at), std::string_view(lower).substr(at, end - at), "charset");
    if (!value.empty()) return value;
  }
  return {};
}

// Decodes raw file contents to UTF-16 and names the encoding used.
std::u16string DecodeDocument(std::string_view bytes, std::string& encoding) {
  const unsigned b0 = ByteAt(bytes, 0), b1 = ByteAt(bytes, 1), b2 = ByteAt(bytes, 2), b3 = ByteAt(bytes, 3);

  // A byte-order mark settles it. FF FE 00 00 is read as UTF-32 rather than as UTF-16 followed by a
  // zero unit, which a text never starts with.
  if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF) {
    encoding = "UTF-8";
    return Utf8ToUtf16(DropZeroBytes(bytes.substr(3)));
  }
  if (b0 == 0xFF && b1 == 0xFE && b2 == 0 && b3 == 0) {
    encoding = "UTF-32LE";
    return FromUtf32Units(bytes.substr(4), false);
  }
  if (b0 == 0 && b1 == 0 && b2 == 0xFE && b3 == 0xFF) {
    encoding = "UTF-32BE";
    return FromUtf32Units(bytes.substr(4), true);
  }
  if (b0 == 0xFF && b1 == 0xFE) {
    encoding = "UTF-16LE";
    return FromUtf16Units(bytes.substr(2), false);
  }
  if (b0 == 0xFE && b1 == 0xFF) {
    encoding = "UTF-16BE";
    return FromUtf16Units(bytes.substr(2), true);
  }

  // No mark: a first ASCII character spread over 16 or 32 bits shows a wide encoding by itself. Only
  // there would a declared UTF-16 or UTF-32 be true, so the declaration is not needed to see it.
  if (b0 != 0 && b0 < 0x80 && b1 == 0 && bytes.size() >= 4) {
    const bool wide32 = b2 == 0 && b3 == 0;
    encoding = wide32 ? "UTF-32LE" : "UTF-16LE";
    return wide32 ? FromUtf32Units(bytes, false) : FromUtf16Units(bytes, false);
  }
  if (b0 == 0 && b1 == 0 && b2 == 0 && b3 != 0 && b3 < 0x80) {
    encoding = "UTF-32BE";
    return FromUtf32Units(bytes, true);
  }
  if (b0 == 0 && b1 != 0 && b1 < 0x80 && bytes.size() >= 4) {
    encoding = "UTF-16BE";
    return FromUtf16Units(bytes, true);
  }

  // An 8-bit (or multi-byte) file. Zero bytes are dropped first, also for finding the declaration.
  const std::string text = DropZeroBytes(bytes);
  const std::string declared = DeclaredEncoding(std::string_view(text).substr(0, kDeclarationWindow));
  if (!declared.empty()) {
    if (const auto charset = LookupCharset(declared)) {
      if (charset->kind == CharsetKind::kUtf8) {
        encoding = "UTF-8";
        return Utf8ToUtf16(text);
      }
      if (charset->kind == CharsetKind::kIconv) {
        if (auto converted = ConvertToUtf16(text, charset->iconvName)) {
          encoding = std::string(charset->name);
          return std::move(*converted);
        }
      }
      // A declared UTF-16 or UTF-32 that the bytes do not show, or a charset iconv lacks: the
      // declaration is wrong, so it is read like an unknown name.
    }
    // A name we do not know: UTF-8 when the bytes are UTF-8, else the default code page. Never guess
    // further from the name, and never hand it to iconv.
  } else if (!text.empty() && text[0] == '<') {
    encoding = "UTF-8";
    return Utf8ToUtf16(text);
  }
  if (IsValidUtf8(text)) {
    encoding = "UTF-8";
    return Utf8ToUtf16(text);
  }
  encoding = "windows-1252";
  if (auto converted = ConvertToUtf16(text, kDefaultCodePage)) return std::move(*converted);
  return Utf8ToUtf16(text);
}

// ---- markup ---------------------------------------------------------------------------------------

bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// A tag name ends at white space or at one of < > = \ / ? ! ; " '.
bool EndsName(char16_t c) {
  return IsSpace(c) || c == u'<' || c == u'>' || c == u'=' || c == u'\\' || c == u'/' || c == u'?' || c == u'!' ||
         c == u';' || c == u'"' || c == u'\'';
}

bool IsNameStart(char16_t c) {
  return c >= 0x20 && !EndsName(c) && !(c >= u'0' && c <= u'9') && c != u'-' && c != u'.';
}

enum class MarkupKind { kText, kStartTag, kEmptyTag, kEndTag, kComment, kCData, kProcessing, kDeclaration, kUnclosed };

struct Markup {
  MarkupKind kind;
  std::size_t end;  // just after the markup; for kText just after the '<'
  std::size_t nameStart = 0;
  std::size_t nameEnd = 0;
  const char* what = "";  // the fault of kText and kUnclosed
};

// Reads the markup that starts at a '<'. Shared by the index and by ElementText, so both see the same
// structure.
class Scanner {
 public:
  explicit Scanner(std::u16string_view text) : t_(text) {}

  Markup Scan(std::size_t pos) {
    const std::size_t n = t_.size();
    if (StartsWith(pos, u"<!--")) return Closed(pos + 4, u"-->", MarkupKind::kComment, "comment");
    if (StartsWith(pos, u"<![CDATA[")) return Closed(pos + 9, u"]]>", MarkupKind::kCData, "CDATA section");
    if (StartsWith(pos, u"<!")) return Declaration(pos);
    if (StartsWith(pos, u"<?")) return Closed(pos + 2, u"?>", MarkupKind::kProcessing, "processing instruction");

    const bool endTag = pos + 1 < n && t_[pos + 1] == u'/';
    const std::size_t nameStart = pos + (endTag ? 2 : 1);
    std::size_t nameEnd = nameStart;
    while (nameEnd < n && !EndsName(t_[nameEnd])) ++nameEnd;
    if (nameEnd == nameStart || !IsNameStart(t_[nameStart])) {
      return {MarkupKind::kText, pos + 1, 0, 0, "bad character in tag name"};
    }
    // The tag runs to the next '>' outside quoted values. A '<' before it, or the end of the text,
    // means the tag was never closed: its '<' is then read as text.
    for (std::size_t i = nameEnd; i < n; ++i) {
      const char16_t c = t_[i];
      if (c == u'>') {
        const bool empty = !endTag && t_[i - 1] == u'/';
        return {endTag  ? MarkupKind::kEndTag
                : empty ? MarkupKind::kEmptyTag
                        : MarkupKind::kStartTag,
                i + 1, nameStart, nameEnd};
      }
      if (c == u'<') break;
      if (!endTag && (c == u'"' || c == u'\'')) {
        const std::size_t close = NextQuote(c, i);
        if (close != std::u16string_view::npos) i = close;
      }
    }
    return {MarkupKind::kText, pos + 1, 0, 0, "tag not closed"};
  }

 private:
  bool StartsWith(std::size_t pos, std::u16string_view s) const { return t_.substr(pos, s.size()) == s; }

  Markup Closed(std::size_t from, std::u16string_view terminator, MarkupKind kind, const char* what) const {
    const std::size_t at = t_.find(terminator, from);
    if (at == std::u16string_view::npos) return {MarkupKind::kUnclosed, t_.size(), 0, 0, what};
    return {kind, at + terminator.size()};
  }

  // <!DOCTYPE ...> and other declarations; an internal subset in [ ] may hold '>'.
  Markup Declaration(std::size_t pos) {
    int depth = 0;
    for (std::size_t i = pos + 2; i < t_.size(); ++i) {
      const char16_t c = t_[i];
      if (c == u'"' || c == u'\'') {
        const std::size_t close = NextQuote(c, i);
        if (close != std::u16string_view::npos) i = close;
      } else if (c == u'[') {
        ++depth;
      } else if (c == u']' && depth > 0) {
        --depth;
      } else if (c == u'>' && depth == 0) {
        return {MarkupKind::kDeclaration, i + 1};
      }
    }
    return {MarkupKind::kUnclosed, t_.size(), 0, 0, "document type declaration"};
  }

  // The matching quote after `i`, or npos. Remembers where each quote character last occurs, so a
  // file full of unmatched quotes does not make every tag search to the end.
  std::size_t NextQuote(char16_t quote, std::size_t i) {
    std::size_t& last = quote == u'"' ? lastDouble_ : lastSingle_;
    if (last == kUnknown) last = t_.rfind(quote);
    if (last == std::u16string_view::npos || last <= i) return std::u16string_view::npos;
    return t_.find(quote, i + 1);
  }

  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-2);
  std::u16string_view t_;
  std::size_t lastDouble_ = kUnknown;
  std::size_t lastSingle_ = kUnknown;
};

// ---- character data -------------------------------------------------------------------------------

// Longest reference between '&' and ';' that can be recognised ("#x0010FFFF").
constexpr std::size_t kMaxReference = 10;

std::optional<char32_t> NumericReference(std::u16string_view ref) {
  // ref starts after "#"
  unsigned base = 10;
  if (!ref.empty() && (ref[0] == u'x' || ref[0] == u'X')) {
    base = 16;
    ref.remove_prefix(1);
  }
  if (ref.empty()) return std::nullopt;
  char32_t value = 0;
  for (const char16_t c : ref) {
    unsigned digit;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (base == 16 && c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else if (base == 16 && c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
    if (value > 0x10FFFF) return std::nullopt;
  }
  if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return value;
}

// Appends character data with its references replaced; a reference that is not recognised stays.
void AppendDecoded(std::u16string& out, std::u16string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != u'&') {
      out += s[i];
      continue;
    }
    const std::size_t semi = s.substr(i + 1, kMaxReference + 1).find(u';');
    if (semi != std::u16string_view::npos) {
      const std::u16string_view ref = s.substr(i + 1, semi);
      std::optional<char32_t> cp;
      if (!ref.empty() && ref[0] == u'#') {
        cp = NumericReference(ref.substr(1));
      } else if (const char32_t named = LookupHtmlEntity(ref)) {
        cp = named;
      }
      if (cp) {
        AppendCodePoint(out, *cp);
        i += semi + 1;
        continue;
      }
    }
    out += u'&';
  }
}

std::size_t LineOf(std::u16string_view text, std::size_t offset) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == u'\n') ++line;
  }
  return line;
}

}  // namespace

// ---- XmlDocument ----------------------------------------------------------------------------------

bool XmlDocument::LoadFile(const std::string& path) {
  errno = 0;
  const auto bytes = ReadFileBytes(path);
  if (!bytes) {
    const int err = errno != 0 ? errno : EISDIR;
    SetText({});
    encoding_.clear();
    std::string reason = std::strerror(err);
    result_ = reason.substr(0, reason.find('\n'));
    return false;
  }
  LoadBytes(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  return true;
}

void XmlDocument::LoadBytes(std::string_view bytes) {
  std::string encoding;
  std::u16string text = DecodeDocument(bytes, encoding);
  SetText(std::move(text));
  encoding_ = encoding;
  result_ = (encoding_.empty() ? std::string("empty") : encoding_) + ", " + result_;
}

void XmlDocument::SetText(std::u16string text) {
  text_ = std::move(text);
  encoding_.clear();
  BuildIndex();
  Rewind();
  result_ = std::to_string(text_.size()) + " characters, " + std::to_string(nodes_.size()) + " elements; " +
            (firstFault_.empty() ? std::string("no faults") : "first fault: " + firstFault_);
}

void XmlDocument::NoteFault(std::string fault) {
  if (firstFault_.empty()) firstFault_ = std::move(fault);
}

std::u16string_view XmlDocument::NameOf(const Node& node) const {
  return std::u16string_view(text_).substr(node.nameStart, node.nameLength);
}

void XmlDocument::BuildIndex() {
  nodes_.clear();
  firstTop_ = kNone;
  firstFault_.clear();
  const std::u16string_view text(text_);
  auto where = [&](std::size_t offset) { return " on line " + std::to_string(LineOf(text, offset)); };
  auto named = [](std::u16string_view name) { return Utf16ToUtf8(name); };

  Scanner scanner(text);
  std::vector<std::size_t> open;
  // How many elements of each name are open, so an end tag whose start is nowhere costs nothing.
  std::unordered_map<std::u16string_view, std::size_t> openCount;
  std::size_t lastTop = kNone;

  std::size_t pos = 0;
  while ((pos = text.find(u'<', pos)) != std::u16string_view::npos) {
    const Markup m = scanner.Scan(pos);
    switch (m.kind) {
      case MarkupKind::kText:
        if (firstFault_.empty()) NoteFault(m.what + where(pos));
        pos = m.end;
        break;
      case MarkupKind::kUnclosed:
        if (firstFault_.empty()) NoteFault(std::string(m.what) + " not closed" + where(pos));
        pos = m.end;
        break;
      case MarkupKind::kStartTag:
      case MarkupKind::kEmptyTag: {
        Node node;
        node.start = pos;
        node.contentStart = m.end;
        node.contentEnd = m.end;
        node.end = m.end;
        node.nameStart = m.nameStart;
        node.nameLength = m.nameEnd - m.nameStart;
        const std::size_t index = nodes_.size();
        if (open.empty()) {
          if (firstTop_ == kNone) {
            firstTop_ = index;
          } else {
            if (firstFault_.empty()) NoteFault("second root element <" + named(NameOf(node)) + ">" + where(pos));
            nodes_[lastTop].nextSibling = index;
          }
          lastTop = index;
        } else {
          Node& parent = nodes_[open.back()];
          node.parent = open.back();
          if (parent.firstChild == kNone) {
            parent.firstChild = index;
          } else {
            nodes_[parent.lastChild].nextSibling = index;
          }
          parent.lastChild = index;
        }
        nodes_.push_back(node);
        if (m.kind == MarkupKind::kStartTag) {
          open.push_back(index);
          ++openCount[NameOf(nodes_[index])];
        }
        pos = m.end;
        break;
      }
      case MarkupKind::kEndTag: {
        const std::u16string_view name = text.substr(m.nameStart, m.nameEnd - m.nameStart);
        const auto it = openCount.find(name);
        if (it == openCount.end() || it->second == 0) {
          if (firstFault_.empty()) NoteFault("end tag </" + named(name) + "> without start tag" + where(pos));
        } else {
          // Elements left open inside the one this tag ends are ended here too.
          while (true) {
            Node& node = nodes_[open.back()];
            open.pop_back();
            --openCount[NameOf(node)];
            node.contentEnd = pos;
            if (NameOf(node) == name) {
              node.end = m.end;
              break;
            }
            node.end = pos;
            if (firstFault_.empty()) {
              NoteFault("element <" + named(NameOf(node)) + "> ended by </" + named(name) + ">" + where(pos));
            }
          }
        }
        pos = m.end;
        break;
      }
      default:
        pos = m.end;
        break;
    }
  }
  if (!open.empty() && firstFault_.empty()) {
    NoteFault("element <" + named(NameOf(nodes_[open.back()])) + "> not ended");
  }
  for (const std::size_t index : open) {
    nodes_[index].contentEnd = text.size();
    nodes_[index].end = text.size();
  }
  if (firstTop_ == kNone) NoteFault("no root element");
}

void XmlDocument::Rewind() {
  parent_ = kNone;
  current_ = kNone;
}

bool XmlDocument::FindElement(std::string_view name) {
  const std::u16string wanted = Utf8ToUtf16(name);
  std::size_t i;
  if (current_ != kNone) {
    i = nodes_[current_].nextSibling;
  } else {
    i = parent_ == kNone ? firstTop_ : nodes_[parent_].firstChild;
  }
  for (; i != kNone; i = nodes_[i].nextSibling) {
    if (NameOf(nodes_[i]) == wanted) {
      current_ = i;
      return true;
    }
  }
  return false;
}

bool XmlDocument::EnterElement() {
  if (current_ == kNone) return false;
  parent_ = current_;
  current_ = kNone;
  return true;
}

std::u16string XmlDocument::ElementText16() const {
  if (current_ == kNone) return {};
  const Node& node = nodes_[current_];
  if (node.firstChild != kNone) return {};

  const std::u16string_view text(text_);
  Scanner scanner(text);
  std::u16string out;
  std::size_t pos = node.contentStart;
  while (pos < node.contentEnd) {
    std::size_t lt = text.find(u'<', pos);
    if (lt == std::u16string_view::npos || lt > node.contentEnd) lt = node.contentEnd;
    AppendDecoded(out, text.substr(pos, lt - pos));
    if (lt >= node.contentEnd) break;
    const Markup m = scanner.Scan(lt);
    if (m.kind == MarkupKind::kText) {
      out += u'<';
    } else if (m.kind == MarkupKind::kCData) {
      const std::size_t end = std::min(m.end, node.contentEnd);
      if (end >= lt + 12) out.append(text.substr(lt + 9, end - lt - 12));
    }
    pos = m.end;
  }
  return out;
}

std::string XmlDocument::ElementText() const {
  return Utf16ToUtf8(ElementText16());
}

// ---- SharedXmlDocument ----------------------------------------------------------------------------

namespace {
std::recursive_mutex& SharedDocumentMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}
}  // namespace

SharedXmlDocument::SharedXmlDocument() : lock_(SharedDocumentMutex()) {}

XmlDocument& SharedXmlDocument::document() {
  static XmlDocument doc;
  return doc;
}

}  // namespace orbeko
