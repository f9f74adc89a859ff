/*
 * Tests the rules behind the button page: DPI level toggling and how checks become a stored list,
 * wheel-lines box normalisation, report rate mapping, refusals of assignments and how accepted
 * ones are stored. Most tests are tables whose inputs each go through one free function and are
 * compared with the expected value. The fixture builds a default profile, an all-zero button macro
 * table and a macro library in a temporary directory. It also resets the global chineseUi to
 * English, so every test starts from the same language.
 */
#include "buttons/AssignmentRules.h"

#include <gtest/gtest.h>

#include <cstring>

#include "buttons/ButtonPageRules.h"
#include "config/MacroLibrary.h"
#include "config/ProfileConfig.h"
#include "config/UiText.h"
#include "platform/Sleeper.h"
#include "platform/TextUtil.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

// ---- DPI levels -------------------------------------------------------------------------------------

DpiChecks Checks(std::initializer_list<int> on) {
  // Value-initialised, so every level starts unchecked and only the listed indexes are set.
  DpiChecks c{};
  for (int i : on) c[static_cast<std::size_t>(i)] = true;
  return c;
}

// Each case applies one click to its own copy of the starting checks. With five levels checked a
// sixth is refused, and the single remaining level cannot be unchecked, so the count stays between
// one and five. Index 8 lies past the level buttons and is ignored.
TEST(DpiLevels, ClicksKeepOneToFiveLevels) {
  struct Case {
    const char* name;
    DpiChecks before;
    int clicked;
    DpiChecks after;
  } cases[] = {
      {"a sixth level is not added", Checks({0, 1, 2, 3, 4}), 6, Checks({0, 1, 2, 3, 4})},
      {"with five, a checked one goes", Checks({0, 1, 2, 3, 4}), 2, Checks({0, 1, 3, 4})},
      {"the only level stays", Checks({3}), 3, Checks({3})},
      {"an unchecked one is added", Checks({3}), 7, Checks({3, 7})},
      {"a checked one of two goes", Checks({3, 7}), 7, Checks({3})},
      {"a click outside the buttons changes nothing", Checks({1}), 8, Checks({1})},
  };
  for (const Case& c : cases) {
    DpiChecks checks = c.before;
    ClickDpiLevel(checks, c.clicked);
    EXPECT_EQ(checks, c.after) << c.name;
  }
}

// The levels are clicked in the order 7, 0, 4, yet WriteDpiList emits values by ascending index:
// 500, 1500, 3000.
TEST(DpiLevels, ListStaysAscendingWhateverTheClickOrder) {
  DpiChecks checks{};
  ClickDpiLevel(checks, 7);  // 3000
  ClickDpiLevel(checks, 0);  // 500
  ClickDpiLevel(checks, 4);  // 1500
  // Prefilled with 9 so the test shows that WriteDpiList zeroes every unused entry rather than
  // leaving it alone.
  std::int32_t levels[kDpiLevelCount] = {9, 9, 9, 9, 9, 9, 9, 9};
  WriteDpiList(checks, levels);
  EXPECT_EQ(std::vector<std::int32_t>(std::begin(levels), std::end(levels)),
            (std::vector<std::int32_t>{500, 1500, 3000, 0, 0, 0, 0, 0}));
  // Only the first five entries count when the page shows a stored list.
  const std::int32_t stored[kDpiLevelCount] = {750, 1000, 1500, 2000, 3000, 500, 0, 0};
  // The first five values 750, 1000, 1500, 2000 and 3000 map to indexes 1, 2, 4, 6 and 7. The
  // sixth value, 500 at index 0, stays unchecked.
  EXPECT_EQ(DpiChecksOf(stored), Checks({1, 2, 4, 6, 7}));
}

// ---- wheel lines box --------------------------------------------------------------------------------

TEST(ScrollLines, BoxTextIsPutInRange) {
  // Leading zeros are dropped ("0030" gives 30). Empty text or all zeros becomes 1, and any count
  // above 30 becomes 30.
  struct Case {
    const char* text;
    const char* shown;
    int lines;
  } cases[] = {
      {"007", "7", 7}, {"000", "1", 1},   {"", "1", 1},       {"45", "30", 30},        {"30", "30", 30},
      {"1", "1", 1},   {"123", "30", 30}, {"0030", "30", 30}, {"4294967297", "30", 30}};  // a run of digits too long
                                                                                          // for an int is still "more
                                                                                          // than 30"
  for (const Case& c : cases) {
    const ScrollLinesText n = NormalizeScrollLinesText(c.text);
    EXPECT_EQ(n.text, c.shown) << '"' << c.text << '"';
    EXPECT_EQ(n.lines, c.lines) << '"' << c.text << '"';
  }
}

// 125 Hz pairs with interval 8, 500 with 2 and 1000 with 1, both ways. An interval with no rate
// maps to 0.
TEST(ReportRate, RatesAndIntervalsMapBothWays) {
  for (auto [rate, interval] : {std::pair{125, 8}, {500, 2}, {1000, 1}}) {
    EXPECT_EQ(ReportIntervalOfRate(rate), interval);
    EXPECT_EQ(RateOfReportInterval(interval), rate);
  }
  EXPECT_EQ(RateOfReportInterval(4), 0);  // shows no rate checked
}

// ---- assignment rules -------------------------------------------------------------------------------

class AssignmentRulesTest : public ::testing::Test {
 protected:
  // macros_ is built from dir_, notifier_ and sleeper_. It can use them because members are
  // initialised in declaration order, and those three are declared before it.
  AssignmentRulesTest() : macros_(dir_.path(), notifier_, sleeper_) {
    // Zeroes the whole record first, so any field FillDefaultProfile leaves alone is zero.
    std::memset(&profile_, 0, sizeof profile_);
    FillDefaultProfile(profile_);
    macroTable_.fill(0);
    // Reset on every construction, because RefusalTextsInBothLanguages changes this global and
    // other tests expect English texts.
    chineseUi = 0;
  }

  // Builds a result with only value and kind set; kind defaults to kPlain.
  static AssignmentResult Result(int value, int kind = AssignmentResult::kPlain) {
    AssignmentResult r;
    r.value = value;
    r.kind = kind;
    return r;
  }
  // Overwrites the slot with a zeroed record that has the minimum size, the magic, an id and a
  // name. Storing a macro by that id later shows this name.
  void PutMacro(int slot, std::int32_t id, const char* name) {
    MacroRecord& m = macros_.slot(slot);
    std::memset(&m, 0, sizeof m);
    m.size = kMacroMinSize;
    m.magic = kMacroMagic;
    m.id = id;
    m.SetName(name);
  }
  // Marks the button as running the macro in the profile only; macroTable_ is left untouched.
  void SetMacro(int index, std::int32_t id) {
    profile_.buttons[index].functionCode = kFunctionMacro;
    profile_.buttons[index].macroId = id;
  }

  test::TempDir dir_;
  test::RecordingNotifier notifier_;
  RecordingSleeper sleeper_;
  MacroLibrary macros_;
  ProfileConfig profile_;
  // One macro id per button, 0 when the button runs no macro.
  std::array<std::int32_t, kButtonCount> macroTable_{};
};

// Under the K46 defaults, button 0 is the only Left-click one, so it accepts only value 1. SNIPE
// (142) is refused on buttons 5 and 6 but allowed on 4, and the left-click refusal wins over the
// sniper one. K42 allows two macro buttons and K46 three. The target button's own macro is not
// counted toward the limit.
TEST_F(AssignmentRulesTest, RulesRefuseInTheirOrder) {
  constexpr int kMacroId = 0x16000001;
  struct Case {
    const char* name;
    std::string model;
    std::vector<int> macroButtons;  // buttons already carrying a macro
    int index;
    AssignmentResult result;
    AssignmentRefusal expected;
  } cases[] = {
      {"Click for the only Left-click button", "K46", {}, 0, Result(1), AssignmentRefusal::kNone},
      {"anything else for it", "K46", {}, 0, Result(2), AssignmentRefusal::kLeftClick},
      {"a combination for it", "K46", {}, 0, Result(0x40000, AssignmentResult::kCombo), AssignmentRefusal::kLeftClick},
      {"another button keeps Click", "K46", {}, 2, Result(82), AssignmentRefusal::kNone},
      {"SNIPE on wheel up", "K46", {}, 5, Result(142), AssignmentRefusal::kSniper},
      {"SNIPE on wheel down", "K46", {}, 6, Result(142), AssignmentRefusal::kSniper},
      {"SNIPE on the back button", "K46", {}, 4, Result(142), AssignmentRefusal::kNone},
      {"left-click rule before the sniper rule", "K46", {}, 0, Result(142), AssignmentRefusal::kLeftClick},
      {"K42: a second macro button",
       "K42",
       {1},
       2,
       Result(kMacroId, AssignmentResult::kMacro),
       AssignmentRefusal::kNone},
      {"K42: a third macro button",
       "K42",
       {1, 2},
       3,
       Result(kMacroId, AssignmentResult::kMacro),
       AssignmentRefusal::kMacroLimit},
      {"K46: a third macro button",
       "K46",
       {1, 2},
       3,
       Result(kMacroId, AssignmentResult::kMacro),
       AssignmentRefusal::kNone},
      {"K46: a fourth macro button",
       "K46",
       {1, 2, 3},
       4,
       Result(kMacroId, AssignmentResult::kMacro),
       AssignmentRefusal::kMacroLimit},
      {"re-assigning a macro button does not count it",
       "K42",
       {1, 2},
       2,
       Result(kMacroId, AssignmentResult::kMacro),
       AssignmentRefusal::kNone},
  };
  // Restoring defaults per case keeps macro buttons set by an earlier case from counting in the
  // next one.
  for (const Case& c : cases) {
    FillDefaultProfile(profile_);
    for (int b : c.macroButtons) SetMacro(b, kMacroId);
    AssignmentResult r = c.result;
    // CheckAssignment receives the index both as an argument and inside the result, so the two are
    // kept equal.
    r.buttonIndex = c.index;
    EXPECT_EQ(CheckAssignment(profile_, c.index, r, c.model), c.expected) << c.name;
  }
}

TEST_F(AssignmentRulesTest, RefusalTextsInBothLanguages) {
  EXPECT_EQ(RefusalText(AssignmentRefusal::kLeftClick, "K46"),
            "At least one button must be configured as 'Left click'!");
  EXPECT_EQ(RefusalText(AssignmentRefusal::kSniper, "K46"), "This key can not use the sniper function!");
  EXPECT_EQ(RefusalText(AssignmentRefusal::kMacroLimit, "K42"), "Only up to 2 buttons can be set as macro key");
  EXPECT_EQ(RefusalText(AssignmentRefusal::kMacroLimit, "K410"), "Only up to 3 buttons can be set as macro key");
  // The global language switch selects the Chinese texts. The macro limit number follows the
  // model, not the language.
  chineseUi = 1;
  EXPECT_EQ(RefusalText(AssignmentRefusal::kLeftClick, "K46"), "请保留至少一个键为\"单击\"功能!");
  EXPECT_EQ(RefusalText(AssignmentRefusal::kMacroLimit, "K42"), "最多只能有2个按键能同时设置为宏");
  chineseUi = 0;
}

TEST_F(AssignmentRulesTest, EachKindIsStoredWithItsFields) {
  PutMacro(3, 0x05000010, "Combo burst");
  // Preset so that storing a combination on button 2 visibly clears its macro entry.
  macroTable_[2] = 0x05000099;

  StoreAssignment(profile_, macroTable_, 2, Result(0x00040100, AssignmentResult::kCombo), macros_);
  EXPECT_EQ(profile_.buttons[2].functionCode, kFunctionKeyCombo);
  EXPECT_EQ(profile_.buttons[2].comboCode, 0x00040100u);
  EXPECT_EQ(DisplayNameOf(profile_.buttons[2]), "Ctrl + A");
  EXPECT_EQ(macroTable_[2], 0);  // the button no longer runs its macro

  // The id matches the record put in slot 3, so the display name comes from the macro library.
  StoreAssignment(profile_, macroTable_, 3, Result(0x05000010, AssignmentResult::kMacro), macros_);
  EXPECT_EQ(profile_.buttons[3].functionCode, kFunctionMacro);
  EXPECT_EQ(profile_.buttons[3].macroId, 0x05000010);
  EXPECT_EQ(macroTable_[3], 0x05000010);
  EXPECT_EQ(DisplayNameOf(profile_.buttons[3]), "Combo burst");

  // An advanced result stores the open-folder kind and the tag 0xF40006. The path serves as both
  // the target and the shown name.
  AssignmentResult folder = Result(0xF40006, AssignmentResult::kAdvanced);
  folder.actionIndex = AssignmentResult::kFolder;
  folder.path = "/home/user/My Games";
  StoreAssignment(profile_, macroTable_, 4, folder, macros_);
  EXPECT_EQ(profile_.buttons[4].functionCode, kFunctionAdvanced);
  EXPECT_EQ(profile_.buttons[4].actionKind, kActionOpenFolder);
  EXPECT_EQ(profile_.buttons[4].actionTag, 0xF40006);
  EXPECT_EQ(TargetPathOf(profile_.buttons[4]), "/home/user/My Games");
  EXPECT_EQ(DisplayNameOf(profile_.buttons[4]), "/home/user/My Games");

  // A disabled result stores function code 121 whatever its value is; 7 is used here.
  StoreAssignment(profile_, macroTable_, 1, Result(7, AssignmentResult::kDisabled), macros_);
  EXPECT_EQ(profile_.buttons[1].functionCode, 121);
  EXPECT_EQ(DisplayNameOf(profile_.buttons[1]), "Disable key");

  StoreAssignment(profile_, macroTable_, 7, Result(82), macros_);
  EXPECT_EQ(profile_.buttons[7].functionCode, 82);
  EXPECT_EQ(DisplayNameOf(profile_.buttons[7]), FunctionName(82));
  // 82 is not button 7's factory function, so the button counts as changed. Storing
  // FactoryFunction(7) makes it unchanged again.
  EXPECT_TRUE(IsChangedFromFactory(profile_, 7));
  StoreAssignment(profile_, macroTable_, 7, Result(FactoryFunction(7)), macros_);
  EXPECT_FALSE(IsChangedFromFactory(profile_, 7));
}

TEST_F(AssignmentRulesTest, LongPathsAreCutToTheRecord) {
  AssignmentResult r = Result(0xE00006, AssignmentResult::kAdvanced);
  r.actionIndex = AssignmentResult::kFile;
  // The path is 401 characters, longer than the record holds. Both the stored target and the
  // display name come back cut to kPathUnits - 1 units.
  r.path = "/" + std::string(400, 'x');
  StoreAssignment(profile_, macroTable_, 0, r, macros_);
  EXPECT_EQ(TargetPathOf(profile_.buttons[0]).size(), kPathUnits - 1);
  EXPECT_EQ(DisplayNameOf(profile_.buttons[0]).size(), kPathUnits - 1);
}

}  // namespace
}  // namespace orbeko
