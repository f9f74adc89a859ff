#pragma once

#include <functional>
#include <memory>
#include <string>

#include "device/HidBackend.h"

namespace orbeko {

// Passes everything on to another backend and reports every transfer as one line:
//   hid set-feature 06 80 00 …   the report sent
//   hid get-feature 06 80 01 05 …   the reply received
//   hid output 06 11 01 …        the output report written
// each the whole report including its report-id byte, two lowercase hex digits per byte, single spaces.
// A transfer the backend refused ends with " failed" (a failed read shows the request it sent).
class TracingHidBackend final : public HidBackend {
 public:
  using Sink = std::function<void(const std::string& line)>;

  // `sink` receives each line without its newline; the default writes it to standard error.
  explicit TracingHidBackend(std::shared_ptr<HidBackend> inner, Sink sink = nullptr);

  std::vector<HidInterfaceInfo> Enumerate() override;
  int Open(const std::string& path, HidAccess access) override;
  void Close(int handle) override;
  bool SetFeature(int handle, const std::uint8_t* report, std::size_t length) override;
  bool GetFeature(int handle, std::uint8_t* report, std::size_t length) override;
  bool WriteOutput(int handle, const std::uint8_t* report, std::size_t length) override;
  std::string lastError() const override { return inner_->lastError(); }
  int lastErrorNumber() const override { return inner_->lastErrorNumber(); }

  // "hid <kind> xx xx …", the text of one line.
  static std::string FormatLine(const char* kind, const std::uint8_t* report, std::size_t length, bool ok);

 private:
  std::shared_ptr<HidBackend> inner_;
  Sink sink_;
};

}  // namespace orbeko
