#include "controls/CListBoxEx.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

#include "controls/SkinLayout.h"
#include "controls/SkinResources.h"
#include "platform/PostMessage.h"

namespace orbeko {

namespace {

constexpr int kValueRole = Qt::UserRole;
constexpr std::uint32_t kLowValueMask = 0xFFFFFF;
constexpr int kTypeShift = 24;

// Where a line's parts go, from the line's left edge.
constexpr int kIconLeft = 5;
constexpr int kIconTop = 1;
constexpr int kTextGap = 10;  // between the icon column and the text
constexpr int kTextAfterIcon = skin::listicons::kSize.width + kTextGap;
constexpr int kPlainTextLeft = 5;

constexpr int kFirstIconType = CListBoxEx::kKeyReleaseLine;
constexpr int kLastIconType = CListBoxEx::kMoveLine;

// The edit stands out from the list by a hairline in the selected-text colour, leaving the text room
// in a line that is only a little higher than the font.
constexpr int kEditBorderWidth = 1;
constexpr int kEditTextInset = 2;  // between the border and the text, as in a standard edit

}  // namespace

CListBoxEx::CListBoxEx(int controlId, QWidget* parent) : QListWidget(parent), controlId_(controlId) {
  setFont(SkinFont(kFontPixelHeight));
  setItemDelegate(new ItemDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Renames open only through a double-click where allowed, or AddItem.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
  setFrameShape(QFrame::NoFrame);
  // Long texts end in an ellipsis instead of scrolling sideways.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setMouseTracking(true);

  textColor_ = palette().color(QPalette::WindowText);
  selectedTextColor_ = palette().color(QPalette::HighlightedText);
  selectionBackground_ = palette().color(QPalette::Highlight);

  for (const auto& pair : skin::listicons::kIcons) {
    Icons& icons = icons_[pair.type - kFirstIconType];
    icons.normal = LoadSkinPixmap(pair.normal);
    icons.selected = LoadSkinPixmap(pair.selected);
  }

  connect(this, &QListWidget::itemSelectionChanged, this, &CListBoxEx::OnSelectionChanged);
}

CListBoxEx::~CListBoxEx() {
  // Before the view goes, so that the edit's loss of focus commits nothing into a half-destroyed list.
  DiscardEdit();
}

std::uint32_t CListBoxEx::MakeLineValue(int type, std::uint32_t value) {
  if (type == kPlainLine) return value;
  return static_cast<std::uint32_t>(type) << kTypeShift | (value & kLowValueMask);
}

QListWidgetItem* CListBoxEx::NewLine(int type, const QString& text, std::uint32_t value) const {
  auto* line = new QListWidgetItem(text);
  line->setData(kValueRole, MakeLineValue(type, value));
  line->setFlags(line->flags() | Qt::ItemIsEditable);
  return line;
}

int CListBoxEx::AddItem(int type, const QString& text, std::uint32_t value, int editNow) {
  DiscardEdit();
  addItem(NewLine(type, text, value));
  const int index = count() - 1;
  iconsShown_ = type != kPlainLine ? 1 : 0;
  // The icon column appears or goes for every line, not just the new one.
  viewport()->update();
  SelectQuietly(index);
  if (editNow) {
    RepaintLine(index);
    OpenEdit(index);
  }
  return index;
}

int CListBoxEx::InsertItem(int index, int type, const QString& text, std::uint32_t value) {
  if (index == -1) index = count();
  if (index < 0 || index > count()) return -1;
  insertItem(index, NewLine(type, text, value));
  SelectQuietly(index);
  return index;
}

int CListBoxEx::ReplaceItem(int index, int type, const QString& text, std::uint32_t value) {
  if (index < 0 || index >= count()) return 0;
  delete takeItem(index);
  insertItem(index, NewLine(type, text, value));
  SelectQuietly(index);
  return 1;
}

void CListBoxEx::SetColors(const QColor& background, const QColor& selection) {
  background_ = background;
  hasBackground_ = true;
  selectionBackground_ = selection;
  // The viewport fills what lies below the last line with it as well.
  QPalette p = palette();
  p.setColor(QPalette::Base, background);
  setPalette(p);
  viewport()->update();
}

void CListBoxEx::SetTextColors(const QColor& normal, const QColor& selected) {
  textColor_ = normal;
  selectedTextColor_ = selected;
  viewport()->update();
}

void CListBoxEx::SetItemHeight(int height) {
  itemHeight_ = height;
  doItemsLayout();
  viewport()->update();
}

void CListBoxEx::SetNotifyWindow(QObject* window, int flag) {
  notifyWindow_ = window;
  notifyFlag_ = flag;
}

void CListBoxEx::EnableRename(int flag) {
  renameAllowed_ = flag;
}

std::uint32_t CListBoxEx::lineValue(int index) const {
  const QListWidgetItem* line = item(index);
  return line ? line->data(kValueRole).toUInt() : 0;
}

QString CListBoxEx::lineText(int index) const {
  const QListWidgetItem* line = item(index);
  return line ? line->text() : QString();
}

bool CListBoxEx::OpenEdit(int index) {
  QListWidgetItem* line = item(index);
  if (!line || editedLine_ >= 0) return false;
  // One rename at a time in the process: another list's ends as if it had lost the focus. The lists
  // are looked up rather than remembered, so no list outlives its entry in a process-wide pointer.
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* other = qobject_cast<CListBoxEx*>(widget);
    if (!other || other == this || !other->editor_) continue;
    QWidget* otherEditor = other->editor_;
    other->commitData(otherEditor);
    other->closeEditor(otherEditor, QAbstractItemDelegate::NoHint);
  }
  editedLine_ = index;
  // The edit must lie over the line, which a freshly added line only has once laid out.
  doItemsLayout();
  scrollToItem(line);
  if (!edit(indexFromItem(line), QAbstractItemView::AllEditTriggers, nullptr) || !editor_) {
    EndEditState();
    return false;
  }
  return true;
}

void CListBoxEx::DiscardEdit() {
  if (!editor_) {
    EndEditState();
    return;
  }
  QWidget* open = editor_;
  editedLine_ = -1;  // closing now reselects nothing
  CListBoxEx::closeEditor(open, QAbstractItemDelegate::NoHint);
}

void CListBoxEx::EndEditState() {
  editedLine_ = -1;
  editor_ = nullptr;
}

void CListBoxEx::commitData(QWidget* editor) {
  if (!editor_ || editor != editor_ || editedLine_ < 0) return;
  const int index = std::exchange(editedLine_, -1);
  if (QListWidgetItem* line = item(index)) {
    // Only the text changes; the line value stays with the line.
    line->setText(editor_->text());
    SelectQuietly(index);
    Notify(kMsgListEditCommitted, index);
  }
}

void CListBoxEx::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  Q_UNUSED(hint);
  if (editor_ && editor == editor_) {
    // Still a line here means the rename ended without a commit (Escape): the line keeps its text.
    if (editedLine_ >= 0) SelectQuietly(editedLine_);
    EndEditState();
  }
  // Tab must not walk on to rename the next line, so the view gets no follow-up hint.
  QListWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
  viewport()->update();
}

void CListBoxEx::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  if (editedLine_ >= start && editedLine_ <= end) DiscardEdit();
  if (hoverLine_ >= start) hoverLine_ = -1;
  QListWidget::rowsAboutToBeRemoved(parent, start, end);
}

void CListBoxEx::reset() {
  // The view lets go of the edit itself; the rename just ends.
  EndEditState();
  hoverLine_ = -1;
  QListWidget::reset();
}

void CListBoxEx::SelectQuietly(int index) {
  const int depth = std::exchange(userInputDepth_, 0);
  setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  userInputDepth_ = depth;
}

void CListBoxEx::OnSelectionChanged() {
  if (userInputDepth_ == 0) return;
  const QModelIndexList selected = selectionModel()->selectedRows();
  Notify(kMsgListSelChange, selected.isEmpty() ? -1 : selected.first().row());
}

void CListBoxEx::Notify(std::uint32_t message, qintptr lParam) {
  QObject* target = notifyFlag_ && notifyWindow_ ? notifyWindow_.data() : parent();
  PostMessage(target, message, static_cast<quintptr>(controlId_), lParam);
}

void CListBoxEx::RepaintLine(int index) {
  if (QListWidgetItem* line = item(index)) viewport()->update(visualItemRect(line));
}

const QPixmap* CListBoxEx::IconFor(int type, bool selected) const {
  if (type < kFirstIconType || type > kLastIconType) return nullptr;
  const Icons& icons = icons_[type - kFirstIconType];
  const QPixmap& icon = selected ? icons.selected : icons.normal;
  return icon.isNull() ? nullptr : &icon;
}

void CListBoxEx::mousePressEvent(QMouseEvent* event) {
  AsUserInput([&] { QListWidget::mousePressEvent(event); });
}

void CListBoxEx::mouseReleaseEvent(QMouseEvent* event) {
  AsUserInput([&] { QListWidget::mouseReleaseEvent(event); });
}

void CListBoxEx::mouseMoveEvent(QMouseEvent* event) {
  if (!editor_) {
    const int line = indexAt(event->position().toPoint()).row();
    if (line != hoverLine_) {
      RepaintLine(std::exchange(hoverLine_, line));
      RepaintLine(line);
    }
  }
  AsUserInput([&] { QListWidget::mouseMoveEvent(event); });
}

void CListBoxEx::mouseDoubleClickEvent(QMouseEvent* event) {
  AsUserInput([&] { QListWidget::mouseDoubleClickEvent(event); });
  if (!renameAllowed_ || editor_ || event->button() != Qt::LeftButton) return;
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid()) OpenEdit(index.row());
}

void CListBoxEx::keyPressEvent(QKeyEvent* event) {
  AsUserInput([&] { QListWidget::keyPressEvent(event); });
}

bool CListBoxEx::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Leave) RepaintLine(std::exchange(hoverLine_, -1));
  return QListWidget::viewportEvent(event);
}

// ---- drawing and the rename edit

CListBoxEx::ItemDelegate::ItemDelegate(CListBoxEx* list) : QStyledItemDelegate(list), list_(list) {}

QSize CListBoxEx::ItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  // Lines are as wide as the list; only the height counts.
  return QSize(1, list_->itemHeight_);
}

void CListBoxEx::ItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  const CListBoxEx& list = *list_;
  const QRect line = option.rect;
  const bool selected = option.state & QStyle::State_Selected;
  const bool enabled = option.state & QStyle::State_Enabled;

  painter->save();
  if (selected) {
    painter->fillRect(line, list.selectionBackground_);
  } else if (list.hasBackground_) {
    painter->fillRect(line, list.background_);
  }

  QColor textColor = selected ? list.selectedTextColor_ : list.textColor_;
  if (!enabled) textColor = list.palette().color(QPalette::Dark);  // the button-shadow grey

  const int type = static_cast<int>(index.data(kValueRole).toUInt() >> kTypeShift);
  int textLeft = line.left() + kPlainTextLeft;
  if (list.iconsShown_ && type != kPlainLine) {
    // Types without a picture (1, above 5) still line up with the iconed ones; so does a missing file.
    if (const QPixmap* icon = list.IconFor(type, selected)) {
      const QRect iconRect(QPoint(line.left() + kIconLeft, line.top() + kIconTop), ToQSize(skin::listicons::kSize));
      painter->setRenderHint(QPainter::SmoothPixmapTransform);
      painter->drawPixmap(iconRect, *icon);
    }
    textLeft = line.left() + kTextAfterIcon;
  }

  const QRect textRect(textLeft, line.top(), line.right() + 1 - textLeft, line.height());
  const QFontMetrics metrics(list.font());
  const QString text = metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width());
  painter->setFont(list.font());
  painter->setPen(textColor);
  painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  painter->restore();
}

QWidget* CListBoxEx::ItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                const QModelIndex&) const {
  auto* edit = new QLineEdit(parent);
  edit->setMaxLength(kMaxEditLength);
  edit->setFont(list_->font());
  const QColor background = list_->hasBackground_ ? list_->background_ : list_->palette().color(QPalette::Base);
  const QString accent = list_->selectedTextColor_.name();
  edit->setStyleSheet(QStringLiteral("QLineEdit { border: %1px solid %2; padding: 0px %3px; margin: 0px;"
                                     " background: %4; color: %2; selection-background-color: %2;"
                                     " selection-color: %4; }")
                          .arg(kEditBorderWidth)
                          .arg(accent)
                          .arg(kEditTextInset)
                          .arg(background.name()));
  list_->editor_ = edit;
  return edit;
}

void CListBoxEx::ItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* edit = static_cast<QLineEdit*>(editor);
  const QString text = index.data(Qt::DisplayRole).toString();
  // The limit stops typing; a longer name read from a file must not be cut just by opening the edit.
  edit->setMaxLength(std::max<int>(kMaxEditLength, static_cast<int>(text.size())));
  edit->setText(text);
  edit->selectAll();
}

void CListBoxEx::ItemDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {
  // The list takes the text itself when the rename is committed (CListBoxEx::commitData).
}

void CListBoxEx::ItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                    const QModelIndex&) const {
  editor->setGeometry(option.rect);
}

}  // namespace orbeko
