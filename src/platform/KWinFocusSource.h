#pragma once

#include <string>

#include "platform/ReportedFocusSource.h"

namespace orbeko {

// KDE Plasma on Wayland: KWin alone knows the focused window, and tells a script of its own. Start loads
// the KWin script (data/kwin) through KWin's scripting interface on the session bus, under its own name
// (kKWinLoadName), and runs it; the script calls the program's FocusChanged on each change, which comes
// back here through Report(). Stop unloads it. A script left loaded under that name by a copy of the
// program that did not end cleanly is replaced.
// Qt D-Bus, so it belongs to the window's side of this folder (orbeko_ui); the calls wait up to a few
// seconds for KWin, which answers at once when it runs.
class KWinFocusSource final : public ReportedFocusSource {
 public:
  // `scriptPath`: the script's main file as KWin will read it; `busAddress` "" means the session bus.
  explicit KWinFocusSource(std::string scriptPath, std::string busAddress = "");
  ~KWinFocusSource() override;
  KWinFocusSource(const KWinFocusSource&) = delete;
  KWinFocusSource& operator=(const KWinFocusSource&) = delete;

  Status Start(FdWatcher& watcher, Callback onFocus) override;
  void Stop() override;

 private:
  std::string scriptPath_;
  std::string busAddress_;
  bool loaded_ = false;  // loaded by Start, so Stop unloads it
};

}  // namespace orbeko
