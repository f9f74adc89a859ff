#!/usr/bin/env python3
"""Small realistic faults put into the core one at a time, each built and run against the core tests.

    scripts/mutants.py [BUILD_DIR] [NAME...]

BUILD_DIR (default build-mut) is configured core-only if it is not yet. For each fault the script
replaces one exact text in one source file, builds, runs `ctest -L core`, and puts the file back
(also when interrupted). A fault the tests catch is "caught"; one they miss "SURVIVED". The table at
the end is what the reliability notes quote. Exit status 1 when any fault survived.
"""
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (name, file, exact text, replacement): each text must occur exactly once in its file.
FAULTS = [
    ("macro 16-bit fields in the wrong byte order", "src/device/MacroEncoder.cpp",
     "  s[p] = static_cast<std::uint8_t>((v >> 8) & 0xFF);\n  s[p + 1] = static_cast<std::uint8_t>(v & 0xFF);",
     "  s[p] = static_cast<std::uint8_t>(v & 0xFF);\n  s[p + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);"),
    ("pause after a move: last pause of the 10 ms form dropped", "src/device/MacroEncoder.cpp",
     "        if (t <= 6553500) {\n          stream[p + 1] = 0x01;",
     "        if (t < 6553500) {\n          stream[p + 1] = 0x01;"),
    ("short pause counted in 10 ms instead of 20 ms units", "src/device/MacroEncoder.cpp",
     "((std::max<std::uint32_t>(t, 10) / 20) & 0x7F)", "((std::max<std::uint32_t>(t, 10) / 10) & 0x7F)"),
    ("long pause: boundary of the 20 ms unit", "src/device/MacroEncoder.cpp",
     "t <= 1310700 ? 1", "t < 1310700 ? 1"),
    ("apply: no pause after a macro download", "src/app/ApplySequence.cpp",
     "          sleeper_.Sleep(50);\n          code = MacroDeviceCode", "          code = MacroDeviceCode"),
    ("apply: no closing pause", "src/app/ApplySequence.cpp",
     "  report(100);\n  sleeper_.Sleep(300);", "  report(100);"),
    ("profile store search ignores the slot marker", "src/config/ProfileState.cpp",
     "if (slot.slotMagic != kSlotMagic || slot.active == 0) continue;", "if (slot.active == 0) continue;"),
    ("saving after a write keeps stale active flags", "src/config/ProfileState.cpp",
     "store_->slots[i].active = i == currentSlot_ ? 1 : 0;",
     "store_->slots[i].active = i == currentSlot_ ? 1 : store_->slots[i].active;"),
    ("lower-case hexadecimal character references refused", "src/config/XmlDocument.cpp",
     "base == 16 && c >= u'a' && c <= u'f'", "false && c >= u'a' && c <= u'f'"),
    ("crash-safe write without the sync before the rename", "src/platform/FileUtil.cpp",
     "if (ok && ::fsync(fd) != 0) {", "if (false) {"),
    ("LED colour sent as R G B instead of G R B", "src/device/CUSBDriver.cpp",
     "{kCmdLedColor, 0x01, g, r, b}", "{kCmdLedColor, 0x01, r, g, b}"),
    ("DPI table: no pause after the output report", "src/device/CUSBDriver.cpp",
     "  sleeper_.Sleep(kFeatureToOutputPauseMs);\n  return ok;", "  return ok;"),
    ("stream chunks: no pause after each report", "src/device/CUSBDriver.cpp",
     "    const int ok = WriteOutputReport(data + offset);\n    sleeper_.Sleep(kChunkPauseMs);",
     "    const int ok = WriteOutputReport(data + offset);"),
    ("wheel lines: a long run of digits read as a number", "src/buttons/ButtonPageRules.cpp",
     "text.size() > 2 ? kMaxScrollLines : std::atoi(text.c_str())", "std::atoi(text.c_str())"),
    ("repeat count: upper bound let through", "src/macro/MacroEventList.cpp",
     "value > kMaxLoopCount) return std::to_string", "value > kMaxLoopCount + 1) return std::to_string"),
    ("macro-button limit off by one", "src/buttons/AssignmentRules.cpp",
     "others >= MacroButtonLimit(deviceModel)", "others > MacroButtonLimit(deviceModel)"),
    ("trophy level reached one count late", "src/stats/Statistics.cpp",
     "count >= kLevels[static_cast<std::size_t>(i)]", "count > kLevels[static_cast<std::size_t>(i)]"),
    ("INI section names compared with case", "src/platform/IniFile.cpp",
     "if (!name || !EqualsIgnoreCase(*name, want)) continue;", "if (!name || *name != want) continue;"),
    ("macro import: foreign magic taken in", "src/macro/MacroLibrary.cpp",
     "(rec->magic >> 16) != 0xE8E8", "(rec->magic >> 24) != 0xE8"),
    ("firmware version: a sign ignored", "src/support/FirmwareManifest.cpp",
     "return negative ? -value : value;", "return value;"),
]


def run(cmd, cwd=ROOT, timeout=None):
    return subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=timeout)


def main():
    args = sys.argv[1:]
    build = args.pop(0) if args and not any(args[0] == f[0] for f in FAULTS) else "build-mut"
    chosen = [f for f in FAULTS if not args or f[0] in args]
    if not os.path.exists(os.path.join(ROOT, build, "build.ninja")):
        r = run(["cmake", "-S", ".", "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Debug", "-DORBEKO_CORE_ONLY=ON",
                 "-DORBEKO_BUILD_BENCH=OFF"])
        if r.returncode != 0:
            print(r.stdout)
            return 2
    if run(["cmake", "--build", build]).returncode != 0 or run(["ctest", "-L", "core", "-j2"], cwd=os.path.join(ROOT, build)).returncode != 0:
        print("the core tests do not pass without faults; nothing to measure")
        return 2
    results = []
    for name, path, old, new in chosen:
        full = os.path.join(ROOT, path)
        original = open(full, encoding="utf-8").read()
        if original.count(old) != 1:
            results.append((name, "NOT APPLIED (text not found once)", ""))
            continue
        start = time.time()
        try:
            open(full, "w", encoding="utf-8").write(original.replace(old, new))
            b = run(["cmake", "--build", build])
            if b.returncode != 0:
                results.append((name, "did not build", ""))
                continue
            t = run(["ctest", "-L", "core", "-j2", "--timeout", "300"], cwd=os.path.join(ROOT, build))
            failed = [line.split(" - ")[1].split(" (")[0] for line in t.stdout.splitlines()
                      if " - " in line and ("(Failed)" in line or "(Timeout)" in line or "(SEGFAULT)" in line
                                            or "(Subprocess aborted)" in line)]
            verdict = "caught" if t.returncode != 0 else "SURVIVED"
            results.append((name, verdict, ", ".join(failed[:3]) + (" …" if len(failed) > 3 else "")))
        finally:
            open(full, "w", encoding="utf-8").write(original)
            # Same text, new time: the next build puts the original object back.
            os.utime(full, None)
        print(f"{results[-1][1]:9} {name} ({time.time() - start:.0f} s)", flush=True)
    run(["cmake", "--build", build])
    caught = sum(1 for r in results if r[1] == "caught")
    print(f"\n{caught} of {len(results)} faults caught by the core tests")
    for name, verdict, tests in results:
        print(f"  {verdict:9} {name}" + (f"  [{tests}]" if tests else ""))
    return 0 if caught == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
