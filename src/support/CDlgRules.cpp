/*
 * A frameless, skinned dialog that edits a private copy of the program rules and hands it to the
 * caller's `save` only on OK. The constructor builds the buttons and a RuleList, and Refill
 * rebuilds the rows, the default profile's name and the check box from `rules_` after every edit.
 * The add menu and the profile menus are CMenuEx popups shown through ShowMenu, which remembers
 * the popup and its kind in `menu_` and `menuKind_`. A choice comes back as a posted
 * kRulesMenuChosen message; event() passes it to OnMenuChosen, which acts on the item id according
 * to that kind.
 */
#include "support/CDlgRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QWindow>
#include <algorithm>
#include <set>

#include "config/ProfileConfig.h"
#include "config/UiText.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/CMenuEx.h"
#include "controls/CSkinScrollBar.h"
#include "controls/WindowMessages.h"
#include "platform/PostMessage.h"
#include "platform/UserNotifier.h"

namespace orbeko {

namespace rules = skin::rules;

namespace {

// Item data role that holds a row's profile slot; the delegate reads it to draw the profile name.
constexpr int kSlotRole = Qt::UserRole;
// Padding before the program text, before the profile text, and between the program text and the
// column hairline.
constexpr int kTextInset = 8;
// Width of a popup for the longest name it may show without cutting; longer names are cut.
constexpr int kMaxMenuWidth = 420;
// More open programs than this are not offered: the menu has to fit on the screen.
constexpr int kMaxOffers = 24;

// Gets the UI text for `key` through UiTextOr, which is also given `fallback`.
QString Text(const char* key, const char* fallback) {
  return QString::fromStdString(UiTextOr(key, fallback));
}

// Used both to place the list and, in CellOf, to turn the dialog's profile column x into viewport
// x.
QRect ListRect() {
  // The list sits inside its well's hairline.
  return ToQRect(rules::kList).adjusted(1, 1, -1, -1);
}

// The default file chooser: it starts in /usr/bin when that is a directory, else in the home
// directory, and returns an empty string when the user cancels.
QString ChooseWithDialog(QWidget* parent) {
  QString start = QStringLiteral("/usr/bin");
  if (!QFileInfo(start).isDir()) start = QDir::homePath();
  return QFileDialog::getOpenFileName(parent, Text("str_rules_choose_file", "Choose a program file…"), start, QString(),
                                      nullptr, QFileDialog::ReadOnly);
}

// The little arrow that tells a click opens a menu.
void DrawMenuArrow(QPainter& painter, QPointF tip, const QColor& color) {
  // A downward triangle, 8 px wide and 4 px tall, with its tip at `tip`. save/restore keep the
  // antialiasing, brush and pen from reaching the caller's later drawing.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawPolygon(QPolygonF{tip, tip + QPointF(-4, -4), tip + QPointF(4, -4)});
  painter.restore();
}

}  // namespace

// The rules as rows: the program, elided in the middle when long (whole in the tooltip), and at the row's
// right end its profile with a menu arrow; a press there asks for the profile menu.
class CDlgRules::RuleList final : public QListWidget {
 public:
  // Mouse tracking and WA_Hover let State_MouseOver reach the delegate, which paints the hover
  // colour. Uniform sizes match the delegate's fixed row height.
  explicit RuleList(CDlgRules* window) : QListWidget(window), window_(window) {
    setFont(SkinFont(14));
    setItemDelegate(new Delegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    QPalette p = palette();
    p.setColor(QPalette::Base, FromColorRef(rules::kListBackground));
    p.setColor(QPalette::Window, FromColorRef(rules::kListBackground));
    setPalette(p);
    viewport()->setAutoFillBackground(true);
  }

  // The profile cell of a row, in viewport coordinates.
  QRect ProfileCell(int row) const { return CellOf(visualItemRect(item(row))); }
  // kProfileLeft is in dialog coordinates, so the list's left edge is subtracted: a column at
  // dialog x 300 in a list at x 21 starts at viewport x 279.
  static QRect CellOf(const QRect& line) {
    return QRect(rules::kProfileLeft - ListRect().left(), line.top(), rules::kProfileColumn, line.height());
  }

 protected:
  // The base handler runs first, so the pressed row is selected before its menu opens. Presses
  // with other buttons, or below the last row, only get the base behaviour.
  void mousePressEvent(QMouseEvent* event) override {
    QListWidget::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    const QListWidgetItem* line = itemAt(p);
    if (event->button() != Qt::LeftButton || !line) return;
    const int row = this->row(line);
    if (ProfileCell(row).contains(p)) window_->OpenProfileMenu(row);
  }

  // The hint is drawn only when the list has no rows; otherwise the base painting is all there is.
  void paintEvent(QPaintEvent* event) override {
    QListWidget::paintEvent(event);
    if (count() > 0) return;
    QPainter painter(viewport());
    painter.setPen(FromColorRef(rules::kHeaderColor));
    const QRect area = viewport()->rect().adjusted(24, 0, -24, 0);
    const FittedText fitted =
        FitText(Text("str_rules_empty", "No programs yet. Add one to give it a profile of its own."), area,
                Qt::AlignCenter | Qt::TextWordWrap, 14);
    painter.setFont(fitted.font);
    painter.drawText(area, fitted.flags, fitted.shown);
  }

 private:
  class Delegate final : public QStyledItemDelegate {
   public:
    explicit Delegate(RuleList* list) : QStyledItemDelegate(list), list_(list) {}

    // Every row is kRowHeight tall; this is what setUniformItemSizes relies on.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
      return QSize(0, rules::kRowHeight);
    }

    // Background priority: selection first, then hover, then plain. The profile name comes from
    // the slot stored in kSlotRole, via the dialog's SlotName.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
      const QRect line = option.rect;
      const bool selected = option.state & QStyle::State_Selected;
      const bool hovered = option.state & QStyle::State_MouseOver;
      painter->save();
      painter->fillRect(line, FromColorRef(selected  ? rules::kListSelection
                                           : hovered ? rules::kListHover
                                                     : rules::kListBackground));
      const QColor text = FromColorRef(selected ? rules::kListSelectedText : rules::kListText);
      painter->setPen(text);
      painter->setFont(list_->font());
      const QFontMetrics metrics(list_->font());
      const QRect cell = CellOf(line);
      // The program text ends kTextInset before the hairline at cell.left(). Middle elision keeps
      // both the start and the end of a long path visible.
      const QRect program(line.left() + kTextInset, line.top(), cell.left() - kTextInset - line.left() - kTextInset,
                          line.height());
      painter->drawText(program, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, program.width()));

      painter->setPen(FromColorRef(0x38302A));  // the hairline between the columns
      painter->drawLine(cell.left(), line.top() + 4, cell.left(), line.bottom() - 4);
      painter->setPen(text);
      // The right kArrowRoom pixels of the cell are kept free for the menu arrow.
      const QRect profile = cell.adjusted(kTextInset, 0, -rules::kArrowRoom, 0);
      const QString name = list_->window_->SlotName(index.data(kSlotRole).toInt());
      painter->drawText(profile, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        metrics.elidedText(name, Qt::ElideRight, profile.width()));
      // The arrow is centred in kArrowRoom, with its tip 3 px below the row's middle.
      DrawMenuArrow(*painter, QPointF(cell.right() - rules::kArrowRoom / 2.0 + 1, cell.center().y() + 3), text);
      painter->restore();
    }

   private:
    RuleList* list_;
  };

  // The owning dialog; used for SlotName and to open a row's profile menu.
  CDlgRules* window_;
};

// context_ is declared before rules_, so rules_ copies the rules that were already moved into
// context_.
CDlgRules::CDlgRules(Context context, QWidget* parent)
    : QDialog(parent),
      context_(std::move(context)),
      rules_(context_.rules),
      chooser_(&ChooseWithDialog),
      pictures_(SkinTriple::FromFiles(rules::kPictures)) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setWindowTitle(Text("str_rules_title", "Program profiles"));
  // Without skin pictures, the fixed size falls back to kSize.
  setFixedSize(pictures_.isNull() ? ToQSize(rules::kSize) : pictures_.normal.get().deviceIndependentSize().toSize());
  // Centres the dialog on the parent's top-level window frame.
  if (parent) {
    const QRect frame = parent->window()->frameGeometry();
    move(frame.x() + (frame.width() - width()) / 2, frame.y() + (frame.height() - height()) / 2);
  }

  // Each skinned button shares `pictures_` and runs one member command when clicked.
  const auto button = [this](const skin::Rect& rect, void (CDlgRules::*command)()) {
    auto* b = new CGDIBitmapBtn(this);
    b->SetSkin(ToQRect(rect), pictures_);
    connect(b, &QAbstractButton::clicked, this, command);
    return b;
  };
  const auto captioned = [&](const skin::Rect& rect, void (CDlgRules::*command)(), const QString& caption,
                             int rightMargin) {
    CGDIBitmapBtn* b = button(rect, command);
    b->SetText(caption);
    b->SetTextMargins(6, rightMargin);
    return b;
  };
  close_ = button(rules::kClose, &CDlgRules::OnCancel);
  enabled_ = button(rules::kEnabledBox, &CDlgRules::ToggleEnabled);
  enabled_->SetCheckStyle(true);
  enabled_->SetCheck(rules_.enabled());
  add_ = captioned(rules::kAdd, &CDlgRules::OpenAddMenu, Text("str_rules_add", "Add"), rules::kArrowRoom);
  remove_ = captioned(rules::kRemove, &CDlgRules::RemoveSelected, Text("str_rules_remove", "Remove"), 6);
  ok_ = captioned(rules::kOk, &CDlgRules::OnOk, Text("str_rules_ok", "OK"), 6);
  cancel_ = captioned(rules::kCancel, &CDlgRules::OnCancel, Text("str_rules_cancel", "Cancel"), 6);
  // The chooser's well keeps its resting look under the mouse, as the model chooser's does: only the
  // name lights up.
  default_ = new CGDIBitmapBtn(this);
  const QRect chooser = ToQRect(rules::kDefaultChooser);
  default_->setGeometry(chooser);
  // The hot picture is the normal one, so hovering changes only the text colour.
  default_->SetPictures(chooser, pictures_.normal, pictures_.normal, pictures_.down, pictures_.normal);
  default_->SetTextColors(FromColorRef(rules::kChooserText), FromColorRef(rules::kChooserHotText),
                          FromColorRef(rules::kChooserHotText));
  default_->SetTextMargins(6, rules::kArrowRoom + 2);
  // Row -1 stands for the profile used by every other program.
  connect(default_, &QAbstractButton::clicked, this, [this] { OpenProfileMenu(-1); });

  list_ = new RuleList(this);
  list_->setGeometry(ListRect());
  AttachSkinScrollBars(list_, LoadBitmapResource(skin::scrollbar::kResource));
  // Must come after list_ and default_ exist, since Refill fills both; nothing is selected at
  // start.
  Refill({});
}

CDlgRules::~CDlgRules() {
  // Keeps an open popup from outliving the dialog.
  CloseMenu();
}

QListWidget* CDlgRules::list() const {
  return list_;
}

// Falls through executable, then app id, then window class; when all three are empty the result is
// empty, and Offers skips it.
std::string CDlgRules::StoredName(const FocusedProgram& program) {
  if (!program.executable.empty()) return program.executable;
  if (!program.appId.empty()) return program.appId;
  return program.windowClass;
}

QString CDlgRules::ShownName(const FocusedProgram& program) {
  if (!program.appId.empty()) return QString::fromStdString(program.appId);
  if (!program.windowClass.empty()) return QString::fromStdString(program.windowClass);
  return QFileInfo(QString::fromStdString(program.executable)).fileName();
}

// Returns nothing when there is no openPrograms callback. A pid of 0 is not compared against our
// own pid. Repeats of a stored name and programs that already have a rule are dropped. Sorting is
// case-insensitive by label, and the list is cut after sorting: with 30 programs, the first 24 in
// that order remain.
std::vector<CDlgRules::Offer> CDlgRules::Offers() const {
  std::vector<Offer> offers;
  if (!context_.openPrograms) return offers;
  std::set<std::string> seen;
  const qint64 self = QCoreApplication::applicationPid();
  for (const FocusedProgram& program : context_.openPrograms()) {
    const std::string stored = StoredName(program);
    // Our own window is no program to switch profiles for.
    if (stored.empty() || (program.pid != 0 && program.pid == self)) continue;
    if (!seen.insert(stored).second || rules_.RuleFor(program)) continue;
    offers.push_back({ShownName(program), stored});
  }
  std::sort(offers.begin(), offers.end(),
            [](const Offer& a, const Offer& b) { return QString::compare(a.label, b.label, Qt::CaseInsensitive) < 0; });
  if (offers.size() > static_cast<std::size_t>(kMaxOffers)) offers.resize(kMaxOffers);
  return offers;
}

// An out-of-range slot gives an empty string. A slot with no UI text shows its number: slot 2
// shows "3".
QString CDlgRules::SlotName(int slot) const {
  static constexpr const char* kKeys[] = {"str_profile1", "str_profile2", "str_profile3", "str_profile4",
                                          "str_profile5"};
  if (slot < 0 || slot >= kProfileCount) return {};
  const QString name = QString::fromStdString(UiTextOf(kKeys[slot]));
  return name.isEmpty() ? QString::number(slot + 1) : name;
}

// The rebuild discards the current row, so selection is restored by program name. When no rule
// matches, nothing is selected.
void CDlgRules::Refill(const std::string& selectProgram) {
  list_->clear();
  int selected = -1;
  for (const ProgramRule& rule : rules_.rules()) {
    auto* line = new QListWidgetItem(QString::fromStdString(rule.program));
    line->setData(kSlotRole, rule.slot);
    line->setToolTip(QString::fromStdString(rule.program));
    list_->addItem(line);
    if (rule.program == selectProgram) selected = list_->count() - 1;
  }
  if (selected >= 0) {
    list_->setCurrentRow(selected);
    list_->scrollToItem(list_->item(selected));
  }
  default_->SetText(SlotName(rules_.defaultSlot()));
  enabled_->SetCheck(rules_.enabled());
}

// Only one popup is open at a time. With an anchor bottom of 1000, a menu height of 200 and a
// screen bottom of 1079, 1201 > 1080, so the menu moves above the anchor but never above the
// screen's top. Wide menus shift left to stay on screen.
void CDlgRules::ShowMenu(CMenuEx* menu, MenuKind kind, const QRect& anchor) {
  CloseMenu();
  // Under the anchor, or above it when the screen ends first.
  QPoint corner(anchor.left(), anchor.bottom() + 1);
  const QScreen* screen = QGuiApplication::screenAt(anchor.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) {
    const QRect area = screen->availableGeometry();
    if (corner.y() + menu->height() > area.bottom() + 1)
      corner.setY(std::max(area.top(), anchor.top() - menu->height()));
    if (corner.x() + menu->width() > area.right() + 1)
      corner.setX(std::max(area.left(), area.right() + 1 - menu->width()));
  }
  // A nonzero return from Create means the popup was not shown: it is deleted here, and menu_
  // stays null because CloseMenu already cleared it.
  if (menu->Create(this, QRect(corner, menu->size()), msg::kRulesMenuChosen) != 0) {
    delete menu;
    return;
  }
  menu_ = menu;
  menuKind_ = kind;
}

// menu_ is a QPointer, so a popup deleted elsewhere is never closed twice. Clearing menuKind_
// makes a late choice a no-op.
void CDlgRules::CloseMenu() {
  if (menu_) menu_->close();
  menu_ = nullptr;
  menuKind_ = MenuKind::kNone;
}

// The offers are kept in menuOffers_, so item id i+1 still maps to offer i if the open programs
// change while the menu is up.
void CDlgRules::OpenAddMenu() {
  auto* menu = new CMenuEx;
  menuOffers_ = Offers();
  const QFontMetrics metrics(SkinFont(12));
  const QString fileItem = Text("str_rules_choose_file", "Choose a program file…");
  int widest = metrics.horizontalAdvance(fileItem);
  for (std::size_t i = 0; i < menuOffers_.size(); ++i) {
    menu->AddMenuItem(menuOffers_[i].label, 0, static_cast<int>(i) + 1);
    widest = std::max(widest, metrics.horizontalAdvance(menuOffers_[i].label));
  }
  if (!menuOffers_.empty()) menu->AddSeparator();
  menu->AddMenuItem(fileItem, 0, kChooseFileItem);
  // The item texts start 36 pixels in and end 6 before the frame.
  menu->SetWidth(std::min(kMaxMenuWidth, widest + 48));
  ShowMenu(menu, MenuKind::kAdd, QRect(add_->mapToGlobal(QPoint(0, 0)), add_->size()));
}

void CDlgRules::OpenProfileMenu(int row) {
  // A row beyond the list opens nothing; row -1 anchors on the default chooser instead of a cell.
  if (row >= list_->count()) return;
  auto* menu = new CMenuEx;
  for (int slot = 0; slot < kProfileCount; ++slot) menu->AddMenuItem(SlotName(slot), 0, slot + 1);
  menuRow_ = row;
  QRect anchor(default_->mapToGlobal(QPoint(0, 0)), default_->size());
  if (row >= 0) {
    const QRect cell = list_->ProfileCell(row);
    anchor = QRect(list_->viewport()->mapToGlobal(cell.topLeft()), cell.size());
  }
  ShowMenu(menu, MenuKind::kProfile, anchor);
}

void CDlgRules::OnMenuChosen(int id) {
  // The kind is read before CloseMenu, which resets it. Ids outside a menu's range are ignored.
  const MenuKind kind = menuKind_;
  CloseMenu();
  if (kind == MenuKind::kProfile && id >= 1 && id <= kProfileCount) {
    if (menuRow_ < 0) {
      rules_.SetDefaultSlot(id - 1);
      default_->SetText(SlotName(rules_.defaultSlot()));
    } else {
      SetRuleSlot(menuRow_, id - 1);
    }
  } else if (kind == MenuKind::kAdd && id == kChooseFileItem) {
    // After the popup's own mouse handling has ended: the file dialog runs a loop of its own.
    QMetaObject::invokeMethod(this, &CDlgRules::ChooseProgramFile, Qt::QueuedConnection);
  } else if (kind == MenuKind::kAdd && id >= 1 && id <= static_cast<int>(menuOffers_.size())) {
    AddProgram(menuOffers_[static_cast<std::size_t>(id - 1)].program);
  }
}

void CDlgRules::ChooseProgramFile() {
  // A null chooser and an empty path both end here without a change.
  const QString path = chooser_ ? chooser_(this) : QString();
  if (path.isEmpty()) return;
  // The focused program is known by the file the process runs, links resolved.
  const QFileInfo file(path);
  // canonicalFilePath is empty for a path that does not exist, so the absolute path is used
  // instead.
  const QString canonical = file.canonicalFilePath();
  AddProgram((canonical.isEmpty() ? file.absoluteFilePath() : canonical).toStdString());
}

void CDlgRules::AddProgram(const std::string& program) {
  // Also ends the add with no change when the path is empty.
  if (program.empty()) return;
  const auto& current = rules_.rules();
  const bool known =
      std::any_of(current.begin(), current.end(), [&](const ProgramRule& r) { return r.program == program; });
  if (!known) rules_.Set(program, rules_.defaultSlot());
  Refill(program);
}

void CDlgRules::RemoveSelected() {
  // Needs a current row that is also selected. The rule is found by the row text, which Refill set
  // to rule.program.
  const int row = list_->currentRow();
  if (row < 0 || !list_->item(row)->isSelected()) return;
  rules_.Remove(list_->item(row)->text().toStdString());
  const auto& left = rules_.rules();
  // The selection moves to the row now at the same index, or to the last row: removing index 3 of
  // 4 leaves 3 rules and selects index 2.
  Refill(left.empty() ? std::string() : left[static_cast<std::size_t>(std::min<int>(row, left.size() - 1))].program);
}

void CDlgRules::SetRuleSlot(int row, int slot) {
  if (row < 0 || row >= list_->count()) return;
  const std::string program = list_->item(row)->text().toStdString();
  // When Set returns false, the list is left as it is.
  if (!rules_.Set(program, slot)) return;
  Refill(program);
}

void CDlgRules::ToggleEnabled() {
  rules_.SetEnabled(!rules_.enabled());
  enabled_->SetCheck(rules_.enabled());
}

// With no save callback, OK only closes. A failed save shows its reason and returns, keeping the
// dialog and its edits.
void CDlgRules::OnOk() {
  if (context_.save) {
    const Status saved = context_.save(rules_);
    if (!saved) {
      context_.notifier.ShowInfoBox(
          WithReason(UiTextOr("str_rules_save_failed", "The program profiles could not be saved."),
                     saved.error().reason),
          false);
      return;
    }
  }
  CloseMenu();
  done(QDialog::Accepted);
}

void CDlgRules::OnCancel() {
  CloseMenu();
  done(QDialog::Rejected);
}

// Qt calls reject for Escape and for window close; routing it through OnCancel closes the popup
// first.
void CDlgRules::reject() {
  OnCancel();
}

bool CDlgRules::event(QEvent* event) {
  // Every posted message is consumed here, but only kRulesMenuChosen is acted on; its lParam
  // carries the chosen item id.
  if (const PostedMessage* message = AsPostedMessage(event)) {
    if (message->message() == msg::kRulesMenuChosen) OnMenuChosen(static_cast<int>(message->lParam()));
    return true;
  }
  // Tooltips for the texts elided in paintEvent.
  if (tips_.HandleToolTip(this, event)) return true;
  return QDialog::event(event);
}

// With WA_OpaquePaintEvent the whole surface must be painted, hence the solid fill when the skin
// pictures are missing.
void CDlgRules::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (pictures_.isNull()) {
    painter.fillRect(rect(), QColor(0x12, 0x14, 0x17));
  } else {
    painter.drawPixmap(0, 0, pictures_.normal.get());
  }
  // Cleared before drawing, so the tooltips match only the texts drawn in this paint.
  tips_.Clear();
  const auto line = [&](const skin::Rect& r, const QString& text, unsigned color, int flags, int size, int weight) {
    painter.setPen(FromColorRef(color));
    tips_.Draw(painter, ToQRect(r), text, flags | Qt::AlignVCenter, size, weight);
  };
  line(rules::kTitle, Text("str_rules_title", "Program profiles"), rules::kTitleColor, Qt::AlignLeft, 15, 600);
  line(rules::kEnabledLabel, Text("str_rules_enabled", "Switch profiles with the program in focus"), rules::kLabelColor,
       Qt::AlignLeft, 14, 400);
  // The note is drawn only when focus detection is unavailable.
  if (!context_.focusUnavailable.empty()) {
    line(rules::kFocusNote, QString::fromStdString(context_.focusUnavailable), rules::kNoteColor,
         Qt::AlignLeft | Qt::TextWordWrap, 13, 400);
  }
  line(rules::kProgramHeader, Text("str_rules_program", "Program"), rules::kHeaderColor, Qt::AlignLeft, 13, 600);
  line(rules::kProfileHeader, Text("str_rules_profile", "Profile"), rules::kHeaderColor, Qt::AlignLeft, 13, 600);
  line(rules::kDefaultLabel, Text("str_rules_default", "All other programs:"), rules::kLabelColor, Qt::AlignRight, 14,
       400);
}

void CDlgRules::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      return OnCancel();
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return OnOk();
    case Qt::Key_Delete:
      // Delete removes the selected rule, just as the Remove button does.
      return RemoveSelected();
    default:
      QDialog::keyPressEvent(event);
  }
}

void CDlgRules::mousePressEvent(QMouseEvent* event) {
  // Presses other than left go to the base dialog.
  if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
  // The words of the switch work the switch, as a check box's label does.
  if (ToQRect(rules::kEnabledLabel).contains(event->position().toPoint())) return ToggleEnabled();
  // The rest of the surface is the caption.
  drag_.Press(*this, *event);
}

void CDlgRules::mouseMoveEvent(QMouseEvent* event) {
  // Moves the dialog while a press that began on its surface is held.
  drag_.Move(*this, *event);
}

void CDlgRules::mouseReleaseEvent(QMouseEvent*) {
  // Ends any drag started by mousePressEvent.
  drag_.Release();
}

}  // namespace orbeko
