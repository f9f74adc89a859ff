/*
 * Reads the per-program profile rules from a hand-editable INI text, holds them as an ordered list
 * of program-to-slot rules plus an on/off flag and a default slot, writes them back, and answers
 * which slot a focused program gets. Load walks the text line by line, tracking the current
 * section, and skips each bad line with a stated reason instead of failing. Load, Set and Remove
 * all use SameProgram as rule identity, so a name and its ".desktop" form are one rule. RuleFor
 * tries rules in stored order, and SlotFor falls back to the default slot when none matches.
 */
#include "config/ProgramRules.h"

#include <cerrno>
#include <charconv>
#include <string_view>

#include "config/FileMessages.h"
#include "platform/FileUtil.h"
#include "platform/TextUtil.h"

// The file is read with a reader of its own rather than IniFile: IniFile matches keys ignoring case and
// cannot list them, where here every key of [Programs] is a program name whose case counts (an executable
// path) and whose order is the order the rules are tried in.

namespace orbeko {

namespace {

constexpr std::string_view kOptions = "Options";
constexpr std::string_view kPrograms = "Programs";
constexpr std::string_view kEnabledKey = "Enabled";
constexpr std::string_view kDefaultKey = "DefaultProfile";
constexpr std::string_view kDesktopSuffix = ".desktop";
constexpr int kProfiles = 5;

// All-blank text gives an empty view. '\r' is a blank so CRLF files read like LF ones, while '\n'
// never reaches here because Load splits lines on it first.
std::string_view Trim(std::string_view s) {
  const char* blanks = " \t\r\v\f";
  const auto b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// A whole decimal number, nothing else.
std::optional<int> Number(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first non-digit, so "2x" leaves `at` short of `end` and is refused,
  // while an out-of-range value sets `ec`. A leading '-' parses, and SlotOf's range check then
  // rejects it.
  if (ec != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

// A profile as the file numbers them, 1..5, as a slot 0..4.
std::optional<int> SlotOf(std::string_view text) {
  // The file's 1..5 becomes 0..4: "1" gives 0, "5" gives 4, "0" or "6" gives nullopt.
  const auto n = Number(text);
  if (!n || *n < 1 || *n > kProfiles) return std::nullopt;
  return *n - 1;
}

std::string_view WithoutDesktopSuffix(std::string_view id) {
  // Strictly longer, so a bare ".desktop" is kept as it is rather than becoming empty.
  // "Foo.DESKTOP" gives "Foo".
  if (id.size() > kDesktopSuffix.size() &&
      EqualsIgnoreCase(id.substr(id.size() - kDesktopSuffix.size()), kDesktopSuffix)) {
    id.remove_suffix(kDesktopSuffix.size());
  }
  return id;
}

std::string_view FileNameOf(std::string_view path) {
  // "/usr/bin/gimp" gives "gimp", and a string without '/' is returned whole.
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool IsPath(std::string_view program) {
  return !program.empty() && program.front() == '/';
}

bool Matches(const std::string& rule, const FocusedProgram& focused) {
  // A path rule must equal the executable exactly, case included. A name rule matches, ignoring
  // case, any of the app id (without .desktop), window class, instance or executable file name,
  // and an empty field never matches.
  if (IsPath(rule)) return rule == focused.executable;
  const std::string_view name = WithoutDesktopSuffix(rule);
  const auto same = [name](std::string_view field) { return !field.empty() && EqualsIgnoreCase(field, name); };
  return same(WithoutDesktopSuffix(focused.appId)) || same(focused.windowClass) || same(focused.instance) ||
         same(FileNameOf(focused.executable));
}

// Whether two rules are for the same program: paths exactly, names as matching compares them.
bool SameProgram(const std::string& a, const std::string& b) {
  // A path and a name are never the same program, so "/usr/bin/gimp" and "gimp" can both have
  // rules even when both would match one window.
  if (IsPath(a) || IsPath(b)) return a == b;
  return EqualsIgnoreCase(WithoutDesktopSuffix(a), WithoutDesktopSuffix(b));
}

Status NoSuchProfile(int slot) {
  return Failure{"no profile " + std::to_string(slot + 1) + ": profiles are 1 to 5", EINVAL};
}

// Why `program` cannot be kept in the file as a key, if it cannot.
std::optional<std::string> ProgramProblem(const std::string& program) {
  // The empty check comes first so that front() below always has a character.
  if (Trim(program).empty()) return "a rule needs a program";
  // Load trims keys, so leading or trailing blanks would be lost on reload.
  if (Trim(program) != program) return "a program name cannot begin or end with blanks";
  if (program.find('\n') != std::string::npos) return "a program name is one line";
  // Load reads a line starting this way as a comment or a heading, never as a rule.
  if (program.front() == ';' || program.front() == '#' || program.front() == '[') {
    return "a program name cannot begin with ';', '#' or '['";
  }
  return std::nullopt;
}

}  // namespace

std::string ProgramRules::PathIn(const std::string& dataFolder) {
  return JoinPath(dataFolder, kFileName);
}

Result<ProgramRules> ProgramRules::Load(const std::string& path, std::vector<std::string>* skipped) {
  ProgramRules rules;
  int error = 0;
  const auto bytes = ReadFileBytes(path, SIZE_MAX, &error);
  if (!bytes) {
    // A missing file gives the default rules: switched off, slot 0, no rules.
    if (IsMissingError(error)) return rules;
    return Failure{"cannot read " + path + ": " + ErrorReason(error), error};
  }
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

  const auto skip = [skipped](int number, std::string_view line, const std::string& why) {
    if (skipped) {
      skipped->push_back("line " + std::to_string(number) + " (\"" + std::string(line) + "\") is skipped: " + why);
    }
  };
  enum class Section { kNone, kOptions, kPrograms, kOther } section = Section::kNone;
  std::vector<int> ruleLines;  // the line each rule came from, for a repeated program
  int number = 0;
  // `number` is the 1-based line number. A final '\n' ends the loop without counting an extra
  // empty line, and a last line without one ends at text.size().
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    ++number;
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // Without ']' the substr length wraps around and takes the rest, so "[Programs" still
      // selects [Programs], while "[]" gives an empty name and kOther.
      const std::string_view name = Trim(line.substr(1, line.find(']') - 1));
      section = EqualsIgnoreCase(name, kOptions)    ? Section::kOptions
                : EqualsIgnoreCase(name, kPrograms) ? Section::kPrograms
                                                    : Section::kOther;
      if (section == Section::kOther) skip(number, line, "this file has only [Options] and [Programs]");
      continue;
    }
    if (section == Section::kOther) continue;  // said once, at its heading
    if (section == Section::kNone) {
      skip(number, line, "it stands before [Options] and [Programs]");
      continue;
    }
    // A program name may hold '=': the profile is what follows the last one.
    const auto eq = line.rfind('=');
    if (eq == std::string_view::npos) {
      skip(number, line, "it has no '='");
      continue;
    }
    const std::string_view key = Trim(line.substr(0, eq));
    const std::string_view value = Trim(line.substr(eq + 1));
    if (section == Section::kOptions) {
      if (EqualsIgnoreCase(key, kEnabledKey)) {
        const auto on = Number(value);
        if (!on || (*on != 0 && *on != 1)) {
          skip(number, line, "Enabled is 0 or 1");
        } else {
          // A later Enabled or DefaultProfile line overrides an earlier one.
          rules.enabled_ = *on == 1;
        }
      } else if (EqualsIgnoreCase(key, kDefaultKey)) {
        if (const auto slot = SlotOf(value)) {
          rules.defaultSlot_ = *slot;
        } else {
          skip(number, line, "the default profile is 1 to 5");
        }
      } else {
        skip(number, line, "[Options] has only Enabled and DefaultProfile");
      }
      continue;
    }
    if (key.empty()) {
      skip(number, line, "it names no program");
      continue;
    }
    const auto slot = SlotOf(value);
    if (!slot) {
      skip(number, line, "the profile is 1 to 5");
      continue;
    }
    const std::string program(key);
    bool repeated = false;
    // ruleLines runs parallel to rules_. The first rule is kept because it is the one RuleFor
    // would try first.
    for (std::size_t i = 0; i < rules.rules_.size() && !repeated; ++i) {
      if (!SameProgram(rules.rules_[i].program, program)) continue;
      skip(number, line, "line " + std::to_string(ruleLines[i]) + " has a rule for this program already");
      repeated = true;
    }
    if (repeated) continue;
    rules.rules_.push_back({program, *slot});
    ruleLines.push_back(number);
  }
  return rules;
}

Status ProgramRules::Save(const std::string& path) const {
  // The whole text is rebuilt from memory, so comments and lines that Load skipped do not survive
  // a save.
  std::string text =
      "; Profiles per program: a program's window in the focus brings its profile (1..5).\n"
      "; A program is an executable's full path, or a name (an application id, a window class, or an\n"
      "; executable's file name; case does not count). The first matching rule wins; DefaultProfile is for\n"
      "; every other program. Enabled=0 switches the whole feature off.\n";
  text += "[" + std::string(kOptions) + "]\n";
  text += std::string(kEnabledKey) + "=" + (enabled_ ? "1" : "0") + "\n";
  text += std::string(kDefaultKey) + "=" + std::to_string(defaultSlot_ + 1) + "\n";
  text += "[" + std::string(kPrograms) + "]\n";
  // Rules are written in list order with slots back in 1..5, so a reload tries them in the same
  // order.
  for (const ProgramRule& rule : rules_) text += rule.program + "=" + std::to_string(rule.slot + 1) + "\n";

  // A file there that cannot be read holds rules nobody has seen: it is not written over.
  if (const int unreadable = UnreadableError(path)) return Failure{SaveRefusedText(path, unreadable), unreadable};
  CreateDirectories(ParentFolder(path));
  int error = 0;
  if (!WriteFileAtomic(path, text.data(), text.size(), &error)) {
    return Failure{"cannot write " + path + ": " + ErrorReason(error), error};
  }
  return {};
}

Status ProgramRules::SetDefaultSlot(int slot) {
  // An out-of-range slot leaves the default slot unchanged.
  if (slot < 0 || slot >= kProfiles) return NoSuchProfile(slot);
  defaultSlot_ = slot;
  return {};
}

Status ProgramRules::Set(const std::string& program, int slot) {
  if (const auto problem = ProgramProblem(program)) return Failure{*problem, EINVAL};
  if (slot < 0 || slot >= kProfiles) return NoSuchProfile(slot);
  // An existing rule keeps its place, and so its priority. A new program goes last and is tried
  // last.
  for (ProgramRule& rule : rules_) {
    if (SameProgram(rule.program, program)) {
      rule.slot = slot;
      return {};
    }
  }
  rules_.push_back({program, slot});
  return {};
}

bool ProgramRules::Remove(const std::string& program) {
  // Load and Set never store two rules that SameProgram equates, so erasing the first match
  // removes the program's only rule.
  for (auto it = rules_.begin(); it != rules_.end(); ++it) {
    if (SameProgram(it->program, program)) {
      rules_.erase(it);
      return true;
    }
  }
  return false;
}

std::optional<ProgramRule> ProgramRules::RuleFor(const FocusedProgram& focused) const {
  for (const ProgramRule& rule : rules_) {
    if (Matches(rule.program, focused)) return rule;
  }
  return std::nullopt;
}

int ProgramRules::SlotFor(const FocusedProgram& focused) const {
  const auto rule = RuleFor(focused);
  // With no matching rule, the default slot is returned.
  return rule ? rule->slot : defaultSlot_;
}

}  // namespace orbeko
