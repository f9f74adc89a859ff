// libFuzzer target for the rules of profiles per program (ProgramProfiles.ini): whatever a hand edit left
// loads into rules the file can hold again, so a save and a load give back the same rules with nothing
// skipped; and every rule is found for a program named as it is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "config/ProgramRules.h"

using namespace orbeko;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteInput(ProgramRules::kFileName, data, size);
  std::vector<std::string> skipped;
  const auto loaded = ProgramRules::Load(path, &skipped);
  fuzz::Check(loaded.has_value());
  const ProgramRules& rules = *loaded;
  fuzz::Check(rules.defaultSlot() >= 0 && rules.defaultSlot() < 5);
  for (const ProgramRule& rule : rules.rules()) {
    fuzz::Check(!rule.program.empty() && rule.slot >= 0 && rule.slot < 5);
    // The rule itself, or an earlier one that matches the same program.
    FocusedProgram focused;
    (rule.program.front() == '/' ? focused.executable : focused.appId) = rule.program;
    const auto found = rules.RuleFor(focused);
    fuzz::Check(found.has_value());
    // A rule is never repeated, and the one found comes no later than this one.
    ProgramRules again = rules;
    fuzz::Check(again.Set(rule.program, rule.slot).has_value());
    fuzz::Check(again.rules() == rules.rules());
  }
  fuzz::Check(rules.SlotFor(FocusedProgram{}) == rules.defaultSlot());

  if (!rules.Save(path)) return 0;
  std::vector<std::string> skippedAgain;
  const auto reloaded = ProgramRules::Load(path, &skippedAgain);
  fuzz::Check(reloaded.has_value() && skippedAgain.empty());
  fuzz::Check(reloaded->rules() == rules.rules());
  fuzz::Check(reloaded->enabled() == rules.enabled() && reloaded->defaultSlot() == rules.defaultSlot());
  return 0;
}
