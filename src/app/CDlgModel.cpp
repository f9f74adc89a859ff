#include "app/CDlgModel.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <utility>

#include "config/UiText.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/MenuExCall.h"
#include "controls/MenuExLibrary.h"
#include "controls/SkinResources.h"
#include "platform/IniFile.h"
#include "platform/PostMessage.h"

namespace orbeko {

namespace {

namespace modeldlg = skin::modeldlg;
namespace menupics = skin::menupics;

constexpr const char* kFirstModel = "K41";
constexpr const char* kClosedModel = "NULL";

QRect WorkArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

// A window of its own (not a transient dialog) so it gets a taskbar entry: at this point of start-up
// the main window has not been shown yet.
CDlgModel::CDlgModel(AppPaths paths, std::string& deviceModel, MenuExLibrary* menu, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint),
      paths_(std::move(paths)),
      deviceModel_(deviceModel),
      menu_(menu),
      chinese_(chineseUi.load() == 1) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setWindowTitle(chinese_ ? QStringLiteral("选择Orbeko设备型号") : QStringLiteral("Select Orbeko device model"));

  const SkinTriple pictures = SkinTriple::FromFiles(modeldlg::kPictures);
  normal_ = pictures.normal;
  over_ = pictures.over;
  down_ = pictures.down;
  // Without its pictures the box keeps its drawn size, so the choice can still be made.
  const QSize size = normal_.isNull() ? ToQSize(modeldlg::kSize) : normal_.deviceIndependentSize().toSize();
  setFixedSize(size);
  const QRect area = WorkArea();
  move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);

  const QColor text = FromColorRef(modeldlg::kTextColor);
  const QColor hot = FromColorRef(modeldlg::kHotTextColor);

  close_ = new CGDIBitmapBtn(this);
  close_->SetSkin(ToQRect(modeldlg::kClose), pictures);
  connect(close_, &QAbstractButton::clicked, this, [this] {
    deviceModel_ = kClosedModel;
    WriteModel();
    done(kCancel);
  });

  ok_ = new CGDIBitmapBtn(this);
  ok_->SetSkin(ToQRect(modeldlg::kOk), pictures);
  ok_->SetText(chinese_ ? QStringLiteral("确定") : QStringLiteral("OK"));
  ok_->SetTextColors(text, hot, hot);
  connect(ok_, &QAbstractButton::clicked, this, [this] {
    WriteModel();
    done(QDialog::Accepted);
  });

  // The model well keeps its resting look under the mouse; only the text lights up.
  model_ = new CGDIBitmapBtn(this);
  const QRect modelRect = ToQRect(modeldlg::kModelButton);
  model_->setGeometry(modelRect);
  model_->SetPictures(modelRect, normal_, normal_, down_, normal_);
  model_->SetTextColors(text, hot, hot);
  connect(model_, &QAbstractButton::clicked, this, &CDlgModel::OpenModelMenu);

  deviceModel_ = kFirstModel;
  model_->SetText(QString::fromStdString(deviceModel_));
}

CDlgModel::~CDlgModel() = default;

int CDlgModel::DoModal() {
  return exec();
}

bool CDlgModel::IsKnownModel(const std::string& name) {
  return std::any_of(kModels.begin(), kModels.end(), [&](const Model& m) { return name == m.name; });
}

std::array<MenuExItem, CDlgModel::kMenuRecords> CDlgModel::MenuItems() {
  std::array<MenuExItem, kMenuRecords> items{};
  for (std::size_t i = 0; i < kModels.size(); ++i) {
    items[i] = MakeMenuExItem(kModels[i].menuId, QString::fromLatin1(kModels[i].name));
  }
  return items;
}

void CDlgModel::OpenModelMenu() {
  const std::array<MenuExItem, kMenuRecords> items = MenuItems();
  // Just below the model well, one pixel in, so the menu seems to drop out of it.
  const QPoint corner = mapToGlobal(QPoint(modeldlg::kModelButton.left + 1, modeldlg::kModelButton.bottom + 1));
  OpenMenuEx(menu_, this, corner, modeldlg::kMenuItemHeight,
             {modeldlg::kTextColor, modeldlg::kHotTextColor, modeldlg::kMenuFrameColor},
             MenuExPicturePaths(QString::fromStdString(paths_.programFolder), menupics::kModel), items.data(),
             static_cast<std::int32_t>(kModels.size()));
}

void CDlgModel::OnMenuChosen(qintptr lParam) {
  if (menu_ && menu_->destroy) menu_->destroy();
  const int id = static_cast<int>(lParam & 0xFFFF);
  for (const Model& m : kModels) {
    if (m.menuId == id) deviceModel_ = m.name;
  }
  model_->SetText(QString::fromStdString(deviceModel_));
}

// The model in memory serves this run even when the write fails; the chooser comes back at the next start.
void CDlgModel::WriteModel() {
  IniFile(paths_.deviceModelIniPath).WriteString("Orbeko", "DeviceModel", deviceModel_, &writeError_);
}

bool CDlgModel::event(QEvent* event) {
  if (const PostedMessage* message = AsPostedMessage(event)) {
    if (message->message() == MENUEX_ITEM_CHOSEN) OnMenuChosen(message->lParam());
    return true;
  }
  return QDialog::event(event);
}

void CDlgModel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (normal_.isNull()) {
    painter.fillRect(rect(), QColor(0x16, 0x19, 0x1d));
  } else {
    painter.drawPixmap(0, 0, normal_);
  }
  painter.setFont(SkinFont(14, 300));
  painter.setPen(FromColorRef(modeldlg::kTextColor));
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
  painter.drawText(ToQRect(modeldlg::kTitle), flags, chinese_ ? QStringLiteral("提示") : QStringLiteral("Tips"));
  painter.drawText(ToQRect(modeldlg::kPrompt), flags,
                   chinese_ ? QStringLiteral("请选择设备型号：") : QStringLiteral("Please select the device model:"));
}

// Escape and the window's close command end the chooser without touching the file.
void CDlgModel::reject() {
  done(kCancel);
}

void CDlgModel::closeEvent(QCloseEvent* event) {
  if (isVisible()) done(kCancel);
  event->accept();
}

// A press on the box's own surface moves it, as dragging a caption would.
void CDlgModel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  drag_.Press(*this, *event);
}

void CDlgModel::mouseMoveEvent(QMouseEvent* event) {
  drag_.Move(*this, *event);
}

void CDlgModel::mouseReleaseEvent(QMouseEvent*) {
  drag_.Release();
}

}  // namespace orbeko
