// The status-line texts of the hover hints: which interface text each hint number shows.

#include "app/HoverHints.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/UiText.h"

namespace orbeko {
namespace {

// The hint table is built from the interface texts' own list; this pins what it gives, number by
// number, so an edit to either list cannot move a hint. The buttons' hints 19..25 are left out: they show
// the profile's names, not a text of the table.
TEST(HoverHintsTest, EachHintNumberShowsItsInterfaceText) {
  for (const std::string_view key : UiTextKeys()) UiText::Instance().Set(key, "<" + std::string(key) + ">");
  const char* const expected =
      "1<str_main> 2<str_led_title> 3<str_macro_manager> 4<str_sts> 5<str_about> 6<str_profile1> "
      "7<str_profile2> 8<str_profile3> 9<str_profile4> 10<str_profile5> 11<str_ok> 12<str_dpiwant> "
      "13<str_mouseSpeed> 14<str_improveAccuracy> 15<str_sheight> 16<str_rollingrate> 17<str_rollerColumn> "
      "18<str_rollerScreen> "
      "26<str_ledspe> 27<str_led_apmbre> 28<str_led_off> 29<str_led_norbre> 30<str_led_frequency> "
      "31<str_led_brealways> 32<str_led_brightness> "
      "37<str_led_body_on> 38<str_led_body_off> 39<str_led_custom> 40<str_new_macro> 41<str_del_macro> "
      "44<str_macro_new> 45<str_macro_del> 46<str_macro_modify> 47<str_macro_start> 48<str_macro_end> "
      "49<str_macro_delay> 50<str_macro_loop> 51<str_click> 52<str_middle> 53<str_menu> 54<str_macro_msg6> "
      "55<str_macro_msg7> "
      "57<str_cups> 58<str_resetSts> 59<str_update> 60<str_orbekoWeb> 61<str_importFile> 62<str_exportFile> "
      "63<str_defaultname> "
      "64<str_dpi_setting> 65<str_sensor> 66<str_usbrate> 67<str_windows_scroll> 68<str_mouse_key> "
      "69<str_panel> 70<str_cur_function> 71<str_key_com> 72<str_macro_set> 73<str_basic> 74<str_advance> "
      "75<str_disable> 76<str_default_setting> 77<str_browse> 78<str_backlight> 79<str_breath_speed> "
      "83<str_proximity_sensing> 84<str_color_setting> 85<str_cur_color> 86<str_choose_color> "
      "87<str_preset_color> 88<str_custom_color> 89<str_macro_choose> 90<str_marco_list> 91<str_key_list> "
      "92<str_driver_version> 93<str_firmware_version>";
  auto profile = std::make_unique<ProfileConfig>();
  std::string actual;
  for (int hint = -1; hint <= 100; ++hint) {
    if (hint >= 19 && hint <= 25) continue;
    const std::string text = HoverHintText(hint, *profile);
    if (text.empty()) continue;
    if (!actual.empty()) actual += ' ';
    actual += std::to_string(hint) + text;
  }
  UiText::Instance().Clear();
  EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace orbeko
