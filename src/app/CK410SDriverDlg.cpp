#include "app/CK410SDriverDlg.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/CK410SDriverApp.h"
#include "platform/PostMessage.h"
#include "platform/SingleInstance.h"

namespace orbeko {

CK410SDriverDlg::CK410SDriverDlg(CK410SDriverApp& app, QWidget* parent) : QDialog(parent), app_(app) {
  setWindowTitle(QString::fromLatin1(kTitle));
  setFixedSize(959, 639);
  setStyleSheet(
      QStringLiteral("QDialog { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #0f1013, "
                     "stop:1 #181b20); } QLabel { color: #bdbdc8; font-size: 14px; }"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QString::fromLatin1(kTitle), this);
  title->setStyleSheet(QStringLiteral("color: #40c4dd; font-size: 22px; font-weight: bold;"));
  title->setAlignment(Qt::AlignCenter);
  auto* details = new QLabel(this);
  details->setAlignment(Qt::AlignCenter);
  details->setText(tr("Device model: %1\nData folder: %2\nProgram folder: %3%4")
                       .arg(QString::fromStdString(app_.deviceModel), QString::fromStdString(app_.paths.dataFolder),
                            QString::fromStdString(app_.paths.programFolder),
                            app_.options().emulate ? tr("\nEmulated mouse") : QString()));
  layout->addStretch();
  layout->addWidget(title);
  layout->addWidget(details);
  layout->addStretch();
}

bool CK410SDriverDlg::event(QEvent* event) {
  if (const PostedMessage* m = AsPostedMessage(event)) {
    if (m->message() == SingleInstance::kTrayMessage) OnTrayMessage(m->lParam());
    return true;
  }
  return QDialog::event(event);
}

void CK410SDriverDlg::OnTrayMessage(qintptr code) {
  if (code != SingleInstance::kTrayDoubleClick) return;
  showNormal();
  raise();
  activateWindow();
}

}  // namespace orbeko
