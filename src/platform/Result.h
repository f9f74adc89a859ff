#pragma once

#include <string>
#include <utility>
#include <variant>

namespace orbeko {

// Why something failed: a sentence for people ("cannot send a feature report to /dev/hidraw2: Broken pipe"),
// the system's errno behind it (0 when the failure is not the system's) and, for a failure another program
// answered with, the name it gave it (a D-Bus error name; empty otherwise).
struct Failure {
  std::string reason;
  int error = 0;
  std::string name = {};
};

// A value or the failure that kept it from being made: the shape of C++23's std::expected, which GCC 12
// does not offer in C++20.
template <typename T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}            // NOLINT(google-explicit-constructor): reads as a return
  Result(Failure failure) : state_(std::move(failure)) {}  // NOLINT(google-explicit-constructor)

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }
  const T& value() const { return std::get<0>(state_); }
  T& value() { return std::get<0>(state_); }
  const T& operator*() const { return value(); }
  const T* operator->() const { return &value(); }
  const Failure& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Failure> state_;
};

// Done, or the failure that stopped it.
class Status {
 public:
  Status() = default;
  Status(Failure failure) : failure_(std::move(failure)), failed_(true) {}  // NOLINT(google-explicit-constructor)

  bool has_value() const { return !failed_; }
  explicit operator bool() const { return !failed_; }
  const Failure& error() const { return failure_; }

 private:
  Failure failure_;
  bool failed_ = false;
};

// "`text` (`reason`)": a fixed text a user knows, then why; the text alone when there is no reason. A line
// break at the end of `text` (the message boxes' texts end in one) is left out.
inline std::string WithReason(std::string text, const std::string& reason) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  if (reason.empty()) return text;
  return text + " (" + reason + ")";
}

}  // namespace orbeko
