/*
 * Checks language files by loading each one through the program's own text loader. It reports
 * every key whose text comes out empty, and a str_msg2 whose placeholders do not fit. LangCheck
 * parses the arguments, runs CheckFile on each file and sums the findings into the exit status.
 * RunLangCheck binds it to the process streams. With --dump, each key's text is written to `out`
 * as one escaped line and findings go to `err`, so the two streams stay apart.
 */
#include "cli/LangCheck.h"

#include <string_view>
#include <vector>

#include "config/UiText.h"
#include "config/XmlDocument.h"

namespace orbeko::ctl {

namespace {

// One line per entry: backslashes, line breaks and tabs are written as escapes.
std::string Escape(std::string_view text) {
  // For example, the text a, tab, b becomes "a\tb" spelled with a literal backslash, so one key's
  // text can never span two dump lines.
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// True when `format` holds exactly one %s and no other placeholder ("%%" is a plain percent sign).
bool HasOneStringPlaceholder(std::string_view format) {
  int strings = 0;
  // Stopping one short of the end means a lone '%' in the last position is never examined.
  for (std::size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != '%') continue;
    const char spec = format[i + 1];
    if (spec == 's') {
      ++strings;
    } else if (spec == 'd') {
      return false;
    }
    // Skipping the spec character makes "%%s" count as a percent sign and a plain 's', so "100%%
    // %s" holds one %s and passes.
    ++i;
  }
  return strings == 1;
}

// Checks one file; returns the number of findings.
int CheckFile(const std::string& path, bool dump, std::FILE* out, std::FILE* report) {
  SharedXmlDocument document;
  // An unreadable file counts as one finding and its keys are not checked.
  if (!LoadUiText(path)) {
    std::fprintf(report, "%s: cannot be read: %s\n", path.c_str(), document->Result().c_str());
    return 1;
  }
  int findings = 0;
  // Keys are checked in loader order, followed by kUiTextAddedKeys.
  std::vector<std::string_view> keys(UiTextKeys().begin(), UiTextKeys().end());
  keys.insert(keys.end(), kUiTextAddedKeys.begin(), kUiTextAddedKeys.end());
  for (const auto key : keys) {
    const std::string text = UiTextOf(key);
    if (dump) std::fprintf(out, "%.*s\t%s\n", static_cast<int>(key.size()), key.data(), Escape(text).c_str());
    if (!text.empty()) continue;
    // An empty text is called "empty" when the key exists in the document and "missing" otherwise.
    const bool present = FindText(*document, "config", key).has_value();
    std::fprintf(report, "%s: %s %.*s\n", path.c_str(), present ? "empty" : "missing", static_cast<int>(key.size()),
                 key.data());
    ++findings;
  }
  const std::string msg2 = UiTextOf("str_msg2");
  // An empty str_msg2 was already reported in the loop above, so only a non-empty one is checked
  // here.
  if (!msg2.empty() && !HasOneStringPlaceholder(msg2)) {
    std::fprintf(report, "%s: str_msg2 must hold exactly one %%s and no other placeholder\n", path.c_str());
    ++findings;
  }
  return findings;
}

}  // namespace

int LangCheck(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  bool dump = false;
  std::vector<std::string> files;
  for (const auto& arg : args) {
    if (arg == "--dump") {
      dump = true;
    } else if (!arg.empty() && arg[0] == '-' && files.empty()) {
      std::fprintf(err, "orbeko-ctl: lang-check: unknown option %s\n", arg.c_str());
      return kExitUsage;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    std::fprintf(err, "orbeko-ctl: lang-check needs at least one language file\n");
    return kExitUsage;
  }
  int findings = 0;
  for (const auto& file : files) {
    if (dump && files.size() > 1) std::fprintf(out, "==> %s <==\n", file.c_str());
    // While dumping, findings go to `err`.
    findings += CheckFile(file, dump, out, dump ? err : out);
  }
  return findings > 0 ? kExitFailure : kExitOk;
}

int RunLangCheck(CtlContext& /*context*/, const std::vector<std::string>& args) {
  const int status = LangCheck(args, stdout, stderr);
  if (status == kExitUsage) std::fprintf(stderr, "Try 'orbeko-ctl --help'.\n");
  return status;
}

}  // namespace orbeko::ctl
