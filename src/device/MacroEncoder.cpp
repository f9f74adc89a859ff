#include "device/MacroEncoder.h"

#include <algorithm>

namespace orbeko {

namespace {

struct UsageRow {
  std::uint8_t usage;
  std::uint8_t vk;
};

// Searched in order: the first row with the code wins (Enter is 0x28, never keypad Enter 0x58).
constexpr UsageRow kHidUsageTable[] = {
    {0x00, 0x00},
    {0x01, 0x00},
    {0x02, 0x00},
    {0x03, 0x00},
    // A..Z
    {0x04, 0x41},
    {0x05, 0x42},
    {0x06, 0x43},
    {0x07, 0x44},
    {0x08, 0x45},
    {0x09, 0x46},
    {0x0A, 0x47},
    {0x0B, 0x48},
    {0x0C, 0x49},
    {0x0D, 0x4A},
    {0x0E, 0x4B},
    {0x0F, 0x4C},
    {0x10, 0x4D},
    {0x11, 0x4E},
    {0x12, 0x4F},
    {0x13, 0x50},
    {0x14, 0x51},
    {0x15, 0x52},
    {0x16, 0x53},
    {0x17, 0x54},
    {0x18, 0x55},
    {0x19, 0x56},
    {0x1A, 0x57},
    {0x1B, 0x58},
    {0x1C, 0x59},
    {0x1D, 0x5A},
    // 1..9, 0
    {0x1E, 0x31},
    {0x1F, 0x32},
    {0x20, 0x33},
    {0x21, 0x34},
    {0x22, 0x35},
    {0x23, 0x36},
    {0x24, 0x37},
    {0x25, 0x38},
    {0x26, 0x39},
    {0x27, 0x30},
    // Enter, Esc, Backspace, Tab, Space
    {0x28, 0x0D},
    {0x29, 0x1B},
    {0x2A, 0x08},
    {0x2B, 0x09},
    {0x2C, 0x20},
    // - = [ ] backslash, then non-US #
    {0x2D, 0xBD},
    {0x2E, 0xBB},
    {0x2F, 0xDB},
    {0x30, 0xDD},
    {0x31, 0xDC},
    {0x32, 0x00},
    // ; ' ` , . /
    {0x33, 0xBA},
    {0x34, 0xDE},
    {0x35, 0xC0},
    {0x36, 0xBC},
    {0x37, 0xBE},
    {0x38, 0xBF},
    // Caps Lock, F1..F12
    {0x39, 0x14},
    {0x3A, 0x70},
    {0x3B, 0x71},
    {0x3C, 0x72},
    {0x3D, 0x73},
    {0x3E, 0x74},
    {0x3F, 0x75},
    {0x40, 0x76},
    {0x41, 0x77},
    {0x42, 0x78},
    {0x43, 0x79},
    {0x44, 0x7A},
    {0x45, 0x7B},
    // Print Screen, Scroll Lock, Pause, Insert, Home, Page Up, Delete, End, Page Down
    {0x46, 0x2C},
    {0x47, 0x91},
    {0x48, 0x13},
    {0x49, 0x2D},
    {0x4A, 0x24},
    {0x4B, 0x21},
    {0x4C, 0x2E},
    {0x4D, 0x23},
    {0x4E, 0x22},
    // Right, Left, Down, Up, Num Lock
    {0x4F, 0x27},
    {0x50, 0x25},
    {0x51, 0x28},
    {0x52, 0x26},
    {0x53, 0x90},
    // keypad / * - +, keypad Enter (never reached), keypad 1..9, 0, .
    {0x54, 0x6F},
    {0x55, 0x6A},
    {0x56, 0x6D},
    {0x57, 0x6B},
    {0x58, 0x0D},
    {0x59, 0x61},
    {0x5A, 0x62},
    {0x5B, 0x63},
    {0x5C, 0x64},
    {0x5D, 0x65},
    {0x5E, 0x66},
    {0x5F, 0x67},
    {0x60, 0x68},
    {0x61, 0x69},
    {0x62, 0x60},
    {0x63, 0x6E},
    // non-US backslash, Applications
    {0x64, 0x00},
    {0x65, 0x5D},
    // left Ctrl, Shift, Alt, Windows; right Ctrl, Shift, Alt, Windows
    {0xE0, 0xA2},
    {0xE1, 0xA0},
    {0xE2, 0xA4},
    {0xE3, 0x5B},
    {0xE4, 0xA3},
    {0xE5, 0xA1},
    {0xE6, 0xA5},
    {0xE7, 0x5C},
    // the device's mouse buttons
    {0xF0, 0x01},
    {0xF1, 0x02},
    {0xF2, 0x04},
};
static_assert(sizeof(kHidUsageTable) / sizeof(kHidUsageTable[0]) == 113);

void Put16(MacroStreamBytes& s, std::size_t p, std::uint32_t v) {
  s[p] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  s[p + 1] = static_cast<std::uint8_t>(v & 0xFF);
}

}  // namespace

std::uint8_t LookupHidUsage(int virtualKey) {
  for (const auto& row : kHidUsageTable) {
    if (row.vk == virtualKey) return row.usage;
  }
  return 0;
}

int EncodeMacroStream(const MacroRecord& record, MacroStreamBytes& stream) {
  stream.fill(0);
  const auto loop = static_cast<std::uint32_t>(record.loop);
  stream[0] = static_cast<std::uint8_t>((loop >> 8) & 0xFF);
  stream[1] = static_cast<std::uint8_t>(loop & 0xFF);
  std::size_t p = 2;
  int s = 2;
  bool afterMove = false;
  const int count = record.EventCount();
  // `n` more bytes at p must stay within the stream; the first event that does not fit ends the encoding.
  auto fits = [&](std::size_t n) { return p + n <= kMacroStreamBytes; };

  for (int i = 0; i < count; ++i) {
    const std::uint32_t kind = MacroEventKind(record.events[i]);
    const std::uint32_t value = MacroEventValue(record.events[i]);
    if (kind == kMacroKeyDown || kind == kMacroKeyUp) {
      if (!fits(2)) break;
      stream[p] |= kind == kMacroKeyDown ? 0x01 : 0x81;
      stream[p + 1] = LookupHidUsage(static_cast<int>(value));
      p += 2;
      s += 2;
      afterMove = false;
    } else if (kind == kMacroMove) {
      if (!fits(8)) break;
      const std::uint32_t ax = value & 0x7FF, ay = (value >> 12) & 0x7FF;
      const bool negX = (value & 0x800) && ax != 0, negY = (value & 0x800000) && ay != 0;
      stream[p] = 0x00;
      stream[p + 1] = negX ? 0x05 : 0x04;
      Put16(stream, p + 2, ax);
      stream[p + 4] = 0x00;
      stream[p + 5] = negY ? 0x07 : 0x06;
      Put16(stream, p + 6, ay);
      p += 8;
      s += 8;
      afterMove = true;
    } else if (kind == kMacroPause) {
      const std::uint32_t t = value;
      if (afterMove) {
        if (!fits(4)) break;
        const std::uint32_t units = std::max<std::uint32_t>(t, 10) / 10;
        if (t <= 6553500) {
          stream[p + 1] = 0x01;
          Put16(stream, p + 2, units & 0xFFFF);
        }  // longer: four zero bytes
        p += 4;
        s += 4;
        afterMove = false;
      } else if (i == 0) {
        if (!fits(4)) break;
        stream[p + 1] = 0x03;
        Put16(stream, p + 2, (t & 0xFFFF) / 100);
        p += 4;
      } else if (t <= 1270) {
        stream[p - 2] = static_cast<std::uint8_t>(stream[p - 2] + ((std::max<std::uint32_t>(t, 10) / 20) & 0x7F));
      } else if (t <= 6553500) {
        if (!fits(4)) break;
        const std::uint8_t code = t <= 1310700 ? 1 : t <= 3276750 ? 2 : 3;
        const std::uint32_t unit = code == 1 ? 20 : code == 2 ? 50 : 100;
        stream[p + 1] = code;
        Put16(stream, p + 2, t / unit);
        p += 4;
      } else {
        if (!fits(2)) break;
        p += 2;
      }
    } else {
      if (!fits(2)) break;
      p += 2;
    }
  }
  return s + 32 > static_cast<int>(kMacroStreamBytes) ? 1025 : (s / 32 + 1) * 32 + 1;
}

}  // namespace orbeko
