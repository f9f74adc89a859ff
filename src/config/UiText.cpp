#include "config/UiText.h"

#include "config/XmlDocument.h"

namespace orbeko {

std::atomic<int> chineseUi{0};
std::atomic<int> chineseSkin{0};

UiText& UiText::Instance() {
  static UiText table;
  return table;
}

std::string UiText::Get(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const auto it = texts_.find(key);
  return it == texts_.end() ? std::string() : it->second;
}

void UiText::Set(std::string_view key, std::string text) {
  std::lock_guard lock(mutex_);
  texts_.insert_or_assign(std::string(key), std::move(text));
}

void UiText::Clear() {
  std::lock_guard lock(mutex_);
  texts_.clear();
}

namespace {

// Loader order; "" marks the three keyless entries of the macro page.
constexpr std::array<std::string_view, kUiTextEntryCount> kEntries = {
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

constexpr std::array<std::string_view, kUiTextKeyCount> MakeKeys() {
  std::array<std::string_view, kUiTextKeyCount> keys{};
  std::size_t n = 0;
  for (const auto entry : kEntries) {
    if (!entry.empty()) keys[n++] = entry;
  }
  return keys;
}

constexpr std::size_t CountKeyless() {
  std::size_t n = 0;
  for (const auto entry : kEntries) n += entry.empty() ? 1 : 0;
  return n;
}
static_assert(CountKeyless() == kUiTextEntryCount - kUiTextKeyCount);

constexpr std::array<std::string_view, kUiTextKeyCount> kKeys = MakeKeys();

}  // namespace

const std::array<std::string_view, kUiTextEntryCount>& UiTextEntries() {
  return kEntries;
}

const std::array<std::string_view, kUiTextKeyCount>& UiTextKeys() {
  return kKeys;
}

std::optional<std::string> FindText(XmlDocument& document, std::string_view group, std::string_view key) {
  document.Rewind();
  while (document.FindElement(group)) {
    document.EnterElement();
    if (document.FindElement(key)) return document.ElementText();
    // Not on this level: the next FindElement of the group looks for a group nested here.
  }
  return std::nullopt;
}

std::string LookupText(XmlDocument& document, std::string_view group, std::string_view key) {
  return FindText(document, group, key).value_or(std::string());
}

std::string LookupText(std::string_view group, std::string_view key) {
  SharedXmlDocument document;
  return LookupText(*document, group, key);
}

bool LoadUiText(const std::string& path) {
  SharedXmlDocument document;
  const bool loaded = document->LoadFile(path);
  auto& table = UiText::Instance();
  for (const auto key : kKeys) table.Set(key, LookupText(*document, "config", key));
  return loaded;
}

}  // namespace orbeko
