#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/FocusSource.h"
#include "platform/Result.h"

namespace orbeko {

// One rule: a program and the profile slot (0..4) its focus brings. `program` is an absolute executable path
// (it starts with '/') or an app id / window class.
struct ProgramRule {
  std::string program;
  int slot = 0;

  bool operator==(const ProgramRule&) const = default;
};

// The per-program profile rules, kept in the data folder in a small INI file of their own
// (ProgramProfiles.ini) that people may read and edit by hand. Profiles are numbered 1..5 in the file,
// slots 0..4 here.
class ProgramRules {
 public:
  static constexpr const char* kFileName = "ProgramProfiles.ini";
  static std::string PathIn(const std::string& dataFolder);

  // A missing file gives the empty, switched-off rules. Lines that cannot be read are skipped and said in
  // `skipped` (one sentence each, with the line number), so a hand edit never stops the rest.
  static Result<ProgramRules> Load(const std::string& path, std::vector<std::string>* skipped = nullptr);
  // Written crash-safe (a temporary file renamed over the old one).
  Status Save(const std::string& path) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  int defaultSlot() const { return defaultSlot_; }
  Status SetDefaultSlot(int slot);

  const std::vector<ProgramRule>& rules() const { return rules_; }
  // Adds the rule, or changes the slot of the program's rule when it has one.
  Status Set(const std::string& program, int slot);
  // False when the program has no rule.
  bool Remove(const std::string& program);

  // The slot for the focused program: its rule's, or the default slot when no rule matches.
  int SlotFor(const FocusedProgram& focused) const;
  // The rule that matches, if any (the first in the file's order).
  std::optional<ProgramRule> RuleFor(const FocusedProgram& focused) const;

 private:
  bool enabled_ = false;
  int defaultSlot_ = 0;
  std::vector<ProgramRule> rules_;
};

}  // namespace orbeko
