/*
 * Runs the dialog that assigns one mouse button's function. Four pages share the dialog's page
 * area, and one tab per page chooses which is visible. The disable box hides every page. While the
 * key combination page is shown, keys reach it through the input hooks or, when no hook sees the
 * keyboard, through this dialog's own key events. OnOk, OnDefault and OnClose all end in Finish.
 * Finish releases key capture before the dialog closes, and it accepts the dialog only when there
 * is a result to keep.
 */
#include "buttons/CSettingDlg.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "buttons/CSetting_AdvanceDlg.h"
#include "buttons/CSetting_BaseDlg.h"
#include "buttons/CSetting_MacroDlg.h"
#include "buttons/CSetting_SingleComboDlg.h"
#include "config/FunctionCatalogue.h"
#include "config/UiText.h"
#include "controls/CGDIBitmapBtn.h"
#include "platform/QtKeyEvents.h"
#include "session/InputHooks.h"

namespace orbeko {

namespace setting = skin::setting;

namespace {

constexpr const char* kTabKeys[] = {"str_key_com", "str_macro_set", "str_basic", "str_advance"};
// The advanced page is never shown for this button, though its tab can still be selected.
constexpr int kDpiButtonIndex = 7;  // cannot carry a PC-side action
// A disabled button: the device code that does nothing.
constexpr int kDisableDeviceCode = 7;

// Looks up a label of the interface language by its text key.
QString Text(const char* key) {
  return QString::fromStdString(UiTextOf(key));
}

}  // namespace

CSettingDlg::CSettingDlg(int buttonIndex, const QString& currentFunction, const MacroLibrary& macros, InputHooks* hooks,
                         QWidget* parent)
    : QDialog(parent),
      currentFunction_(currentFunction),
      hooks_(hooks),
      pictures_(SkinTriple::FromFiles(setting::kPictures)) {
  // Only the button index is set here; each page fills the rest of result_ when OK is pressed.
  result_.buttonIndex = buttonIndex;
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setWindowTitle(Text("str_panel"));
  setFocusPolicy(Qt::StrongFocus);
  // The normal picture's size decides the dialog size, so the skin's layout rectangles fit it;
  // without pictures the skin's fixed size is used.
  setFixedSize(pictures_.isNull() ? ToQSize(setting::kSize) : pictures_.normal.get().deviceIndependentSize().toSize());
  if (parent) {
    const QWidget* owner = parent->window();
    const QRect frame = owner->frameGeometry();
    // Centres the dialog on the owner window's frame: for a frame at x 100, width 800, and a
    // dialog 400 wide, x is 100 + (800 - 400) / 2 = 300.
    move(frame.x() + (frame.width() - width()) / 2, frame.y() + (frame.height() - height()) / 2);
  }

  auto button = [this](const skin::Rect& rect, bool checkStyle) {
    auto* b = new CGDIBitmapBtn(this);
    b->SetSkin(ToQRect(rect), pictures_);
    b->SetCheckStyle(checkStyle);
    return b;
  };
  close_ = button(setting::kClose, false);
  connect(close_, &QAbstractButton::clicked, this, &CSettingDlg::OnClose);
  const QColor tabText = FromColorRef(setting::kTabTextColor);
  for (int n = 1; n <= setting::kTabCount; ++n) {
    CGDIBitmapBtn* t = button(setting::kTabs[static_cast<std::size_t>(n - 1)], true);
    t->SetText(Text(kTabKeys[n - 1]));
    t->SetTooltip(Text(kTabKeys[n - 1]));
    t->SetTextColors(tabText, Qt::white, Qt::white);
    // A long name takes two smaller lines rather than being cut: the tabs are high enough for them.
    t->SetTextMargins(setting::kTabTextMargin, setting::kTabTextMargin);
    t->SetTextWrap(true);
    // Tabs are numbered from 1, so the captured n is a page number that SelectPage accepts
    // directly.
    connect(t, &QAbstractButton::clicked, this, [this, n] { SelectPage(n); });
    tabs_[static_cast<std::size_t>(n - 1)] = t;
  }
  disable_ = button(setting::kDisableBox, true);
  disable_->SetTooltip(Text("str_disable"));
  connect(disable_, &QAbstractButton::clicked, this, &CSettingDlg::OnDisable);
  default_ = button(setting::kDefault, false);
  default_->SetText(Text("str_default_setting"));
  default_->SetTooltip(Text("str_default_setting"));
  connect(default_, &QAbstractButton::clicked, this, &CSettingDlg::OnDefault);
  ok_ = button(setting::kOk, false);
  ok_->SetText(Text("str_ok"));
  ok_->SetTooltip(Text("str_ok"));
  for (CGDIBitmapBtn* b : {default_, ok_}) {
    b->SetTextMargins(setting::kButtonTextMargin, setting::kButtonTextMargin);
    b->SetTextWrap(true);
  }
  connect(ok_, &QAbstractButton::clicked, this, &CSettingDlg::OnOk);

  combo_ = new CSetting_SingleComboDlg(this);
  macro_ = new CSetting_MacroDlg(macros, this);
  base_ = new CSetting_BaseDlg(this);
  advanced_ = new CSetting_AdvanceDlg(buttonIndex, this);
  const QRect area = ToQRect(setting::kPageArea);
  for (QWidget* page : std::initializer_list<QWidget*>{combo_, macro_, base_, advanced_}) {
    page->hide();
    page->setGeometry(area);
  }
  // Has to come after the pages and the disable box exist, since SelectPage reads both.
  SelectPage(kComboPage);
}

CSettingDlg::~CSettingDlg() {
  // Releases the hooks' target when the dialog is destroyed, so a closed dialog keeps no key
  // capture.
  SetKeyCapture(false);
}

void CSettingDlg::SetKeyCapture(bool on) {
  keyCapture_ = on;
  if (!hooks_) return;
  if (on) {
    // Hook events now go to the combination page's sink.
    hooks_->SetTarget(combo_->sink());
    hooks_->SetRecording(1, 0);
  } else if (hooks_->target() == combo_->sink()) {
    // Hands the keys back to the main window.
    hooks_->SetRecording(0, 0);
  }
}

void CSettingDlg::SelectPage(int n) {
  const std::array<QWidget*, 4> pages{combo_, macro_, base_, advanced_};
  // With the disable box checked, n is ignored: no tab is selected, no page shows and no keys are
  // recorded.
  if (disable_->GetCheck()) {
    for (CGDIBitmapBtn* t : tabs_) t->SetCheck(false);
    for (QWidget* page : pages) page->hide();
    SetKeyCapture(false);
    return;
  }
  // Any other page number leaves the tabs and pages as they are.
  if (n < kComboPage || n > kAdvancedPage) return;
  for (int i = 1; i <= 4; ++i) {
    tabs_[static_cast<std::size_t>(i - 1)]->SetCheck(i == n);
    // For the DPI button the advanced tab still becomes selected, but no page shows, so
    // shownPage() returns 0.
    const bool shown = i == n && !(i == kAdvancedPage && result_.buttonIndex == kDpiButtonIndex);
    pages[static_cast<std::size_t>(i - 1)]->setVisible(shown);
  }
  SetKeyCapture(n == kComboPage);
  // Takes focus so the dialog's own key events can feed the combination page.
  if (n == kComboPage) setFocus();
}

int CSettingDlg::shownPage() const {
  const std::array<QWidget*, 4> pages{combo_, macro_, base_, advanced_};
  for (int i = 0; i < 4; ++i) {
    // Page numbers follow the tabs, starting at 1.
    if (!pages[static_cast<std::size_t>(i)]->isHidden()) return i + 1;
  }
  return 0;
}

void CSettingDlg::OnClose() {
  Finish(false);
}

void CSettingDlg::OnDisable() {
  disable_->SetCheck(!disable_->GetCheck());
  // Unchecking the box returns to the combination page; checking it makes SelectPage clear every
  // tab and page.
  SelectPage(kComboPage);
}

void CSettingDlg::OnDefault() {
  // The button's factory function is stored and the dialog is always accepted, whatever page is
  // shown.
  result_.value = FactoryFunction(result_.buttonIndex);
  Finish(true);
}

void CSettingDlg::OnOk() {
  if (disable_->GetCheck()) {
    // The disabling code is nonzero, so the Finish call below accepts it.
    result_.value = kDisableDeviceCode;
    result_.kind = AssignmentResult::kDisabled;
  } else {
    switch (shownPage()) {
      case kComboPage:
        combo_->FillFromCombo(result_);
        break;
      case kMacroPage:
        macro_->FillFromMacro(result_);
        break;
      case kBasicPage:
        base_->FillFromBasic(result_);
        break;
      case kAdvancedPage:
        advanced_->FillFromAdvanced(result_);
        break;
      // With no page shown, result_ is left as it is.
      default:
        break;
    }
  }
  // The pages set the value to 0 when nothing was chosen, and a value of 0 keeps the dialog open
  // after a rejection.
  Finish(result_.value != 0);
}

void CSettingDlg::Finish(bool confirmed) {
  SetKeyCapture(false);
  done(confirmed ? QDialog::Accepted : QDialog::Rejected);
}

bool CSettingDlg::TakesOwnKeys() const {
  // When an installed hook captures the keyboard, the keys arrive through it instead, and the
  // dialog's own events would count them twice.
  return keyCapture_ && !(hooks_ && hooks_->installed() && hooks_->capturesKeys());
}

bool CSettingDlg::ForwardKey(QKeyEvent* event) {
  if (!TakesOwnKeys() || shownPage() != kComboPage) return false;
  const std::uint8_t vk = QtKeyEvents::VirtualKeyOf(*event);
  // Keys with no virtual-key code are swallowed without being recorded.
  if (vk) combo_->OnCapturedKey(vk, QtKeyEvents::HookFlagsOf(*event));
  return true;
}

void CSettingDlg::keyPressEvent(QKeyEvent* event) {
  // While keys are being recorded, Enter and Escape are keys like any other.
  if (ForwardKey(event) || keyCapture_) return event->accept();
  if (event->key() == Qt::Key_Escape) return OnClose();
  QDialog::keyPressEvent(event);
}

void CSettingDlg::keyReleaseEvent(QKeyEvent* event) {
  if (ForwardKey(event) || keyCapture_) return event->accept();
  QDialog::keyReleaseEvent(event);
}

void CSettingDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
  // The whole surface is the caption.
  drag_.Press(*this, *event);
}

void CSettingDlg::mouseMoveEvent(QMouseEvent* event) {
  drag_.Move(*this, *event);
}

void CSettingDlg::mouseReleaseEvent(QMouseEvent*) {
  drag_.Release();
}

void CSettingDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The combination page records the keys typed into this window when no hook sees the keyboard.
  activateWindow();
  setFocus();
}

void CSettingDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (pictures_.isNull()) {
    painter.fillRect(rect(), QColor(0x12, 0x14, 0x17));
  } else {
    painter.drawPixmap(0, 0, pictures_.normal.get());
  }
  // The labels cut short are gathered again at each painting, so the tooltips in event() always
  // match what was last drawn.
  tips_.Clear();
  const auto line = [&](const skin::Rect& rect, const QString& text, unsigned color, int flags) {
    painter.setPen(FromColorRef(color));
    tips_.Draw(painter, ToQRect(rect), text, flags, 14, 300);
  };
  line(setting::kTitle, Text("str_panel"), setting::kTitleColor, Qt::AlignHCenter);
  line(setting::kCurrentFunction, Text("str_cur_function") + currentFunction_, setting::kLabelColor, Qt::AlignLeft);
  line(setting::kDisableLabel, Text("str_disable"), setting::kLabelColor, Qt::AlignLeft);
}

bool CSettingDlg::event(QEvent* event) {
  // Over a label that was cut short, the tooltip shows its whole text.
  if (tips_.HandleToolTip(this, event)) return true;
  return QDialog::event(event);
}

}  // namespace orbeko
