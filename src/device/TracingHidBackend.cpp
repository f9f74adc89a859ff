/*
 * Wraps another HidBackend and forwards every call to it unchanged. After each of the three report
 * transfers returns, it turns the report into one hex text line and hands that line to the sink.
 * Enumerate, Open, Close and the error getters pass straight through without a trace.
 */
#include "device/TracingHidBackend.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace orbeko {

TracingHidBackend::TracingHidBackend(std::shared_ptr<HidBackend> inner, Sink sink)
    : inner_(std::move(inner)), sink_(std::move(sink)) {
  // A null sink is replaced by one that writes to standard error and flushes after each line, so
  // every line appears at once.
  if (!sink_) {
    sink_ = [](const std::string& line) {
      std::fprintf(stderr, "%s\n", line.c_str());
      std::fflush(stderr);
    };
  }
}

// A null report yields only the prefix, e.g. "hid output" or "hid output failed"; bytes {0x06,
// 0x11} give "hid output 06 11".
std::string TracingHidBackend::FormatLine(const char* kind, const std::uint8_t* report, std::size_t length, bool ok) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string line = "hid ";
  line += kind;
  // Three characters per byte, plus room for " failed".
  line.reserve(line.size() + length * 3 + 8);
  for (std::size_t i = 0; report && i < length; ++i) {
    line += ' ';
    line += kHex[report[i] >> 4];
    line += kHex[report[i] & 0xF];
  }
  if (!ok) line += " failed";
  return line;
}

std::vector<HidInterfaceInfo> TracingHidBackend::Enumerate() {
  return inner_->Enumerate();
}

int TracingHidBackend::Open(const std::string& path, HidAccess access) {
  return inner_->Open(path, access);
}

void TracingHidBackend::Close(int handle) {
  inner_->Close(handle);
}

bool TracingHidBackend::SetFeature(int handle, const std::uint8_t* report, std::size_t length) {
  // The line is written after the transfer so that it can carry the outcome.
  const bool ok = inner_->SetFeature(handle, report, length);
  sink_(FormatLine("set-feature", report, length, ok));
  return ok;
}

bool TracingHidBackend::GetFeature(int handle, std::uint8_t* report, std::size_t length) {
  // Keep the request, so that a failed read can show what was asked for.
  std::vector<std::uint8_t> request(report, report + (report ? length : 0));
  // The inner read may overwrite report, which is why the copy is taken before it.
  const bool ok = inner_->GetFeature(handle, report, length);
  sink_(FormatLine("get-feature", ok ? report : request.data(), length, ok));
  return ok;
}

bool TracingHidBackend::WriteOutput(int handle, const std::uint8_t* report, std::size_t length) {
  const bool ok = inner_->WriteOutput(handle, report, length);
  sink_(FormatLine("output", report, length, ok));
  return ok;
}

}  // namespace orbeko
