/*
 * Checks the conversions between the virtual key codes used here, Linux evdev codes and xkb
 * keysyms, and how the layout that turns a virtual key into its character is chosen when no X
 * display is set. The first test round-trips each table row in all four directions and then pins
 * the one-way cases. The second changes the layout through the environment and relies on UseLayout
 * and ReloadLayout to read it again.
 */
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "support/TestSupport.h"

namespace orbeko {
namespace {

// Every row must map both ways, so the table holds only keys with a one-to-one mapping; codes that
// several keys share are checked in one direction only, after the loop.
TEST(KeyCodesTest, VirtualKeysRoundTripThroughEvdevAndKeysyms) {
  struct Case {
    std::uint8_t vk;
    int evdev;
    std::uint32_t keysym;
  } cases[] = {
      {0x41, KEY_A, XKB_KEY_a},
      {0x30, KEY_0, XKB_KEY_0},
      {0x0D, KEY_ENTER, XKB_KEY_Return},
      {0xA0, KEY_LEFTSHIFT, XKB_KEY_Shift_L},
      {0xA5, KEY_RIGHTALT, XKB_KEY_Alt_R},
      {0x5B, KEY_LEFTMETA, XKB_KEY_Super_L},
      {0x60, KEY_KP0, XKB_KEY_KP_0},
      {0x7B, KEY_F12, XKB_KEY_F12},
      {0xBA, KEY_SEMICOLON, XKB_KEY_semicolon},
      {0xE2, KEY_102ND, XKB_KEY_less},
  };
  for (const auto& c : cases) {
    // The hex value of the virtual key names the failing row.
    EXPECT_EQ(KeyCodes::VkToEvdev(c.vk), c.evdev) << std::hex << int(c.vk);
    EXPECT_EQ(KeyCodes::EvdevToVk(c.evdev), c.vk) << std::hex << int(c.vk);
    EXPECT_EQ(KeyCodes::VkToKeysym(c.vk), c.keysym) << std::hex << int(c.vk);
    EXPECT_EQ(KeyCodes::KeysymToVk(c.keysym), c.vk) << std::hex << int(c.vk);
  }
  // The uppercase keysym maps to the same key as the lowercase one, which is why only the
  // lowercase keysym is in the round-trip table.
  EXPECT_EQ(KeyCodes::KeysymToVk(XKB_KEY_A), 0x41) << "either letter case";
  EXPECT_EQ(KeyCodes::EvdevToVk(KEY_KPENTER), 0x0D) << "keypad Enter reports as Enter";
  EXPECT_EQ(KeyCodes::VkToEvdev(0x10), KEY_LEFTSHIFT) << "generic Shift";
  // 0 means "no key" on the evdev side, in both directions.
  EXPECT_EQ(KeyCodes::VkToEvdev(0x01), 0) << "mouse buttons are no keys";
  EXPECT_EQ(KeyCodes::EvdevToVk(0), 0);
}

TEST(KeyCodesTest, WithoutDisplayTheLayoutComesFromTheEnvironmentOrIsUs) {
  // With DISPLAY unset, the layout cannot come from an X server.
  test::ScopedEnv display("DISPLAY", std::nullopt);
  {
    test::ScopedEnv layout("XKB_DEFAULT_LAYOUT", std::nullopt);
    // With neither variable set, the layout falls back to us, where the key paired with
    // KEY_SEMICOLON gives ';'.
    KeyCodes::UseLayout("");
    EXPECT_EQ(KeyCodes::LayoutCharacter(0xBA), ";");
  }
  {
    test::ScopedEnv layout("XKB_DEFAULT_LAYOUT", std::string("de"));
    // ReloadLayout reads the environment again, so the de layout takes effect for the same key.
    KeyCodes::ReloadLayout();
    EXPECT_EQ(KeyCodes::LayoutCharacter(0xBA), "\xC3\x96");  // Ö
  }
  // Reloaded after the de scope has ended, so this check runs on whatever layout the environment
  // gives at that point.
  KeyCodes::ReloadLayout();
  EXPECT_EQ(KeyCodes::LayoutCharacter(0x70), "") << "F1 has no character";
}

}  // namespace
}  // namespace orbeko
