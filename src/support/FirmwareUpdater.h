#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "config/FirmwareManifest.h"
#include "platform/Download.h"
#include "support/UpdateCheckWorker.h"

class QWidget;

namespace orbeko {

class CDlgProgress;
class ManualResetEvent;
class Shell;
class UserNotifier;

// The firmware update check behind the support page's button, and the hand-off to the flashing tool.
// The program never flashes: it decides whether a newer firmware exists (the manifest installed with
// the program first, then the maker's online manifest), fetches the image of an online one, starts
// the flashing tool and closes so the tool has the mouse to itself.
//
// All state lives on the window thread; the worker only fetches. Each online check has an id, so an
// answer that comes after its check timed out is recognised and dropped, and can never end or answer
// a later check.
class FirmwareUpdater final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kOnlineTimeoutMs = 2000;

  struct Context {
    UserNotifier& notifier;
    Shell& shell;
    ManualResetEvent& event;  // wakes the worker
    FirmwareFiles files;
    std::string manifestUrl;  // "" when no manifest host is configured: nothing newer is found online
    std::string caFile;       // trust this CA bundle for the downloads ("": the system's)
    std::function<std::string()> firmwareVersionText;
    std::function<void()> closeMainWindow;
    QWidget* window = nullptr;  // parent of the download's progress window
  };

  explicit FirmwareUpdater(Context context, QObject* parent = nullptr);
  ~FirmwareUpdater() override;

  // Starts the worker (the main window does it once the mouse is open) and ends it.
  void StartWorker();
  void StopWorker();

  // The check-for-update button. False when a check is already running (nothing happens) or when a
  // newer installed version was declined.
  bool CheckFirmwareUpdate();
  // Fetches the announced image to its file; on failure says so and returns false. Shows a progress
  // window while it runs.
  bool DownloadFirmwareImage();
  // Starts the flashing tool with the interface language ("1" Chinese, "0" otherwise) and closes the
  // main window; a tool that cannot be started is reported and the program stays open.
  bool LaunchFlasher();

  bool updateCheckReady() const { return updateCheckReady_; }
  const std::string& firmwareImageUrl() const { return firmwareImageUrl_; }

 Q_SIGNALS:
  // Every end of a check (answered, timed out, or dropped as late), for tests and the page.
  void checkEnded();

 private:
  void OnTimeout();
  void OnAnswer(int id, const DownloadResult& result);
  void OnOnlineManifest(const DownloadResult& result);
  void ShowLatest();
  bool AskNewVersion();
  long MouseVersion() const;

  Context context_;
  std::unique_ptr<UpdateCheckWorker> worker_;
  QTimer timeout_;
  bool updateCheckReady_ = true;
  int nextId_ = 0;
  int onlineCheckId_ = 0;  // the online check being waited for; 0 when none (a late answer is ignored)
  int imageId_ = 0;
  std::string firmwareImageUrl_;
  std::string imageSha256_;
  // The image download's outcome while its progress window runs.
  bool imageDone_ = false;
  DownloadResult imageResult_;
  QPointer<CDlgProgress> progress_;
};

}  // namespace orbeko
