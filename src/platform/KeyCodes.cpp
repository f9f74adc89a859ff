/*
 * Translates virtual keys to evdev codes and US keysyms and back through one table, kKeys, which
 * every lookup scans in order and takes the first match from. LayoutCharacter names a key's
 * character on the current layout through one process-wide Layout. On the first character, Layout
 * loads xkbcommon (and, if present, xcb and xkbcommon-x11) by name into a static XkbCalls. It then
 * builds a context, keymap and state on demand from the X server's keymap, a chosen layout,
 * $XKB_DEFAULT_LAYOUT or "us". ReloadLayout and UseLayout drop these objects so the next character
 * rebuilds them. A mutex serialises all use of the layout state.
 */
#include "platform/KeyCodes.h"

#include <linux/input-event-codes.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <mutex>

#include "platform/SharedLibrary.h"
#include "platform/TextUtil.h"

namespace orbeko::KeyCodes {

namespace {

// One key: its virtual key, evdev code and US keysym. A keysym of 0 marks a key with none, as in
// the KEY_PRINT row.
struct KeyRow {
  std::uint8_t vk;
  int evdev;
  std::uint32_t keysym;
};

// Sided modifiers come before the generic ones so that an evdev code maps to its sided virtual key.
constexpr KeyRow kKeys[] = {
    {0x08, KEY_BACKSPACE, XKB_KEY_BackSpace},
    {0x09, KEY_TAB, XKB_KEY_Tab},
    {0x0C, KEY_CLEAR, XKB_KEY_Clear},
    {0x0D, KEY_ENTER, XKB_KEY_Return},
    {0x13, KEY_PAUSE, XKB_KEY_Pause},
    {0x14, KEY_CAPSLOCK, XKB_KEY_Caps_Lock},
    {0x1B, KEY_ESC, XKB_KEY_Escape},
    {0x20, KEY_SPACE, XKB_KEY_space},
    {0x21, KEY_PAGEUP, XKB_KEY_Prior},
    {0x22, KEY_PAGEDOWN, XKB_KEY_Next},
    {0x23, KEY_END, XKB_KEY_End},
    {0x24, KEY_HOME, XKB_KEY_Home},
    {0x25, KEY_LEFT, XKB_KEY_Left},
    {0x26, KEY_UP, XKB_KEY_Up},
    {0x27, KEY_RIGHT, XKB_KEY_Right},
    {0x28, KEY_DOWN, XKB_KEY_Down},
    {0x29, KEY_SELECT, XKB_KEY_Select},
    {0x2A, KEY_PRINT, 0},
    {0x2C, KEY_SYSRQ, XKB_KEY_Print},
    {0x2D, KEY_INSERT, XKB_KEY_Insert},
    {0x2E, KEY_DELETE, XKB_KEY_Delete},
    {0x2F, KEY_HELP, XKB_KEY_Help},
    {0x30, KEY_0, XKB_KEY_0},
    {0x31, KEY_1, XKB_KEY_1},
    {0x32, KEY_2, XKB_KEY_2},
    {0x33, KEY_3, XKB_KEY_3},
    {0x34, KEY_4, XKB_KEY_4},
    {0x35, KEY_5, XKB_KEY_5},
    {0x36, KEY_6, XKB_KEY_6},
    {0x37, KEY_7, XKB_KEY_7},
    {0x38, KEY_8, XKB_KEY_8},
    {0x39, KEY_9, XKB_KEY_9},
    {0x41, KEY_A, XKB_KEY_a},
    {0x42, KEY_B, XKB_KEY_b},
    {0x43, KEY_C, XKB_KEY_c},
    {0x44, KEY_D, XKB_KEY_d},
    {0x45, KEY_E, XKB_KEY_e},
    {0x46, KEY_F, XKB_KEY_f},
    {0x47, KEY_G, XKB_KEY_g},
    {0x48, KEY_H, XKB_KEY_h},
    {0x49, KEY_I, XKB_KEY_i},
    {0x4A, KEY_J, XKB_KEY_j},
    {0x4B, KEY_K, XKB_KEY_k},
    {0x4C, KEY_L, XKB_KEY_l},
    {0x4D, KEY_M, XKB_KEY_m},
    {0x4E, KEY_N, XKB_KEY_n},
    {0x4F, KEY_O, XKB_KEY_o},
    {0x50, KEY_P, XKB_KEY_p},
    {0x51, KEY_Q, XKB_KEY_q},
    {0x52, KEY_R, XKB_KEY_r},
    {0x53, KEY_S, XKB_KEY_s},
    {0x54, KEY_T, XKB_KEY_t},
    {0x55, KEY_U, XKB_KEY_u},
    {0x56, KEY_V, XKB_KEY_v},
    {0x57, KEY_W, XKB_KEY_w},
    {0x58, KEY_X, XKB_KEY_x},
    {0x59, KEY_Y, XKB_KEY_y},
    {0x5A, KEY_Z, XKB_KEY_z},
    {0x5B, KEY_LEFTMETA, XKB_KEY_Super_L},
    {0x5C, KEY_RIGHTMETA, XKB_KEY_Super_R},
    {0x5D, KEY_COMPOSE, XKB_KEY_Menu},
    {0x5F, KEY_SLEEP, XKB_KEY_XF86Sleep},
    {0x60, KEY_KP0, XKB_KEY_KP_0},
    {0x61, KEY_KP1, XKB_KEY_KP_1},
    {0x62, KEY_KP2, XKB_KEY_KP_2},
    {0x63, KEY_KP3, XKB_KEY_KP_3},
    {0x64, KEY_KP4, XKB_KEY_KP_4},
    {0x65, KEY_KP5, XKB_KEY_KP_5},
    {0x66, KEY_KP6, XKB_KEY_KP_6},
    {0x67, KEY_KP7, XKB_KEY_KP_7},
    {0x68, KEY_KP8, XKB_KEY_KP_8},
    {0x69, KEY_KP9, XKB_KEY_KP_9},
    {0x6A, KEY_KPASTERISK, XKB_KEY_KP_Multiply},
    {0x6B, KEY_KPPLUS, XKB_KEY_KP_Add},
    {0x6C, KEY_KPCOMMA, XKB_KEY_KP_Separator},
    {0x6D, KEY_KPMINUS, XKB_KEY_KP_Subtract},
    {0x6E, KEY_KPDOT, XKB_KEY_KP_Decimal},
    {0x6F, KEY_KPSLASH, XKB_KEY_KP_Divide},
    {0x70, KEY_F1, XKB_KEY_F1},
    {0x71, KEY_F2, XKB_KEY_F2},
    {0x72, KEY_F3, XKB_KEY_F3},
    {0x73, KEY_F4, XKB_KEY_F4},
    {0x74, KEY_F5, XKB_KEY_F5},
    {0x75, KEY_F6, XKB_KEY_F6},
    {0x76, KEY_F7, XKB_KEY_F7},
    {0x77, KEY_F8, XKB_KEY_F8},
    {0x78, KEY_F9, XKB_KEY_F9},
    {0x79, KEY_F10, XKB_KEY_F10},
    {0x7A, KEY_F11, XKB_KEY_F11},
    {0x7B, KEY_F12, XKB_KEY_F12},
    {0x7C, KEY_F13, XKB_KEY_F13},
    {0x7D, KEY_F14, XKB_KEY_F14},
    {0x7E, KEY_F15, XKB_KEY_F15},
    {0x7F, KEY_F16, XKB_KEY_F16},
    {0x80, KEY_F17, XKB_KEY_F17},
    {0x81, KEY_F18, XKB_KEY_F18},
    {0x82, KEY_F19, XKB_KEY_F19},
    {0x83, KEY_F20, XKB_KEY_F20},
    {0x84, KEY_F21, XKB_KEY_F21},
    {0x85, KEY_F22, XKB_KEY_F22},
    {0x86, KEY_F23, XKB_KEY_F23},
    {0x87, KEY_F24, XKB_KEY_F24},
    {0x90, KEY_NUMLOCK, XKB_KEY_Num_Lock},
    {0x91, KEY_SCROLLLOCK, XKB_KEY_Scroll_Lock},
    {0xA0, KEY_LEFTSHIFT, XKB_KEY_Shift_L},
    {0xA1, KEY_RIGHTSHIFT, XKB_KEY_Shift_R},
    {0xA2, KEY_LEFTCTRL, XKB_KEY_Control_L},
    {0xA3, KEY_RIGHTCTRL, XKB_KEY_Control_R},
    {0xA4, KEY_LEFTALT, XKB_KEY_Alt_L},
    {0xA5, KEY_RIGHTALT, XKB_KEY_Alt_R},
    {0xA6, KEY_BACK, XKB_KEY_XF86Back},
    {0xA7, KEY_FORWARD, XKB_KEY_XF86Forward},
    {0xA8, KEY_REFRESH, XKB_KEY_XF86Reload},
    {0xA9, KEY_STOP, XKB_KEY_XF86Stop},
    {0xAA, KEY_SEARCH, XKB_KEY_XF86Search},
    {0xAB, KEY_BOOKMARKS, XKB_KEY_XF86Favorites},
    {0xAC, KEY_HOMEPAGE, XKB_KEY_XF86HomePage},
    {0xAD, KEY_MUTE, XKB_KEY_XF86AudioMute},
    {0xAE, KEY_VOLUMEDOWN, XKB_KEY_XF86AudioLowerVolume},
    {0xAF, KEY_VOLUMEUP, XKB_KEY_XF86AudioRaiseVolume},
    {0xB0, KEY_NEXTSONG, XKB_KEY_XF86AudioNext},
    {0xB1, KEY_PREVIOUSSONG, XKB_KEY_XF86AudioPrev},
    {0xB2, KEY_STOPCD, XKB_KEY_XF86AudioStop},
    {0xB3, KEY_PLAYPAUSE, XKB_KEY_XF86AudioPlay},
    {0xB4, KEY_MAIL, XKB_KEY_XF86Mail},
    {0xB5, KEY_MEDIA, XKB_KEY_XF86AudioMedia},
    {0xB6, KEY_COMPUTER, XKB_KEY_XF86MyComputer},
    {0xB7, KEY_CALC, XKB_KEY_XF86Calculator},
    {0xBA, KEY_SEMICOLON, XKB_KEY_semicolon},
    {0xBB, KEY_EQUAL, XKB_KEY_equal},
    {0xBC, KEY_COMMA, XKB_KEY_comma},
    {0xBD, KEY_MINUS, XKB_KEY_minus},
    {0xBE, KEY_DOT, XKB_KEY_period},
    {0xBF, KEY_SLASH, XKB_KEY_slash},
    {0xC0, KEY_GRAVE, XKB_KEY_grave},
    {0xDB, KEY_LEFTBRACE, XKB_KEY_bracketleft},
    {0xDC, KEY_BACKSLASH, XKB_KEY_backslash},
    {0xDD, KEY_RIGHTBRACE, XKB_KEY_bracketright},
    {0xDE, KEY_APOSTROPHE, XKB_KEY_apostrophe},
    {0xE2, KEY_102ND, XKB_KEY_less},
    // Generic modifiers: found by virtual key only.
    {0x10, KEY_LEFTSHIFT, XKB_KEY_Shift_L},
    {0x11, KEY_LEFTCTRL, XKB_KEY_Control_L},
    {0x12, KEY_LEFTALT, XKB_KEY_Alt_L},
    // Keypad Enter reports as Enter, as it does on Windows.
    {0x0D, KEY_KPENTER, XKB_KEY_KP_Enter},
};

// Takes the first row with that virtual key. Virtual key 0x0D therefore gives the Enter row, never
// the keypad Enter row listed after it.
const KeyRow* ByVk(std::uint8_t vk) {
  for (const auto& row : kKeys) {
    if (row.vk == vk) return &row;
  }
  return nullptr;
}

// The calls into xkbcommon, loaded at the first layout character (orbeko-ctl does not link it). The X
// server's keymap also needs xkbcommon-x11 and xcb; without them the layout is taken by name.
struct XkbCalls {
  // Each pointer is typed from xkbcommon's own declaration, so calls through it are checked
  // against the real prototype even though the library is not linked.
  decltype(&::xkb_context_new) context_new;
  decltype(&::xkb_context_unref) context_unref;
  decltype(&::xkb_keymap_new_from_names) keymap_new_from_names;
  decltype(&::xkb_keymap_unref) keymap_unref;
  decltype(&::xkb_keymap_min_keycode) keymap_min_keycode;
  decltype(&::xkb_keymap_max_keycode) keymap_max_keycode;
  decltype(&::xkb_keymap_key_get_syms_by_level) keymap_key_get_syms_by_level;
  decltype(&::xkb_state_new) state_new;
  decltype(&::xkb_state_unref) state_unref;
  decltype(&::xkb_state_update_mask) state_update_mask;
  decltype(&::xkb_state_serialize_layout) state_serialize_layout;
  decltype(&::xkb_state_key_get_one_sym) state_key_get_one_sym;
  decltype(&::xkb_keysym_to_utf32) keysym_to_utf32;
  decltype(&::xkb_keysym_to_upper) keysym_to_upper;
  // Null when xkbcommon-x11 or xcb is missing.
  decltype(&::xcb_connect) xcb_connect;
  decltype(&::xcb_connection_has_error) xcb_connection_has_error;
  decltype(&::xcb_disconnect) xcb_disconnect;
  decltype(&::xkb_x11_setup_xkb_extension) x11_setup_xkb_extension;
  decltype(&::xkb_x11_get_core_keyboard_device_id) x11_get_core_keyboard_device_id;
  decltype(&::xkb_x11_keymap_new_from_device) x11_keymap_new_from_device;
  decltype(&::xkb_x11_state_new_from_device) x11_state_new_from_device;
  // True only when both xcb and xkbcommon-x11 loaded. It gates the X server path in Load.
  bool display = false;
};

// k starts zeroed, so anything unbound stays null. Only a failure of xkbcommon itself is returned
// as an error; missing xcb or xkbcommon-x11 just leaves display false.
Result<XkbCalls> LoadXkbCalls() {
  XkbCalls k{};
  SharedLibrary xkb("libxkbcommon.so.0");
  xkb.Bind(k.context_new, "xkb_context_new");
  xkb.Bind(k.context_unref, "xkb_context_unref");
  xkb.Bind(k.keymap_new_from_names, "xkb_keymap_new_from_names");
  xkb.Bind(k.keymap_unref, "xkb_keymap_unref");
  xkb.Bind(k.keymap_min_keycode, "xkb_keymap_min_keycode");
  xkb.Bind(k.keymap_max_keycode, "xkb_keymap_max_keycode");
  xkb.Bind(k.keymap_key_get_syms_by_level, "xkb_keymap_key_get_syms_by_level");
  xkb.Bind(k.state_new, "xkb_state_new");
  xkb.Bind(k.state_unref, "xkb_state_unref");
  xkb.Bind(k.state_update_mask, "xkb_state_update_mask");
  xkb.Bind(k.state_serialize_layout, "xkb_state_serialize_layout");
  xkb.Bind(k.state_key_get_one_sym, "xkb_state_key_get_one_sym");
  xkb.Bind(k.keysym_to_utf32, "xkb_keysym_to_utf32");
  xkb.Bind(k.keysym_to_upper, "xkb_keysym_to_upper");
  if (!xkb.status()) return xkb.status().error();
  SharedLibrary xcb("libxcb.so.1");
  xcb.Bind(k.xcb_connect, "xcb_connect");
  xcb.Bind(k.xcb_connection_has_error, "xcb_connection_has_error");
  xcb.Bind(k.xcb_disconnect, "xcb_disconnect");
  SharedLibrary x11("libxkbcommon-x11.so.0");
  x11.Bind(k.x11_setup_xkb_extension, "xkb_x11_setup_xkb_extension");
  x11.Bind(k.x11_get_core_keyboard_device_id, "xkb_x11_get_core_keyboard_device_id");
  x11.Bind(k.x11_keymap_new_from_device, "xkb_x11_keymap_new_from_device");
  x11.Bind(k.x11_state_new_from_device, "xkb_x11_state_new_from_device");
  k.display = xcb.status() && x11.status();
  return k;
}

// The character of a key at its US position, for when xkbcommon cannot be loaded: the US keysyms of the
// printable keys are their ASCII codes.
std::string UsCharacter(std::uint32_t keysym) {
  // Keysyms outside printable ASCII, such as those of function keys, give "". A lower-case letter
  // is shown in upper case, so keysym 'a' gives "A", while '1' stays "1".
  if (keysym < 0x20 || keysym > 0x7E) return {};
  const char c = static_cast<char>(keysym);
  return std::string(1, c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
}

// The layout: a keymap and a state with only the active group set (no modifiers, no locks).
class Layout {
 public:
  ~Layout() { Reset(); }

  // The whole lookup runs under the mutex, because state_ and keymap_ are replaced by Reset and
  // Use.
  std::string Character(std::uint8_t vk, int evdev, std::uint32_t usKeysym) {
    std::lock_guard lock(mutex_);
    if (!k_) {
      // The load result is cached for the life of the process. If xkbcommon failed once, every
      // later call uses the US fallback without trying again.
      static const Result<XkbCalls> calls = LoadXkbCalls();
      if (!calls) return UsCharacter(usKeysym);
      k_ = &calls.value();
    }
    // A failed Load returns "" rather than the US character, and leaves state_ null, so the next
    // call tries Load again.
    if (!state_ && !Load()) return {};
    // A letter's virtual key follows the letter on layouts that have it (Z on a German keyboard is the
    // key labelled Z); other keys, and letters of layouts without Latin letters, go by key position.
    if (vk >= 'A' && vk <= 'Z' && HasLetterKey(static_cast<xkb_keysym_t>(XKB_KEY_a + (vk - 'A')))) {
      return std::string(1, static_cast<char>(vk));
    }
    // xkbcommon keycodes are evdev codes plus 8, the X11 offset.
    const xkb_keysym_t sym = k_->state_key_get_one_sym(state_, static_cast<xkb_keycode_t>(evdev + 8));
    if (sym == XKB_KEY_NoSymbol) return {};
    // Letters in upper case; a letter without an upper-case keysym (ß) stays as it is.
    std::uint32_t cp = k_->keysym_to_utf32(k_->keysym_to_upper(sym));
    // When the upper-case keysym has no code point, the unshifted one is used, so a letter like ß
    // comes back unchanged.
    if (cp == 0) cp = k_->keysym_to_utf32(sym);
    // Control characters and DEL give "", so Tab, Enter and Escape name no character.
    if (cp < 0x20 || cp == 0x7F) return {};
    return CodePointToUtf8(cp);
  }

  void Reset() {
    std::lock_guard lock(mutex_);
    ResetLocked();
  }

 private:
  // Whether some key of the active group produces `letter` without modifiers.
  bool HasLetterKey(xkb_keysym_t letter) const {
    // Checks every keycode at level 0 of the effective group. The scan runs on each letter lookup
    // and costs time in proportion to the keymap's size.
    const xkb_layout_index_t group = k_->state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE);
    for (xkb_keycode_t kc = k_->keymap_min_keycode(keymap_); kc <= k_->keymap_max_keycode(keymap_); ++kc) {
      const xkb_keysym_t* syms = nullptr;
      const int n = k_->keymap_key_get_syms_by_level(keymap_, kc, group, 0, &syms);
      for (int i = 0; i < n; ++i) {
        if (syms[i] == letter) return true;
      }
    }
    return false;
  }

 public:
  // Only records the names. The keymap is built from them at the next Character call, and an empty
  // layout means the X server's or the environment's layout again.
  void Use(const std::string& layout, const std::string& variant) {
    std::lock_guard lock(mutex_);
    ResetLocked();
    layout_ = layout;
    variant_ = variant;
  }

 private:
  // Each object is released only if it exists, which also means k_ is set by then, because only
  // Load creates them. The state is released before the keymap and the keymap before the context,
  // the reverse of the order they were created in.
  void ResetLocked() {
    if (state_) k_->state_unref(state_);
    if (keymap_) k_->keymap_unref(keymap_);
    if (context_) k_->context_unref(context_);
    state_ = nullptr;
    keymap_ = nullptr;
    context_ = nullptr;
  }

  // The display is consulted only when no layout was chosen. If it gives no keymap, the named path
  // below takes over.
  bool Load() {
    context_ = k_->context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context_) return false;
    xkb_layout_index_t group = 0;
    if (layout_.empty() && k_->display) LoadFromDisplay(group);
    if (!keymap_) {
      std::string layout = layout_;
      if (layout.empty()) {
        const char* env = std::getenv("XKB_DEFAULT_LAYOUT");
        // An empty $XKB_DEFAULT_LAYOUT counts as unset.
        layout = env && *env ? env : "us";
      }
      xkb_rule_names names{};
      names.layout = layout.c_str();
      names.variant = variant_.empty() ? nullptr : variant_.c_str();
      keymap_ = k_->keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
      // A name that does not compile, such as a misspelled layout passed to UseLayout, falls back
      // to US.
      if (!keymap_) {
        xkb_rule_names us{};
        us.layout = "us";
        keymap_ = k_->keymap_new_from_names(context_, &us, XKB_KEYMAP_COMPILE_NO_FLAGS);
      }
    }
    if (!keymap_) return false;
    state_ = k_->state_new(keymap_);
    // Sets the display's group as the locked layout with no modifiers. Group 0 needs no update.
    if (state_ && group != 0) k_->state_update_mask(state_, 0, 0, 0, 0, 0, group);
    return state_ != nullptr;
  }

  // The X server's keymap and its active group.
  void LoadFromDisplay(xkb_layout_index_t& group) {
    const char* display = std::getenv("DISPLAY");
    // Without DISPLAY there is no server to ask; xcb_connect with a null name would read the same
    // variable.
    if (!display || !*display) return;
    xcb_connection_t* conn = k_->xcb_connect(nullptr, nullptr);
    // xcb returns a connection object even on error, and that object still needs xcb_disconnect.
    if (!conn || k_->xcb_connection_has_error(conn)) {
      if (conn) k_->xcb_disconnect(conn);
      return;
    }
    if (k_->x11_setup_xkb_extension(conn, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
      const int32_t device = k_->x11_get_core_keyboard_device_id(conn);
      if (device >= 0) {
        keymap_ = k_->x11_keymap_new_from_device(context_, conn, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (keymap_) {
          // The live state is used only to read the effective group and is then freed. The state
          // Load keeps carries that group but none of the server's modifiers.
          if (xkb_state* live = k_->x11_state_new_from_device(keymap_, conn, device)) {
            group = k_->state_serialize_layout(live, XKB_STATE_LAYOUT_EFFECTIVE);
            k_->state_unref(live);
          }
        }
      }
    }
    // The keymap is independent of the connection once it is built, so the connection is closed on
    // every path.
    k_->xcb_disconnect(conn);
  }

  std::mutex mutex_;
  // Points into the function-local static result in Character, which lives until the process
  // exits.
  const XkbCalls* k_ = nullptr;  // set at the first character
  std::string layout_, variant_;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
};

Layout& TheLayout() {
  // One layout for the whole process, shared by all callers and threads.
  static Layout layout;
  return layout;
}

}  // namespace

// Because ByVk takes the first match, the generic virtual key 0x10 gives KEY_LEFTSHIFT.
int VkToEvdev(std::uint8_t vk) {
  const KeyRow* row = ByVk(vk);
  return row ? row->evdev : 0;
}

std::uint8_t EvdevToVk(int evdevCode) {
  // Guards code 0 without scanning the table.
  if (evdevCode == 0) return 0;
  for (const auto& row : kKeys) {
    // Sided rows come first, so KEY_LEFTSHIFT gives 0xA0 rather than 0x10, and KEY_KPENTER, which
    // appears only in the last row, gives 0x0D.
    if (row.evdev == evdevCode) return row.vk;
  }
  return 0;
}

std::uint32_t VkToKeysym(std::uint8_t vk) {
  const KeyRow* row = ByVk(vk);
  return row ? row->keysym : 0;
}

std::uint8_t KeysymToVk(std::uint32_t keysym) {
  // The early return is needed: the 0x2A row has keysym 0, so a 0 would otherwise match it.
  if (keysym == 0) return 0;
  // The table has letters in lower case only; a letter's other keysyms are no key of the table.
  const std::uint32_t lower = keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z ? keysym - XKB_KEY_A + XKB_KEY_a : keysym;
  for (const auto& row : kKeys) {
    if (row.keysym == keysym || row.keysym == lower) return row.vk;
  }
  return 0;
}

std::string LayoutCharacter(std::uint8_t vk) {
  const int evdev = VkToEvdev(vk);
  // A virtual key with no evdev code gives "" without loading xkbcommon.
  return evdev ? TheLayout().Character(vk, evdev, VkToKeysym(vk)) : std::string();
}

void ReloadLayout() {
  TheLayout().Reset();
}

void UseLayout(const std::string& layout, const std::string& variant) {
  TheLayout().Use(layout, variant);
}

}  // namespace orbeko::KeyCodes
