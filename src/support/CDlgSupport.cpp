/*
 * Builds the support page: skinned buttons cut from one face image, each wired to a command that
 * forwards to the callbacks and services in the Context, plus driver and firmware version text
 * painted on the face. Import and export pass a path from the file chooser to the profile state
 * and show the text it fills in. Restore asks first and then posts a message to the top-level
 * window. Mouse moves turn the controls under the cursor into hint ids. paintEvent draws the face,
 * patches over a hidden rules button and writes both versions.
 */
#include "support/CDlgSupport.h"

#include <QDir>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPainter>
#include <cstdio>

#include "config/ProfileState.h"
#include "config/UiText.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/WindowMessages.h"
#include "device/DeviceText.h"
#include "platform/Autostart.h"
#include "platform/PostMessage.h"
#include "platform/Shell.h"
#include "platform/UserNotifier.h"

namespace orbeko {

namespace supportpage = skin::supportpage;

namespace {

// These are the hint ids HintsAt reports for each control; the autostart and rules buttons have
// none.
constexpr int kHintUpdate = 59, kHintWeb = 60, kHintImport = 61, kHintExport = 62, kHintRestore = 63;
constexpr int kHintDriverCaption = 92, kHintFirmwareCaption = 93;
constexpr int kVersionPointSize = 12;

// When saving, a name without a .cfg ending in any case gets one appended, so "prof" becomes
// "prof.cfg" while "prof.CFG" stays as it is. A cancelled dialog returns "", which callers read as
// cancel.
QString ChooseProfileFile(QWidget* parent, bool save) {
  const QString filter = QStringLiteral("CFG Files (*.cfg)");
  if (!save) return QFileDialog::getOpenFileName(parent, QString(), QDir::homePath(), filter);
  QString path = QFileDialog::getSaveFileName(parent, QString(), QDir::homePath(), filter);
  if (!path.isEmpty() && !path.endsWith(QStringLiteral(".cfg"), Qt::CaseInsensitive)) path += QStringLiteral(".cfg");
  return path;
}

}  // namespace

CDlgSupport::CDlgSupport(Context context, QWidget* parent) : CPage(parent), context_(std::move(context)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  face_ = SkinTriple::FromFiles(supportpage::kPictures);
  resize(ToQSize(supportpage::kSize));
  // This is the default chooser; SetFileChooser can replace it, and OnImport and OnExport call
  // whatever is set at the time.
  chooser_ = [this](bool save) { return ChooseProfileFile(this, save); };
  // Every button takes its rectangle from the shared face skin; a null command leaves it
  // unconnected, as the two captions are.
  const auto button = [this](const skin::Rect& r, void (CDlgSupport::*command)()) {
    auto* b = new CGDIBitmapBtn(this);
    b->SetSkin(ToQRect(r), face_);
    if (command) connect(b, &QAbstractButton::clicked, this, command);
    return b;
  };
  update_ = button(supportpage::kCheckUpdate, &CDlgSupport::OnCheckUpdate);
  web_ = button(supportpage::kWebSite, &CDlgSupport::OnWebSite);
  import_ = button(supportpage::kImport, &CDlgSupport::OnImport);
  export_ = button(supportpage::kExport, &CDlgSupport::OnExport);
  restore_ = button(supportpage::kRestore, &CDlgSupport::OnRestoreDefaults);
  driverCaption_ = button(supportpage::kDriverCaption, nullptr);
  firmwareCaption_ = button(supportpage::kFirmwareCaption, nullptr);
  // The captions use the check style but have no command, so clicking them does nothing; HintsAt
  // still uses their areas.
  for (CGDIBitmapBtn* caption : {driverCaption_, firmwareCaption_}) caption->SetCheckStyle(true);
  autostart_ = button(supportpage::kAutostart, &CDlgSupport::OnAutostart);
  autostart_->SetCheckStyle(true);
  // It is checked only when an autostart object exists and reports itself enabled; without one the
  // switch is also hidden.
  autostart_->SetCheck(context_.autostart && context_.autostart->IsEnabled());
  autostart_->setVisible(context_.autostart != nullptr);
  rules_ = button(supportpage::kRules, &CDlgSupport::OnRules);
  rules_->setVisible(static_cast<bool>(context_.openRules));
  // This must run after every button exists, since it sets tooltips on them.
  ApplyLanguage();
}

CDlgSupport::~CDlgSupport() = default;

void CDlgSupport::ApplyLanguage() {
  const auto tip = [](CGDIBitmapBtn* b, const char* key) { b->SetTooltip(QString::fromStdString(UiTextOf(key))); };
  tip(update_, "str_update");
  tip(web_, "str_orbekoWeb");
  tip(import_, "str_importFile");
  tip(export_, "str_exportFile");
  tip(restore_, "str_defaultname");
  tip(rules_, "str_rules_tip");
  autostart_->SetTooltip(QString::fromUtf8(
      BuiltInText("Start the driver hidden in the system tray when you log in", "登录时在系统托盘中启动驱动程序")));
}

void CDlgSupport::OnAutostart() {
  if (!context_.autostart) return;
  // The wanted state is the opposite of the one shown. Afterwards the mark is re-read from
  // IsEnabled, so a failed change leaves the switch showing the real state.
  const bool wanted = !autostart_->GetCheck();
  std::string error;
  if (!context_.autostart->SetEnabled(wanted, &error)) {
    context_.notifier.ShowInfoBox(error, false);
  }
  autostart_->SetCheck(context_.autostart->IsEnabled());
}

void CDlgSupport::OnRules() {
  if (context_.openRules) context_.openRules();
}

void CDlgSupport::SetFirmwareVersionText(const QString& text) {
  firmwareVersionText_ = text;
  update();
}

QString CDlgSupport::FirmwareVersionShown() const {
  // Three digits and more read as major.minor.patch too (123 is V 1.2.3).
  return QString::fromStdString(FormatFirmwareVersion(firmwareVersionText_.toStdString()));
}

void CDlgSupport::OnCheckUpdate() {
  if (context_.checkForUpdate) context_.checkForUpdate();
}

void CDlgSupport::OnWebSite() {
  if (context_.webSite.empty()) return;
  if (!context_.shell.Open(context_.webSite)) {
    std::fprintf(stderr, "orbeko-driver: cannot open %s: %s\n", context_.webSite.c_str(),
                 context_.shell.lastError().c_str());
  }
}

void CDlgSupport::OnImport() {
  const QString path = chooser_ ? chooser_(false) : QString();
  if (path.isEmpty()) return;
  std::string text;
  Failure fault;
  // The box keeps the documented text; standard error adds why the file is no profile.
  if (!context_.profiles.ImportProfile(path.toStdString(), text, &fault) && !fault.reason.empty()) {
    std::fprintf(stderr, "orbeko-driver: %s\n", WithReason(text, fault.reason).c_str());
  }
  context_.notifier.ShowSystemMessage(text);
}

void CDlgSupport::OnExport() {
  const QString path = chooser_ ? chooser_(true) : QString();
  if (path.isEmpty()) return;
  std::string text;
  context_.profiles.ExportProfile(path.toStdString(), text);
  context_.notifier.ShowSystemMessage(text);
}

void CDlgSupport::OnRestoreDefaults() {
  const char* question = BuiltInText("Do you want to restore the default setting?", "确定要恢复默认设置?");
  // Only an answer of 1 goes on; any other answer leaves the settings untouched.
  if (context_.notifier.ShowInfoBox(question, true) != 1) return;
  PostMessage(window(), msg::kRestoreDefaults, 0, 0);
}

std::vector<int> CDlgSupport::HintsAt(const QPoint& point) const {
  std::vector<int> hints;
  const std::pair<const CGDIBitmapBtn*, int> controls[] = {{update_, kHintUpdate},
                                                           {web_, kHintWeb},
                                                           {import_, kHintImport},
                                                           {export_, kHintExport},
                                                           {restore_, kHintRestore},
                                                           {driverCaption_, kHintDriverCaption},
                                                           {firmwareCaption_, kHintFirmwareCaption}};
  for (const auto& [control, hint] : controls) {
    // Each rectangle is grown by one pixel per side, so a point just outside a control's edge
    // still counts. Overlapping grown areas give several hints.
    if (control->geometry().adjusted(-1, -1, 1, 1).contains(point)) hints.push_back(hint);
  }
  return hints;
}

void CDlgSupport::mouseMoveEvent(QMouseEvent* event) {
  // Every move posts the current list, which is empty when the cursor is over no control.
  PostHints(HintsAt(event->position().toPoint()));
  CPage::mouseMoveEvent(event);
}

void CDlgSupport::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintFace(painter, face_.normal);
  if (rules_->isHidden()) {
    // The face draws the button; without it the panel runs on. The panel's surface changes only from top
    // to bottom, so the column just left of the button covers it.
    const QRect r = ToQRect(supportpage::kRules);
    // The source is a one-pixel-wide strip four pixels left of the rules rectangle, stretched
    // across its full width and height.
    painter.drawPixmap(r, face_.normal.get(), QRect(r.left() - 4, r.top(), 1, r.height()));
  }
  QFont font = SkinFont(16);
  // The skin font is kept but its size is replaced by kVersionPointSize.
  font.setPointSize(kVersionPointSize);
  painter.setFont(font);
  painter.setPen(FromColorRef(supportpage::kVersionColor));
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
  painter.drawText(ToQRect(supportpage::kDriverVersion), flags, QString::fromLatin1(kDriverVersion));
  // The driver version is the compiled-in constant; the firmware one is formatted from the stored
  // text on every paint.
  painter.drawText(ToQRect(supportpage::kFirmwareVersion), flags, FirmwareVersionShown());
}

}  // namespace orbeko
