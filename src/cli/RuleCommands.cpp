/*
 * Implements the `rules` subcommands that list and edit which profile each program gets. When
 * context.owner is set, each verb becomes one bus call and the running program saves the change.
 * Otherwise the rules file in the data folder is loaded, edited and saved here. The bus and the
 * printed output use profiles 1..5, while ProgramRules stores slots 0..4, so every value crossing
 * that boundary is shifted by one. Edit gives each editing verb this same owner-or-file choice.
 */
#include "cli/RuleCommands.h"

#include <cstdio>
#include <functional>
#include <optional>

#include "cli/CtlRoute.h"
#include "cli/DriverBusClient.h"
#include "config/ProgramRules.h"

namespace orbeko::ctl {

namespace {

// A profile as typed, 1..5.
std::optional<unsigned> ProfileArg(const std::string& text) {
  // Only a single digit from '1' to '5' is accepted, so "05", "6" and "" all yield no profile.
  if (text.size() != 1 || text[0] < '1' || text[0] > '5') return std::nullopt;
  return static_cast<unsigned>(text[0] - '0');
}

int NoSuchProfile(const std::string& text) {
  return UsageError("no profile " + text + ": profiles are 1 to 5");
}

void Print(const RulesAnswer& rules) {
  // Each rule prints as profile, then a tab, then the program name, followed by two summary lines.
  for (const auto& [program, profile] : rules.rules) std::printf("%u\t%s\n", profile, program.c_str());
  std::printf("default profile: %u\n", rules.defaultProfile);
  std::printf("profiles per program: %s\n", rules.enabled ? "on" : "off");
}

// The rules file of the data folder; what of it cannot be read is said, as the rest is used.
Result<ProgramRules> LoadAlone(const CtlContext& context) {
  // Lines of the file that could not be used are printed to stderr while the remaining rules are
  // still returned.
  const std::string path = ProgramRules::PathIn(context.paths.dataFolder);
  std::vector<std::string> skipped;
  auto rules = ProgramRules::Load(path, &skipped);
  for (const std::string& line : skipped) std::fprintf(stderr, "orbeko-ctl: %s: %s\n", path.c_str(), line.c_str());
  return rules;
}

int List(CtlContext& context) {
  if (context.owner) {
    const auto answer = context.owner->ListRules();
    if (!answer) return OwnerFailed(answer.error());
    Print(*answer);
    return kExitOk;
  }
  const auto rules = LoadAlone(context);
  if (!rules) return Failure(rules.error().reason);
  // defaultSlot 0 is shown as default profile 1, matching what the owner answers.
  RulesAnswer answer{{}, rules->enabled(), static_cast<unsigned>(rules->defaultSlot() + 1)};
  for (const ProgramRule& rule : rules->rules()) answer.rules.emplace_back(rule.program, rule.slot + 1);
  Print(answer);
  return kExitOk;
}

// One edit, made by the running program (which saves and shows it) or here on the file.
int Edit(CtlContext& context, const std::function<Status(DriverBusClient&)>& throughOwner,
         const std::function<Status(ProgramRules&)>& alone) {
  if (context.owner) {
    // With an owner, the file is neither read nor written here.
    if (const Status done = throughOwner(*context.owner); !done) return OwnerFailed(done.error());
    return kExitOk;
  }
  auto rules = LoadAlone(context);
  if (!rules) return Failure(rules.error().reason);
  if (const Status edited = alone(rules.value()); !edited) return Failure(edited.error().reason);
  // The file is saved back to the same path it was loaded from, and only after the edit succeeded.
  if (const Status saved = rules->Save(ProgramRules::PathIn(context.paths.dataFolder)); !saved) {
    return Failure(saved.error().reason);
  }
  return kExitOk;
}

}  // namespace

int RunRules(CtlContext& context, const std::vector<std::string>& args) {
  if (args.empty()) return UsageError("rules needs list, add, remove, default, on or off");
  const std::string& verb = args[0];
  // `given` counts the arguments after the verb.
  const std::size_t given = args.size() - 1;
  if (verb == "list") {
    if (given != 0) return UsageError("rules list takes no arguments");
    return List(context);
  }
  if (verb == "add") {
    if (given != 2) return UsageError("rules add takes PROGRAM PROFILE");
    const std::string& program = args[1];
    const auto profile = ProfileArg(args[2]);
    if (!profile) return NoSuchProfile(args[2]);
    // The lambdas capture locals by reference, which holds because Edit calls them before RunRules
    // returns.
    return Edit(
        context, [&](DriverBusClient& owner) { return owner.SetRule(program, *profile); },
        [&](ProgramRules& rules) { return rules.Set(program, static_cast<int>(*profile) - 1); });
  }
  if (verb == "remove") {
    if (given != 1) return UsageError("rules remove takes PROGRAM");
    const std::string& program = args[1];
    return Edit(
        context, [&](DriverBusClient& owner) { return owner.RemoveRule(program); },
        [&](ProgramRules& rules) -> Status {
          // Removing a program with no rule is a failure, not a silent no-op.
          if (!rules.Remove(program)) return orbeko::Failure{"no rule for " + program};
          return {};
        });
  }
  if (verb == "default") {
    if (given != 1) return UsageError("rules default takes PROFILE");
    const auto profile = ProfileArg(args[1]);
    if (!profile) return NoSuchProfile(args[1]);
    return Edit(
        context, [&](DriverBusClient& owner) { return owner.SetDefaultProfile(*profile); },
        [&](ProgramRules& rules) { return rules.SetDefaultSlot(static_cast<int>(*profile) - 1); });
  }
  if (verb == "on" || verb == "off") {
    if (given != 0) return UsageError("rules " + verb + " takes no arguments");
    const bool on = verb == "on";
    // Switching on or off cannot fail locally, so the file is always saved afterwards.
    return Edit(
        context, [on](DriverBusClient& owner) { return owner.SetRulesEnabled(on); },
        [on](ProgramRules& rules) -> Status {
          rules.SetEnabled(on);
          return {};
        });
  }
  return UsageError("unknown rules command " + verb);
}

}  // namespace orbeko::ctl
