#include "support/FirmwareUpdater.h"

#include <QMetaObject>
#include <QWidget>
#include <cstdio>

#include "config/UiText.h"
#include "controls/CDlgProgress.h"
#include "platform/FileUtil.h"
#include "platform/PostMessage.h"
#include "platform/Shell.h"
#include "platform/TextUtil.h"
#include "platform/UserNotifier.h"

namespace orbeko {

namespace {

constexpr int kAnswerOk = 1;

const char* NewVersionText() {
  return BuiltInText("A new version of firmware is available for the gaming mouse, whether to update or not?",
                     "游戏鼠标固件有更新,是否更新到最新版本?");
}

}  // namespace

FirmwareUpdater::FirmwareUpdater(Context context, QObject* parent) : QObject(parent), context_(std::move(context)) {
  timeout_.setSingleShot(true);
  connect(&timeout_, &QTimer::timeout, this, &FirmwareUpdater::OnTimeout);
}

FirmwareUpdater::~FirmwareUpdater() {
  StopWorker();
}

void FirmwareUpdater::StartWorker() {
  if (!worker_) {
    worker_ = std::make_unique<UpdateCheckWorker>(context_.event, [this](int id, const DownloadResult& result) {
      // Answers are handled on the window thread, where every other part of the check runs.
      QMetaObject::invokeMethod(
          this, [this, id, result] { OnAnswer(id, result); }, Qt::QueuedConnection);
    });
  }
  worker_->Start();
}

void FirmwareUpdater::StopWorker() {
  if (worker_) worker_->Stop();
}

long FirmwareUpdater::MouseVersion() const {
  return context_.firmwareVersionText ? LeadingDecimal(context_.firmwareVersionText()) : 0;
}

bool FirmwareUpdater::AskNewVersion() {
  return context_.notifier.ShowInfoBox(NewVersionText(), true) == kAnswerOk;
}

void FirmwareUpdater::ShowLatest() {
  context_.notifier.ShowInfoBox(BuiltInText("Firmware is the latest version.", "固件已经是最新版本."), false);
}

bool FirmwareUpdater::CheckFirmwareUpdate() {
  if (!updateCheckReady_) return false;
  updateCheckReady_ = false;
  const long version = MouseVersion();
  // The manifest installed with the program needs no network, and its image is installed with it.
  const FirmwareManifest installed = ReadFirmwareManifest(context_.files.installedManifest);
  if (version < installed.current) {
    const bool ok = AskNewVersion();
    if (ok) LaunchFlasher();
    updateCheckReady_ = true;
    Q_EMIT checkEnded();
    return ok;
  }
  if (!worker_ || !worker_->running() || context_.manifestUrl.empty()) {
    // No worker (the mouse was never opened) or no host to ask: nothing newer can be found online.
    updateCheckReady_ = true;
    ShowLatest();
    Q_EMIT checkEnded();
    return true;
  }
  onlineCheckId_ = ++nextId_;
  UpdateCheckWorker::Request request;
  request.id = onlineCheckId_;
  request.url = context_.manifestUrl;
  request.path = context_.files.downloadedManifest;
  request.options.maxBytes = kManifestMaxBytes;
  request.options.timeoutMs = kManifestTransferMs;
  request.options.caFile = context_.caFile;
  timeout_.start(kOnlineTimeoutMs);
  worker_->Submit(std::move(request));
  return true;
}

void FirmwareUpdater::OnTimeout() {
  timeout_.stop();
  if (worker_) worker_->DropPending();
  onlineCheckId_ = 0;  // its answer, when it comes, is ignored
  updateCheckReady_ = true;
  ShowLatest();
  Q_EMIT checkEnded();
}

void FirmwareUpdater::OnAnswer(int id, const DownloadResult& result) {
  if (id == imageId_) {
    imageId_ = 0;
    imageDone_ = true;
    imageResult_ = result;
    if (progress_) {
      if (result.ok) {
        PostMessage(progress_, CDlgProgress::kProgressMessage, 100, 0);
      } else {
        progress_->CloseAfterFailure();
      }
    }
    return;
  }
  if (id == 0 || id != onlineCheckId_) {
    if (!result.ok) std::fprintf(stderr, "firmware: late manifest answer ignored (%s)\n", result.error.c_str());
    return;
  }
  timeout_.stop();
  onlineCheckId_ = 0;
  OnOnlineManifest(result);
  updateCheckReady_ = true;
  Q_EMIT checkEnded();
}

void FirmwareUpdater::OnOnlineManifest(const DownloadResult& result) {
  if (!result.ok) {
    // The user hears "latest" as the Part of the program that asks the server always said; the reason
    // is kept for whoever reads the log.
    std::fprintf(stderr, "firmware: manifest download failed: %s\n", result.error.c_str());
  } else {
    const FirmwareManifest online = ReadFirmwareManifest(context_.files.downloadedManifest);
    firmwareImageUrl_ = online.newFile;
    imageSha256_ = online.sha256;
    if (MouseVersion() < online.current) {
      if (AskNewVersion() && DownloadFirmwareImage()) LaunchFlasher();
      return;
    }
  }
  ShowLatest();
}

bool FirmwareUpdater::DownloadFirmwareImage() {
  DownloadResult result;
  if (!worker_ || !worker_->running()) {
    result.error = "the update worker is not running";
  } else {
    if (!progress_) progress_ = new CDlgProgress(DefaultSleeper(), context_.window);
    imageDone_ = false;
    imageId_ = ++nextId_;
    UpdateCheckWorker::Request request;
    request.id = imageId_;
    request.url = firmwareImageUrl_;
    request.path = context_.files.image;
    request.sha256 = imageSha256_;
    request.options.maxBytes = kImageMaxBytes;
    request.options.timeoutMs = kImageTransferMs;
    request.options.caFile = context_.caFile;
    QObject* target = progress_;
    auto lastPercent = std::make_shared<int>(-1);
    request.options.progress = [target, lastPercent](std::uint64_t received, std::uint64_t total) {
      // 100 is posted only once the image is checked and in place; it closes the window.
      const int percent = total > 0 ? static_cast<int>(std::min<std::uint64_t>(99, received * 100 / total)) : 0;
      if (percent != *lastPercent) {
        *lastPercent = percent;
        PostMessage(target, CDlgProgress::kProgressMessage, static_cast<quintptr>(percent), 0);
      }
      return true;
    };
    worker_->Submit(std::move(request));
    // The answer may come before the window runs its loop; then there is nothing to wait for.
    progress_->Prepare();
    if (!imageDone_) progress_->RunModal();
    result = imageResult_;
    if (!result.ok) progress_->CloseAfterFailure();
  }
  if (result.ok) return true;
  std::fprintf(stderr, "firmware: image download failed: %s\n", result.error.c_str());
  context_.notifier.ShowInfoBox("New-version firmware download failed.", false);
  return false;
}

bool FirmwareUpdater::LaunchFlasher() {
  const std::string& tool = context_.files.flasher;
  const std::string language = chineseUi.load() == 1 ? "1" : "0";
  if (context_.shell.Run(tool, {language}) != 1) {
    // Closing for a tool that never started would leave the user with neither program.
    context_.notifier.ShowInfoBox(
        FormatText(BuiltInText("The firmware update tool %s could not be started: %s", "无法启动固件升级工具 %s: %s"),
                   {tool, context_.shell.lastError()}),
        false);
    return false;
  }
  if (context_.closeMainWindow) context_.closeMainWindow();
  return true;
}

}  // namespace orbeko
