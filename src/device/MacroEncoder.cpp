/*
 * Packs a macro record's events into the device's fixed 1024-byte stream and works out the
 * transfer size to report. EncodeMacroStream writes the loop value first. It then walks the events
 * in order, writing 2-byte key records, 8-byte move records and 4- or 2-byte pause records at a
 * running offset; Put16 writes each 16-bit field high byte first. A short pause writes no record
 * of its own but is added into the byte two places back. Encoding stops at the first event whose
 * record would pass the end.
 */
#include "device/MacroEncoder.h"

#include <algorithm>

namespace orbeko {

namespace {

// Writes the low 16 bits of v at p and p+1, high byte first; any higher bits are dropped.
void Put16(MacroStreamBytes& s, std::size_t p, std::uint32_t v) {
  s[p] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  s[p + 1] = static_cast<std::uint8_t>(v & 0xFF);
}

}  // namespace

int EncodeMacroStream(const MacroRecord& record, MacroStreamBytes& stream) {
  // Zeroing matters: key flags are OR-ed into the byte, and an over-long after-move pause depends
  // on its four bytes already being zero.
  stream.fill(0);
  const auto loop = static_cast<std::uint32_t>(record.loop);
  stream[0] = static_cast<std::uint8_t>((loop >> 8) & 0xFF);
  stream[1] = static_cast<std::uint8_t>(loop & 0xFF);
  std::size_t p = 2;
  // s counts the bytes used for the size: the loop field plus key, move and after-move pause
  // records. Other pause records and unknown events advance p only.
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
      // Bits 0–10 hold the X magnitude with bit 11 its sign, and bits 12–22 the Y magnitude with
      // bit 23 its sign; a sign on a zero magnitude is dropped. For example, value 0x805 gives X
      // as 00 05 00 05 and Y as 00 06 00 00.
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
        // Counts in 10 ms units with a floor of 10 ms: 250 ms gives 25 units, written 00 01 00 19,
        // and 4 ms still gives 1.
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
        // Only the low 16 bits of the time, in 100 ms units: 5000 ms is written as 50.
        Put16(stream, p + 2, (t & 0xFFFF) / 100);
        p += 4;
      } else if (t <= 1270) {
        // Up to 1270 ms the pause is added into the byte two places back, in 20 ms steps. For
        // example, 500 ms adds 25, so a key-down flag 0x01 becomes 0x1A; the most ever added is
        // 63.
        stream[p - 2] = static_cast<std::uint8_t>(stream[p - 2] + ((std::max<std::uint32_t>(t, 10) / 20) & 0x7F));
      } else if (t <= 6553500) {
        if (!fits(4)) break;
        // Each code's limit is 65535 of its unit, so the count fits in 16 bits. For example, 2000
        // ms gives code 1 and 100 units (00 01 00 64), and 2,000,000 ms gives code 2 and 40000
        // units.
        const std::uint8_t code = t <= 1310700 ? 1 : t <= 3276750 ? 2 : 3;
        const std::uint32_t unit = code == 1 ? 20 : code == 2 ? 50 : 100;
        stream[p + 1] = code;
        Put16(stream, p + 2, t / unit);
        p += 4;
      } else {
        if (!fits(2)) break;
        // Pauses beyond 6553500 ms leave two zero bytes.
        p += 2;
      }
    } else {
      if (!fits(2)) break;
      p += 2;
    }
  }
  // Rounds the counted bytes up past the next multiple of 32 and adds 1. With no events s is 2,
  // giving 33; s = 40 gives 65. Once s + 32 passes 1024, the full 1025 is reported.
  return s + 32 > static_cast<int>(kMacroStreamBytes) ? 1025 : (s / 32 + 1) * 32 + 1;
}

}  // namespace orbeko
