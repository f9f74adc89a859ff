#pragma once

#include <QDialog>
#include <QImage>
#include <cstdint>

#include "platform/Sleeper.h"

namespace orbeko {

class CPngHProgressBar;

// The small window that shows the progress of writing the profile to the mouse. One instance lives for
// the whole program and is shown modally for each write; the writing worker posts kProgressMessage
// (percentage, 0) to it, and at 100 it closes itself half a second later. The user cannot close it:
// Enter, Escape, Space and Alt+F4 are swallowed. When a write fails the main window ends it with
// CloseAfterFailure.
class CDlgProgress : public QDialog {
  Q_OBJECT

 public:
  static constexpr std::uint32_t kProgressMessage = 0x42B;
  static constexpr std::uint32_t kCloseDelayMs = 500;

  explicit CDlgProgress(Sleeper& sleeper = DefaultSleeper(), QWidget* parent = nullptr);
  ~CDlgProgress() override;

  // Loads the pictures, places the window, starts at 0 and runs it until it closes.
  int RunModal();
  // The same preparation without running a loop (RunModal does it first).
  void Prepare();
  // Ends the window at once, for a write that ended without success (no 100 will come).
  void CloseAfterFailure();

  CPngHProgressBar* bar() const { return bar_; }
  bool picturesLoaded() const { return !background_.isNull(); }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 public Q_SLOTS:
  void reject() override;

 private:
  void OnProgress(int percent);
  void Finish();

  Sleeper& sleeper_;
  QImage background_, fill_;
  CPngHProgressBar* bar_ = nullptr;
  bool closing_ = false;
};

}  // namespace orbeko
