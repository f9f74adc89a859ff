/*
 * Runs the assignment dialog's advanced page, which has four rows, one each for a sound, a
 * program, a file and a folder. Each row has a check-style option, a path field and a browse
 * button. At most one option is checked at a time. Browsing, or double-clicking a path field,
 * checks that row and asks the chooser for a path. When OK is pressed, FillFromAdvanced turns the
 * checked row's path into the button's action. Labels that are cut short show their whole text as
 * tooltips.
 */
#include "buttons/CSetting_AdvanceDlg.h"

#include <QDir>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "config/UiText.h"
#include "controls/CGDIBitmapBtn.h"

namespace orbeko {

namespace advancedpage = skin::advancedpage;

namespace {

constexpr const char* kLabelKeys[] = {"str_advanced_sound", "str_advanced_exe", "str_advanced_file",
                                      "str_advanced_dir"};
// Paths longer than this cannot be stored with the button.
constexpr int kMaxPathLength = 259;

// Returns the first folder that is not empty and exists; if there is none, the home folder.
QString FirstExistingFolder(std::initializer_list<QString> folders) {
  for (const QString& folder : folders) {
    if (!folder.isEmpty() && QDir(folder).exists()) return folder;
  }
  return QDir::homePath();
}

}  // namespace

CSetting_AdvanceDlg::CSetting_AdvanceDlg(int buttonIndex, QWidget* parent)
    : CSettingPage(advancedpage::kPictures, parent), buttonIndex_(buttonIndex) {
  for (int row = 0; row < kRowCount; ++row) {
    const advancedpage::Row& r = advancedpage::kRows[static_cast<std::size_t>(row)];
    CGDIBitmapBtn* option = AddButton(r.option, true);
    // Each option carries its row's action tag for this button.
    option->SetUserValue(ActionTag(row, buttonIndex));
    connect(option, &QAbstractButton::clicked, this, [this, row] { CheckRow(row); });

    CGDIBitmapBtn* path = AddButton(r.path, false);
    // The path field only shows text: it has no hover look and the same text colour in every
    // state, and the event filter turns double-clicks on it into browsing.
    path->SetHoverEnabled(false);
    path->SetTextColors(CGDIBitmapBtn::DefaultNormalText(), CGDIBitmapBtn::DefaultNormalText(),
                        CGDIBitmapBtn::DefaultNormalText());
    path->installEventFilter(this);

    CGDIBitmapBtn* browse = AddButton(r.browse, false);
    const QString browseText = QString::fromStdString(UiTextOf("str_browse"));
    browse->SetText(browseText);
    browse->SetTooltip(browseText);
    connect(browse, &QAbstractButton::clicked, this, [this, row] { Browse(row); });

    options_[static_cast<std::size_t>(row)] = option;
    paths_[static_cast<std::size_t>(row)] = path;
    browse_[static_cast<std::size_t>(row)] = browse;
  }
}

QString CSetting_AdvanceDlg::SoundFilter() {
  return QStringLiteral("Sounds (*.wav *.WAV *.ogg *.OGG *.oga *.OGA)");
}

void CSetting_AdvanceDlg::CheckRow(int row) {
  // Checks only `row` and unchecks the rest.
  for (int i = 0; i < kRowCount; ++i) options_[static_cast<std::size_t>(i)]->SetCheck(i == row);
}

void CSetting_AdvanceDlg::Browse(int row) {
  if (row < 0 || row >= kRowCount) return;
  // The row becomes checked even when the chooser is then cancelled.
  CheckRow(row);
  // With no chooser set, nothing is asked and the path stays as it was.
  const std::optional<QString> chosen = chooser_ ? chooser_(row, this) : std::nullopt;
  if (!chosen || chosen->isEmpty()) return;
  // The field shows native separators, while the tooltip keeps the path as it was returned.
  paths_[static_cast<std::size_t>(row)]->SetText(QDir::toNativeSeparators(*chosen));
  paths_[static_cast<std::size_t>(row)]->setToolTip(*chosen);
}

std::optional<QString> CSetting_AdvanceDlg::ChooseWithDialogs(int row, QWidget* parent) {
  QString path;
  switch (row) {
    case 0:
      // Sounds start in the system sound folder when it exists, otherwise in the home folder.
      path = QFileDialog::getOpenFileName(parent, QString(),
                                          FirstExistingFolder({QStringLiteral("/usr/share/sounds"), QDir::homePath()}),
                                          SoundFilter(), nullptr, QFileDialog::ReadOnly);
      break;
    case 1:
      path = QFileDialog::getOpenFileName(parent, QString(),
                                          FirstExistingFolder({QStringLiteral("/usr/bin"), QDir::homePath()}),
                                          QString(), nullptr, QFileDialog::ReadOnly);
      break;
    case 2:
      path =
          QFileDialog::getOpenFileName(parent, QString(), QDir::homePath(), QString(), nullptr, QFileDialog::ReadOnly);
      break;
    default:
      // Row 3, and any other row number, asks for a folder rather than a file.
      path = QFileDialog::getExistingDirectory(parent, QString(), QDir::homePath());
      break;
  }
  // A cancelled dialog returns an empty path, which is reported as no choice.
  if (path.isEmpty()) return std::nullopt;
  return path;
}

void CSetting_AdvanceDlg::FillFromAdvanced(AssignmentResult& result) const {
  // Starting from 0 means that no checked row with a path leaves 0, and the dialog then stays
  // open.
  result.value = 0;
  for (int row = 0; row < kRowCount; ++row) {
    const QString path = PathOf(row);
    if (!IsRowChecked(row) || path.isEmpty()) continue;
    // For example, row 1 on button 2 gives ((0xC0 + 16 + 2) << 16) + 6.
    result.value = ActionTag(row, buttonIndex_);
    result.kind = AssignmentResult::kAdvanced;
    result.actionIndex = row;
    // Keeps the first 259 characters of the shown text, which uses native separators.
    result.path = path.left(kMaxPathLength).toStdString();
    return;
  }
}

bool CSetting_AdvanceDlg::IsRowChecked(int row) const {
  return row >= 0 && row < kRowCount && options_[static_cast<std::size_t>(row)]->GetCheck();
}

QString CSetting_AdvanceDlg::PathOf(int row) const {
  return row >= 0 && row < kRowCount ? paths_[static_cast<std::size_t>(row)]->GetText() : QString();
}

bool CSetting_AdvanceDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    for (int row = 0; row < kRowCount; ++row) {
      if (watched == paths_[static_cast<std::size_t>(row)]) {
        Browse(row);
        // The double-click is consumed, so the field itself never sees it.
        return true;
      }
    }
  }
  return CSettingPage::eventFilter(watched, event);
}

void CSetting_AdvanceDlg::paintEvent(QPaintEvent* event) {
  CSettingPage::paintEvent(event);
  QPainter painter(this);
  painter.setPen(FromColorRef(advancedpage::kLabelColor));
  tips_.Clear();
  // The label ends where the path field begins.
  const auto labelRect = [](int row) {
    QRect label = ToQRect(advancedpage::kRows[static_cast<std::size_t>(row)].label);
    // Stops the label 2 pixels before its path field.
    label.setRight(ToQRect(advancedpage::kRows[static_cast<std::size_t>(row)].path).left() - 2);
    return label;
  };
  // The four labels share the size the longest of them needs, so the rows read as one list.
  int pixelHeight = 14;
  for (int row = 0; row < kRowCount; ++row) {
    const QString text = QString::fromStdString(UiTextOf(kLabelKeys[row]));
    // Takes the smallest fitted size: fits of 14, 12, 13 and 14 pixels give 12 for all four
    // labels.
    pixelHeight = std::min(pixelHeight, FittedSkinFont(text, labelRect(row).width(), 14, 300).pixelSize());
  }
  for (int row = 0; row < kRowCount; ++row) {
    tips_.Draw(painter, labelRect(row), QString::fromStdString(UiTextOf(kLabelKeys[row])), Qt::AlignLeft, pixelHeight,
               300);
  }
}

bool CSetting_AdvanceDlg::event(QEvent* event) {
  if (tips_.HandleToolTip(this, event)) return true;
  return CSettingPage::event(event);
}

}  // namespace orbeko
