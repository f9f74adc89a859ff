#include "app/HoverHints.h"

#include <array>
#include <string_view>

#include "buttons/FunctionCatalogue.h"
#include "config/UiText.h"

namespace orbeko {

namespace {

constexpr int kFirstButtonHint = 19;
constexpr int kLastButtonHint = 25;

// Interface text keys by hint number; empty entries are slots no key fills.
constexpr std::array<std::string_view, 100> kHintKeys = [] {
  std::array<std::string_view, 100> keys{};
  constexpr std::string_view k1[] = {"str_main",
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
                                     "str_dpiwant",
                                     "str_mouseSpeed",
                                     "str_improveAccuracy",
                                     "str_sheight",
                                     "str_rollingrate",
                                     "str_rollerColumn",
                                     "str_rollerScreen"};
  for (std::size_t i = 0; i < std::size(k1); ++i) keys[1 + i] = k1[i];
  constexpr std::string_view k26[] = {"str_ledspe",        "str_led_apmbre",    "str_led_off",       "str_led_norbre",
                                      "str_led_frequency", "str_led_brealways", "str_led_brightness"};
  for (std::size_t i = 0; i < std::size(k26); ++i) keys[26 + i] = k26[i];
  constexpr std::string_view k37[] = {"str_led_body_on", "str_led_body_off", "str_led_custom", "str_new_macro",
                                      "str_del_macro"};
  for (std::size_t i = 0; i < std::size(k37); ++i) keys[37 + i] = k37[i];
  constexpr std::string_view k44[] = {"str_macro_new", "str_macro_del",   "str_macro_modify", "str_macro_start",
                                      "str_macro_end", "str_macro_delay", "str_macro_loop",   "str_click",
                                      "str_middle",    "str_menu",        "str_macro_msg6",   "str_macro_msg7"};
  for (std::size_t i = 0; i < std::size(k44); ++i) keys[44 + i] = k44[i];
  constexpr std::string_view k57[] = {"str_cups",       "str_resetSts",   "str_update",     "str_orbekoWeb",
                                      "str_importFile", "str_exportFile", "str_defaultname"};
  for (std::size_t i = 0; i < std::size(k57); ++i) keys[57 + i] = k57[i];
  constexpr std::string_view k64[] = {"str_dpi_setting",     "str_sensor", "str_usbrate",      "str_windows_scroll",
                                      "str_mouse_key",       "str_panel",  "str_cur_function", "str_key_com",
                                      "str_macro_set",       "str_basic",  "str_advance",      "str_disable",
                                      "str_default_setting", "str_browse", "str_backlight",    "str_breath_speed"};
  for (std::size_t i = 0; i < std::size(k64); ++i) keys[64 + i] = k64[i];
  constexpr std::string_view k83[] = {"str_proximity_sensing", "str_color_setting",   "str_cur_color",
                                      "str_choose_color",      "str_preset_color",    "str_custom_color",
                                      "str_macro_choose",      "str_marco_list",      "str_key_list",
                                      "str_driver_version",    "str_firmware_version"};
  for (std::size_t i = 0; i < std::size(k83); ++i) keys[83 + i] = k83[i];
  return keys;
}();

}  // namespace

std::string HoverHintText(int hint, ProfileConfig& profile) {
  if (hint >= kFirstButtonHint && hint <= kLastButtonHint) {
    const int index = hint - kFirstButtonHint;
    ButtonAssignment& button = profile.buttons[index];
    const std::string shown = HoverName(button, index);
    if (shown != DisplayNameOf(button)) SetDisplayName(button, shown);
    return shown;
  }
  if (hint < 0 || hint >= static_cast<int>(kHintKeys.size()) || kHintKeys[static_cast<std::size_t>(hint)].empty()) {
    return {};
  }
  return UiTextOf(kHintKeys[static_cast<std::size_t>(hint)]);
}

}  // namespace orbeko
