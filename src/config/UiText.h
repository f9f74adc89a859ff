#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace orbeko {

// 1 while Simplified Chinese is the interface language: built-in texts then take their Chinese form.
extern std::atomic<int> chineseUi;
// 1 when the installed skin is the Chinese one; set once at start.
extern std::atomic<int> chineseSkin;

// The interface texts, keyed by their str_* names, UTF-8. A key that is not loaded reads as empty.
// Filled from the language file; safe to read from any thread.
class UiText {
 public:
  static UiText& Instance();

  std::string Get(std::string_view key) const;
  void Set(std::string_view key, std::string text);
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> texts_;
};

// Shorthand for UiText::Instance().Get(key).
inline std::string UiTextOf(std::string_view key) {
  return UiText::Instance().Get(key);
}

class XmlDocument;

// The entries of the table in the order the loader fills them: the 107 keys and, where they sit, the
// three entries without a key (given as ""). Those are never filled from a file and read as empty:
// UiTextOf("") is always "". Other tables that speak of these texts (the hover hints) are built from
// this list rather than naming the keys again.
inline constexpr std::size_t kUiTextKeyCount = 107;
inline constexpr std::size_t kUiTextEntryCount = 110;
inline constexpr std::array<std::string_view, kUiTextEntryCount> kUiTextEntries = {
    // main window: tabs, profile buttons, apply
    "str_main",
    "str_led_title",
    "str_macro_manager",
    "str_sts",
    "str_about",
    "str_profile1",
    "str_profile2",
    "str_profile3",
    "str_profile4",
    "str_profile5",
    "str_ok",
    // button settings page
    "str_dpiwant",
    "str_mouseSpeed",
    "str_improveAccuracy",
    "str_sheight",
    "str_rollingrate",
    "str_rollerColumn",
    "str_rollerScreen",
    // basic functions
    "str_close",
    "str_lock",
    "str_run",
    "str_show",
    "str_win8_classic",
    "str_win8_switch",
    "str_win8_winp",
    "str_win8_winm",
    "str_find",
    "str_mouseleft",
    "str_mousemiddle",
    "str_mouseright",
    "str_pre",
    "str_back",
    "str_player",
    "str_PL",
    "str_stop",
    "str_pre_media",
    "str_next_media",
    "str_vol_dw",
    "str_vol_up",
    "str_mute",
    "str_snipe",
    "str_fire",
    // advanced functions
    "str_advanced_sound",
    "str_advanced_exe",
    "str_advanced_file",
    "str_advanced_dir",
    // lighting page
    "str_ledspe",
    "str_led_apmbre",
    "str_led_off",
    "str_led_norbre",
    "str_led_frequency",
    "str_led_brealways",
    "str_led_brightness",
    "str_led_body_on",
    "str_led_body_off",
    "str_led_custom",
    // macro page
    "str_new_macro",
    "str_del_macro",
    "",
    "",
    "str_macro_new",
    "str_macro_del",
    "str_macro_modify",
    "str_macro_start",
    "str_macro_end",
    "str_macro_delay",
    "str_macro_loop",
    "str_click",
    "str_middle",
    "str_menu",
    "str_macro_msg6",
    "str_macro_msg7",
    "",
    // statistics page
    "str_cups",
    "str_resetSts",
    // support page
    "str_update",
    "str_importFile",
    "str_exportFile",
    "str_orbekoWeb",
    "str_defaultname",
    // message formats
    "str_msg2",
    "str_msg4",
    "str_msg5",
    // section captions and labels
    "str_dpi_setting",
    "str_sensor",
    "str_usbrate",
    "str_windows_scroll",
    "str_mouse_key",
    "str_panel",
    "str_cur_function",
    "str_key_com",
    "str_macro_set",
    "str_basic",
    "str_advance",
    "str_disable",
    "str_default_setting",
    "str_browse",
    "str_backlight",
    "str_breath_speed",
    "str_proximity_sensing",
    "str_color_setting",
    "str_cur_color",
    "str_choose_color",
    "str_preset_color",
    "str_custom_color",
    "str_macro_choose",
    "str_marco_list",
    "str_key_list",
    "str_driver_version",
    "str_firmware_version",
};
// The texts of windows beyond those of the table above (the program profiles window and its button),
// read from the same files by LoadUiText after the table's keys and checked with them.
inline constexpr std::array<std::string_view, 14> kUiTextAddedKeys = {
    "str_rules_title", "str_rules_tip",    "str_rules_enabled",     "str_rules_program", "str_rules_profile",
    "str_rules_empty", "str_rules_add",    "str_rules_remove",      "str_rules_default", "str_rules_choose_file",
    "str_rules_ok",    "str_rules_cancel", "str_rules_save_failed", "str_rules_unseen",
};
const std::array<std::string_view, kUiTextEntryCount>& UiTextEntries();
// The 107 keys alone, in loader order.
const std::array<std::string_view, kUiTextKeyCount>& UiTextKeys();

// The text of `key` in `document`: from the top, find a `group` element, enter it and look for a `key`
// child; when there is none, go on into the next `group` element nested at that level. nullopt when the
// key is found nowhere.
std::optional<std::string> FindText(XmlDocument& document, std::string_view group, std::string_view key);
// As FindText, with "" for a key found nowhere.
std::string LookupText(XmlDocument& document, std::string_view group, std::string_view key);
// LookupText on the process-wide document (SharedXmlDocument), locked for the call. To read several
// keys of one load without another thread's load in between, hold a SharedXmlDocument meanwhile.
std::string LookupText(std::string_view group, std::string_view key);

// Loads a language file into the process-wide document and refills every keyed entry of the table, then
// the added keys, from its "config" group, in loader order: a key the file lacks, or a file that cannot
// be read, leaves the entry empty. Returns what the load returned (false when the file could not be
// read); no message.
bool LoadUiText(const std::string& path);

// The text of `key`, or `fallback` while no language file supplies it (orbeko-ctl, a broken file), so a
// message never comes out empty.
inline std::string UiTextOr(std::string_view key, std::string_view fallback) {
  std::string text = UiTextOf(key);
  return text.empty() ? std::string(fallback) : text;
}

// The built-in message for a file or folder that does not exist; one %s for the path.
inline constexpr const char* kMissingFileText = "Failed to open file, check whether there is a %s path?";

// The built-in text in the interface language: `chinese` while chineseUi is 1, else `english`.
inline const char* BuiltInText(const char* english, const char* chinese) {
  return chineseUi.load() == 1 ? chinese : english;
}

}  // namespace orbeko
