#include "macro/CDlgMacro.h"

#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <chrono>
#include <cstdio>

#include "app/MenuExCall.h"
#include "app/WindowMessages.h"
#include "config/ProfileState.h"
#include "config/UiText.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/CSkinScrollBar.h"
#include "macro/CListBoxEx.h"
#include "macro/InputHooks.h"
#include "macro/MacroLibrary.h"
#include "platform/PostMessage.h"
#include "platform/QtKeyEvents.h"
#include "platform/UserNotifier.h"

namespace orbeko {

namespace macropage = skin::macropage;

namespace {

// The group menu's look.
constexpr int kMenuItemHeight = 24;
constexpr MenuExColors kMenuColors{0x676153, 0xFFFFFF, 0xB98C15};
constexpr std::uint32_t kKeyReleased = QtKeyEvents::kFlagReleased;
// Mouse buttons enter a macro as these virtual keys: left, middle, right.
constexpr std::array<std::uint32_t, 3> kMouseKeys{1, 4, 2};

enum Hint : int {
  kHintNew = 40,
  kHintDelete = 41,
  kHintImport = 42,
  kHintExport = 43,
  kHintInsert = 44,
  kHintDeleteEvent = 45,
  kHintModify = 46,
  kHintRecord = 47,
  kHintStopRecord = 48,
  kHintNoPause = 49,
  kHintCount = 50,
  kHintLeft = 51,
  kHintKeyRow = 54,
  kHintPauseRow = 55,
  kHintMoveRow = 56,
  kHintMacroCaption = 89,
  kHintMacroFrame = 90,
  kHintEventCaption = 91,
};

// The last key recorded, kept from one recording to the next as the repeat filter's memory.
std::uint32_t lastRecordedKey = 0;
std::uint32_t lastRecordedFlags = 0;

QString Text(const char* key) {
  return QString::fromStdString(UiTextOf(key));
}

std::uint32_t SteadyMilliseconds() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

QString DefaultChooser(QWidget* parent, bool save, const QString& suggested) {
  const QString filter = QStringLiteral("CFG Files (*.cfg)");
  if (save) {
    QString path = QFileDialog::getSaveFileName(parent, QString(),
                                                QDir::home().filePath(suggested + QStringLiteral(".cfg")), filter);
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".cfg"), Qt::CaseInsensitive)) path += QStringLiteral(".cfg");
    return path;
  }
  return QFileDialog::getOpenFileName(parent, QString(), QDir::homePath(), filter);
}

}  // namespace

CDlgMacro::CDlgMacro(Context context, QWidget* parent)
    : CPage(parent), context_(std::move(context)), clock_(&SteadyMilliseconds) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  face_ = SkinTriple::FromFiles(macropage::kPictures);
  resize(ToQSize(macropage::kSize));
  chooser_ = [this](bool save, const QString& suggested) { return DefaultChooser(this, save, suggested); };
  BuildControls();
  ApplyLanguage();
  HidePanels();
  SetLoop(1);
  // The repeat count can only be edited while the page is shown: the check runs then (showEvent), and
  // once more as the page goes.
  countTimer_.setInterval(kCountCheckIntervalMs);
  connect(&countTimer_, &QTimer::timeout, this, &CDlgMacro::NormalizeRepeatCount);
}

void CDlgMacro::showEvent(QShowEvent* event) {
  countTimer_.start();
  CPage::showEvent(event);
}

void CDlgMacro::hideEvent(QHideEvent* event) {
  if (countTimer_.isActive()) {
    countTimer_.stop();
    NormalizeRepeatCount();
  }
  CPage::hideEvent(event);
}

CDlgMacro::~CDlgMacro() {
  SetKeyCapture(false);
}

CGDIBitmapBtn* CDlgMacro::AddButton(const QRect& rect, bool checkStyle) {
  auto* button = new CGDIBitmapBtn(this);
  button->SetSkin(rect, face_);
  button->SetCheckStyle(checkStyle);
  return button;
}

QLineEdit* CDlgMacro::AddEdit(const skin::Rect& rect) {
  auto* edit = new QLineEdit(this);
  edit->setGeometry(ToQRect(rect));
  edit->setFrame(false);
  edit->setAlignment(Qt::AlignCenter);
  edit->setFont(SkinFont(12));
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, FromColorRef(macropage::kEditBackground));
  palette.setColor(QPalette::Text, FromColorRef(macropage::kEditText));
  edit->setPalette(palette);
  return edit;
}

void CDlgMacro::BuildControls() {
  const auto list = [this](int id, const skin::Rect& rect) {
    auto* l = new CListBoxEx(id, this);
    l->setGeometry(ToQRect(rect));
    l->SetItemHeight(macropage::kItemHeight);
    l->SetColors(FromColorRef(macropage::kListBackground), FromColorRef(macropage::kListSelection));
    l->SetTextColors(FromColorRef(macropage::kListText), FromColorRef(macropage::kListSelectedText));
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    AttachSkinScrollBars(l, LoadBitmapResource(skin::scrollbar::kResource));
    return l;
  };
  groupButton_ = AddButton(ToQRect(macropage::kGroupButton), false);
  groupButton_->SetTextMargins(8, macropage::kGroupChevronWidth);
  connect(groupButton_, &QAbstractButton::clicked, this, &CDlgMacro::OpenGroupMenu);
  macroList_ = list(macropage::kMacroListId, macropage::kMacroList);
  macroList_->EnableRename(1);
  eventList_ = list(macropage::kEventListId, macropage::kEventList);

  new_ = AddButton(ToQRect(macropage::kNewMacro), false);
  connect(new_, &QAbstractButton::clicked, this, &CDlgMacro::NewMacro);
  delete_ = AddButton(ToQRect(macropage::kDeleteMacro.english), false);
  connect(delete_, &QAbstractButton::clicked, this, &CDlgMacro::DeleteSelectedMacro);
  import_ = AddButton(ToQRect(macropage::kImport.english), false);
  connect(import_, &QAbstractButton::clicked, this, &CDlgMacro::ImportMacro);
  export_ = AddButton(ToQRect(macropage::kExport.english), false);
  connect(export_, &QAbstractButton::clicked, this, &CDlgMacro::ExportMacro);
  insertEvent_ = AddButton(ToQRect(macropage::kInsertEvent), false);
  connect(insertEvent_, &QAbstractButton::clicked, this, &CDlgMacro::OnInsertEvent);
  deleteEvent_ = AddButton(ToQRect(macropage::kDeleteEvent), false);
  connect(deleteEvent_, &QAbstractButton::clicked, this, &CDlgMacro::OnDeleteEvent);
  modifyEvent_ = AddButton(ToQRect(macropage::kModifyEvent), false);
  connect(modifyEvent_, &QAbstractButton::clicked, this, &CDlgMacro::OnModifyEvent);

  record_ = AddButton(ToQRect(macropage::kRecord), false);
  const QColor recordText = FromColorRef(macropage::kRecordText);
  record_->SetTextColors(recordText, Qt::white, CGDIBitmapBtn::DefaultPressedText());
  record_->SetTextMargins(macropage::kRecordTextLeft, 5);
  connect(record_, &QAbstractButton::clicked, this, &CDlgMacro::ToggleRecording);
  noPause_ = AddButton(ToQRect(macropage::kNoPause), true);
  connect(noPause_, &QAbstractButton::clicked, this, [this] { noPause_->SetCheck(!noPause_->GetCheck()); });

  countEdit_ = AddEdit(macropage::kCountEdit);
  countEdit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), countEdit_));
  connect(countEdit_, &QLineEdit::textChanged, this, [this] {
    if (!normalising_ && !switchingMacro_) SaveEditedMacro();
  });
  loops_[kCountLoop] = AddButton(ToQRect(macropage::kCountOption), true);
  loops_[kHeldLoop] = AddButton(ToQRect(macropage::kLoopHeld.english), true);
  loops_[kToggleLoop] = AddButton(ToQRect(macropage::kLoopToggle.english), true);
  for (int i = 0; i < 3; ++i) {
    connect(loops_[static_cast<std::size_t>(i)], &QAbstractButton::clicked, this, [this, i] { OnLoopOption(i); });
  }

  for (int i = 0; i < 3; ++i) {
    CGDIBitmapBtn* b = AddButton(ToQRect(macropage::kMouseButtons[static_cast<std::size_t>(i)]), false);
    connect(b, &QAbstractButton::pressed, this, [this, i] { OnPicturePress(i, true); });
    connect(b, &QAbstractButton::released, this, [this, i] { OnPicturePress(i, false); });
    mouseButtons_[static_cast<std::size_t>(i)] = b;
  }

  options_[kKeyRow] = AddButton(ToQRect(macropage::kKeyOption), true);
  options_[kPauseRow] = AddButton(ToQRect(macropage::kPauseOption), true);
  options_[kMoveRow] = AddButton(ToQRect(macropage::kMoveOption), true);
  for (int row = 0; row < 3; ++row) {
    connect(options_[static_cast<std::size_t>(row)], &QAbstractButton::clicked, this, [this, row] { OnOption(row); });
  }
  keyEdit_ = AddEdit(macropage::kKeyEdit);
  // The key edit only shows the captured key; typing goes to the capture.
  keyEdit_->setReadOnly(true);
  keyEdit_->setFocusPolicy(Qt::NoFocus);
  keyOk_ = AddButton(ToQRect(macropage::kKeyOk), false);
  connect(keyOk_, &QAbstractButton::clicked, this, &CDlgMacro::OnKeyOk);
  pauseEdit_ = AddEdit(macropage::kPauseEdit);
  pauseEdit_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), pauseEdit_));
  pauseOk_ = AddButton(ToQRect(macropage::kPauseOk), false);
  connect(pauseOk_, &QAbstractButton::clicked, this, &CDlgMacro::OnPauseOk);
  const auto moveValidator = [](QObject* parent) {
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,5}")), parent);
  };
  moveXEdit_ = AddEdit(macropage::kMoveXEdit);
  moveXEdit_->setValidator(moveValidator(moveXEdit_));
  moveYEdit_ = AddEdit(macropage::kMoveYEdit);
  moveYEdit_->setValidator(moveValidator(moveYEdit_));
  const std::array<skin::Rect, 4> steps{macropage::kMoveXUp, macropage::kMoveXDown, macropage::kMoveYUp,
                                        macropage::kMoveYDown};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    moveSteps_[i] = AddButton(ToQRect(steps[i]), false);
    const bool yAxis = i >= 2;
    const int delta = i % 2 == 0 ? 1 : -1;
    connect(moveSteps_[i], &QAbstractButton::clicked, this, [this, yAxis, delta] { OnMoveStep(yAxis, delta); });
  }
  moveOk_ = AddButton(ToQRect(macropage::kMoveOk), false);
  connect(moveOk_, &QAbstractButton::clicked, this, &CDlgMacro::OnMoveOk);

  for (std::size_t i = 0; i < captions_.size(); ++i) {
    captions_[i] = AddButton(ToQRect(macropage::kCaptions[i]), false);
    captions_[i]->lower();  // the frames lie under their lists
  }
}

void CDlgMacro::ApplyLanguage() {
  chineseFace_ = chineseUi.load() == 1;
  const auto place = [this](CGDIBitmapBtn* b, const skin::LangRect& r) {
    b->SetSkin(ToQRect(r.For(chineseFace_)), face_);
  };
  // Delete, import and export keep their English places: one face serves every language, and the
  // narrower Chinese places would cut pieces of two buttons out of it.
  place(loops_[kHeldLoop], macropage::kLoopHeld);
  place(loops_[kToggleLoop], macropage::kLoopToggle);
  new_->SetTooltip(Text("str_new_macro"));
  delete_->SetTooltip(Text("str_del_macro"));
  insertEvent_->SetTooltip(Text("str_macro_new"));
  deleteEvent_->SetTooltip(Text("str_macro_del"));
  modifyEvent_->SetTooltip(Text("str_macro_modify"));
  noPause_->SetTooltip(Text("str_macro_delay"));
  const std::array<const char*, 3> mouseKeys{"str_click", "str_middle", "str_menu"};
  for (std::size_t i = 0; i < 3; ++i) mouseButtons_[i]->SetTooltip(Text(mouseKeys[i]));
  options_[kKeyRow]->SetTooltip(Text("str_macro_msg6"));
  keyOk_->SetTooltip(Text("str_macro_msg6"));
  options_[kPauseRow]->SetTooltip(Text("str_macro_msg7"));
  pauseOk_->SetTooltip(Text("str_macro_msg7"));
  groupButton_->SetText(QString::fromStdString(MacroGroupButtonText(currentGroup_)));
  SetRecordText();
  update();
}

void CDlgMacro::SetRecordText() {
  record_->SetText(
      QString::fromUtf8(recording_ ? BuiltInText("Stop Record", "停止录制") : BuiltInText("Start Record", "开始录制")));
}

// ---- macros of a group --------------------------------------------------------------------------------

void CDlgMacro::LoadGroupList(int group) {
  macroList_->clear();
  eventList_->clear();
  events_.Clear();
  macroList_->setUpdatesEnabled(false);
  for (int i = 0; i < MacroLibrary::kSlotCount; ++i) {
    const MacroRecord& record = context_.macros.slot(i);
    if (!record.IsInUse() || record.Group() != group) continue;
    // Adding selects the new line, so the last macro of the group ends up selected.
    macroList_->AddItem(CListBoxEx::kPlainLine, QString::fromStdString(record.Name()),
                        static_cast<std::uint32_t>(record.id));
  }
  macroList_->setUpdatesEnabled(true);
  macroSel_ = macroList_->currentRow();
  LoadSelectedMacro(macroSel_);
  eventSel_ = eventList_->currentRow();
}

void CDlgMacro::SelectGroup(int group) {
  if (group < 1 || group > kMacroGroupCount) return;
  currentGroup_ = group;
  groupButton_->SetText(QString::fromStdString(MacroGroupButtonText(group)));
  LoadGroupList(group);
}

void CDlgMacro::OpenGroupMenu() {
  std::array<MenuExItem, kMacroGroupCount> items{};
  for (int g = 1; g <= kMacroGroupCount; ++g) {
    items[static_cast<std::size_t>(g - 1)] = MakeMenuExItem(g, QString::fromStdString(MacroGroupMenuText(g)));
  }
  const QPoint corner = mapToGlobal(QPoint(macropage::kGroupButton.left + 1, macropage::kGroupButton.bottom + 1));
  OpenMenuEx(context_.menu, this, corner, kMenuItemHeight, kMenuColors,
             MenuExPicturePaths(QString::fromStdString(context_.programFolder), skin::menupics::kGroup), items.data(),
             kMacroGroupCount);
}

void CDlgMacro::LoadSelectedMacro(int line) {
  if (line < 0) return;
  events_.Clear();
  const MacroRecord* record = context_.macros.FindMacroRecord(static_cast<std::int32_t>(macroList_->lineValue(line)));
  std::int32_t loop = 0;
  if (record) {
    loop = record->loop;
    events_ = MacroEventList::FromRecord(*record);
    if (events_.size() < record->EventCount()) std::fprintf(stderr, "LoadMacroToList:  Not a vaild item\n");
  }
  switchingMacro_ = true;
  countEdit_->setText(loop == kLoopHeld || loop == kLoopToggle || !record ? QStringLiteral("1")
                                                                          : QString::number(loop));
  switchingMacro_ = false;
  RefillEventList(-1);
  SetLoop(loop);
}

void CDlgMacro::RefillEventList(int selected) {
  eventList_->setUpdatesEnabled(false);
  eventList_->clear();
  for (const MacroEventList::Line& line : events_.lines()) {
    eventList_->AddItem(line.type, QString::fromStdString(MacroEventList::LineText(line)), line.value);
  }
  eventList_->setCurrentRow(selected);
  if (selected < 0) eventList_->clearSelection();
  eventList_->setUpdatesEnabled(true);
  eventSel_ = selected;
}

void CDlgMacro::SetLoop(std::int32_t loop) {
  const int which = loop == kLoopHeld ? kHeldLoop : loop == kLoopToggle ? kToggleLoop : kCountLoop;
  for (int i = 0; i < 3; ++i) loops_[static_cast<std::size_t>(i)]->SetCheck(i == which);
  countEdit_->setVisible(which == kCountLoop);
}

std::int32_t CDlgMacro::CurrentLoop() const {
  if (loops_[kHeldLoop]->GetCheck()) return kLoopHeld;
  if (loops_[kToggleLoop]->GetCheck()) return kLoopToggle;
  return MacroEventList::LoopFromCountText(countEdit_->text().toStdString());
}

void CDlgMacro::NewMacro() {
  HidePanels();
  // A library that could not be read takes no new macro: it could never be saved.
  if (context_.macros.RefusedWhileNotLoaded()) return;
  const std::int32_t id =
      static_cast<std::int32_t>((static_cast<std::uint32_t>(currentGroup_) << 24) | (Now() & 0xFFFFFF));
  const QString name = QString::fromUtf8(BuiltInText("New Macro", "新建宏"));
  macroSel_ = macroList_->AddItem(CListBoxEx::kPlainLine, name, static_cast<std::uint32_t>(id), 1);
  LoadSelectedMacro(macroSel_);
  switchingMacro_ = true;
  countEdit_->setText(QStringLiteral("1"));
  switchingMacro_ = false;
  eventSel_ = -1;
}

void CDlgMacro::DeleteSelectedMacro() {
  HidePanels();
  const int line = macroList_->currentRow();
  if (line < 0 || !macroList_->item(line)->isSelected()) return;
  const auto id = static_cast<std::int32_t>(macroList_->lineValue(line));
  if (MacroLibrary::IsMacroInUse(id, context_.profiles.store(), context_.profiles.current())) {
    context_.notifier.ShowInfoBox(
        BuiltInText("The macro is being applied and cannot be deleted!", "当前宏正在被使用，不能删除！"), false);
    return;
  }
  context_.macros.DeleteMacroRecord(id);
  delete macroList_->takeItem(line);
  macroList_->clearSelection();
  macroList_->setCurrentRow(-1);
  macroSel_ = -1;
  events_.Clear();
  RefillEventList(-1);
}

void CDlgMacro::ImportMacro() {
  if (context_.macros.RefusedWhileNotLoaded()) return;
  const QString path = chooser_ ? chooser_(false, QString()) : QString();
  if (path.isEmpty()) return;
  std::string message;
  int group = 0;
  const MacroLibrary::ImportResult result = context_.macros.ImportMacroRecord(path.toStdString(), message, &group);
  if (!message.empty()) context_.notifier.ShowSystemMessage(message);
  if (result == MacroLibrary::ImportResult::kImported) SelectGroup(group);
}

void CDlgMacro::ExportMacro() {
  const int line = macroList_->currentRow();
  if (line < 0) return;
  const auto id = static_cast<std::int32_t>(macroList_->lineValue(line));
  const MacroRecord* record = context_.macros.FindMacroRecord(id);
  if (!record) return;
  const QString path = chooser_ ? chooser_(true, QString::fromStdString(record->Name())) : QString();
  if (path.isEmpty()) return;
  std::string text;
  context_.macros.ExportMacroRecord(id, path.toStdString(), text);
  context_.notifier.ShowSystemMessage(text);
}

void CDlgMacro::OnRenamed(int line) {
  const auto id = static_cast<std::int32_t>(macroList_->lineValue(line));
  const std::string name = macroList_->lineText(line).toStdString();
  for (int i = 0; i < MacroLibrary::kSlotCount; ++i) {
    MacroRecord& record = context_.macros.slot(i);
    if (!record.IsInUse() || record.id != id || record.Name() == name) continue;
    MacroRecord renamed = record;
    renamed.SetName(name);
    context_.macros.StoreMacroRecord(&renamed);
  }
}

// ---- storing --------------------------------------------------------------------------------------------

void CDlgMacro::SaveEditedMacro() {
  std::int32_t id = 0;
  std::string name;
  if (recording_) {
    id = recordingId_;
    name = recordingName_.toStdString();
  } else {
    const int line = macroList_->currentRow();
    if (events_.empty()) return;
    if (line < 0) return;
    id = static_cast<std::int32_t>(macroList_->lineValue(line));
    name = macroList_->lineText(line).toStdString();
  }
  const int selected = eventList_->currentRow();
  const int before = events_.size();
  MacroRecord record;
  if (!events_.ToRecord(id, name, CurrentLoop(), record)) return;
  if (events_.size() != before) RefillEventList(std::min(selected, events_.size() - 1));
  context_.macros.StoreMacroRecord(&record);
}

void CDlgMacro::NormalizeRepeatCount() {
  normalising_ = true;
  bool zeros = false;
  const QString text =
      QString::fromStdString(MacroEventList::NormalizeCountText(countEdit_->text().toStdString(), &zeros));
  if (text != countEdit_->text()) countEdit_->setText(text);
  if (zeros) countEdit_->setCursorPosition(static_cast<int>(countEdit_->text().size()));
  normalising_ = false;
}

void CDlgMacro::OnLoopOption(int loop) {
  SetLoop(loop == kHeldLoop ? kLoopHeld : loop == kToggleLoop ? kLoopToggle : 1);
  SaveEditedMacro();
}

// ---- event editing ------------------------------------------------------------------------------------

int CDlgMacro::SelectedEvent() const {
  const int row = eventList_->currentRow();
  return row >= 0 && eventList_->item(row)->isSelected() ? row : -1;
}

void CDlgMacro::HidePanels() {
  for (CGDIBitmapBtn* o : options_) {
    o->SetCheck(false);
    o->hide();
  }
  for (QLineEdit* e : {keyEdit_, pauseEdit_, moveXEdit_, moveYEdit_}) {
    e->clear();
    e->hide();
  }
  for (CGDIBitmapBtn* b : {keyOk_, pauseOk_, moveOk_}) b->hide();
  for (CGDIBitmapBtn* b : moveSteps_) b->hide();
}

void CDlgMacro::ShowRow(int row, bool panel) {
  for (int r = 0; r < 3; ++r) options_[static_cast<std::size_t>(r)]->SetCheck(panel && r == row);
  keyEdit_->setVisible(panel && row == kKeyRow);
  keyOk_->setVisible(panel && row == kKeyRow);
  pauseEdit_->setVisible(panel && row == kPauseRow);
  pauseOk_->setVisible(panel && row == kPauseRow);
  for (QWidget* w : std::initializer_list<QWidget*>{moveXEdit_, moveYEdit_, moveOk_, moveSteps_[0], moveSteps_[1],
                                                    moveSteps_[2], moveSteps_[3]}) {
    w->setVisible(panel && row == kMoveRow);
  }
}

void CDlgMacro::SetKeyCapture(bool on) {
  if (!context_.hooks) return;
  if (on) {
    context_.hooks->SetTarget(&sink_);
    context_.hooks->SetRecording(1, 0);
  } else if (context_.hooks->target() == &sink_) {
    context_.hooks->SetRecording(0, 0);
  }
}

void CDlgMacro::OnInsertEvent() {
  HidePanels();
  SetKeyCapture(false);
  editMode_ = kInsertChoosing;
  for (CGDIBitmapBtn* o : options_) o->show();
}

void CDlgMacro::OnModifyEvent() {
  HidePanels();
  SetKeyCapture(false);
  const int selected = SelectedEvent();
  if (selected < 0) {
    editMode_ = kIdle;
    return;
  }
  editMode_ = kModifyStarting;
  for (CGDIBitmapBtn* o : options_) o->show();
  const MacroEventList::Line& line = events_.at(selected);
  if (line.type == MacroEventList::kPress || line.type == MacroEventList::kRelease) {
    OnOption(kKeyRow);
  } else if (line.type == MacroEventList::kPause) {
    OnOption(kPauseRow);
  } else if (line.type == MacroEventList::kMove) {
    editMode_ = kModifyMove;
    ShowRow(kMoveRow, true);
    MacroEventList::UnpackMove(line.value, moveX_, moveY_);
    moveXEdit_->setText(QString::number(moveX_));
    moveYEdit_->setText(QString::number(moveY_));
  }
}

void CDlgMacro::OnOption(int row) {
  const bool inserting =
      editMode_ == kInsertChoosing || editMode_ == kInsertKey || editMode_ == kInsertPause || editMode_ == kInsertMove;
  editMode_ = (inserting ? kInsertKey : kModifyKey) + row;
  ShowRow(row, true);
  if (row == kKeyRow) {
    capturedKey_ = 0;
    keyEdit_->clear();
    SetKeyCapture(true);
    // Without a keyboard hook the page itself takes the next key.
    setFocus();
  } else {
    SetKeyCapture(false);
    if (row == kPauseRow) {
      pauseEdit_->clear();
      pauseEdit_->setFocus();
    } else if (inserting) {
      moveXEdit_->setText(QStringLiteral("0"));
      moveYEdit_->setText(QStringLiteral("0"));
    }
  }
}

void CDlgMacro::OnKeyOk() {
  const int selected = SelectedEvent();
  int after = selected;
  if (editMode_ == kInsertKey) after = events_.InsertKey(selected, capturedKey_);
  if (editMode_ == kModifyKey) after = events_.ModifyKey(selected, capturedKey_);
  FinishEdit(editMode_ == kInsertKey || editMode_ == kModifyKey, after);
}

void CDlgMacro::OnPauseOk() {
  const int selected = SelectedEvent();
  std::uint32_t ms = 0;
  const bool parsed = MacroEventList::ParsePause(pauseEdit_->text().toStdString(), ms);
  int after = selected;
  if (parsed && editMode_ == kInsertPause) after = events_.InsertPause(selected, ms);
  if (parsed && editMode_ == kModifyPause) after = events_.ModifyPause(selected, ms);
  FinishEdit(editMode_ == kInsertPause || editMode_ == kModifyPause, after);
}

void CDlgMacro::OnMoveOk() {
  moveX_ = moveXEdit_->text().toInt();
  moveY_ = moveYEdit_->text().toInt();
  const int selected = SelectedEvent();
  int after = selected;
  if (editMode_ == kInsertMove) after = events_.InsertMove(selected, moveX_, moveY_);
  if (editMode_ == kModifyMove) after = events_.ModifyMove(selected, moveX_, moveY_);
  FinishEdit(editMode_ == kInsertMove || editMode_ == kModifyMove, after);
}

void CDlgMacro::FinishEdit(bool edited, int selected) {
  // An OK button of a row the edit does not use only saves.
  if (edited) RefillEventList(selected);
  SaveEditedMacro();
  if (!edited) return;
  editMode_ = kIdle;
  SetKeyCapture(false);
  HidePanels();
}

void CDlgMacro::OnMoveStep(bool yAxis, int delta) {
  QLineEdit* edit = yAxis ? moveYEdit_ : moveXEdit_;
  int value = edit->text().toInt();
  constexpr int kLimit = MacroEventList::kMoveLimit;
  if (delta > 0) {
    value = std::min(value + 1, kLimit);
  } else if (yAxis) {
    // Y may step once past -32767, to -32768.
    value = value >= -kLimit ? value - 1 : -kLimit;
  } else {
    value = std::max(value - 1, -kLimit);
  }
  edit->setText(QString::number(value));
}

void CDlgMacro::OnDeleteEvent() {
  HidePanels();
  SetKeyCapture(false);
  editMode_ = kIdle;
  const int selected = SelectedEvent();
  if (selected >= 0) {
    events_.Delete(selected);
    RefillEventList(-1);
    if (!events_.empty()) SaveEditedMacro();
  }
  eventSel_ = SelectedEvent();
}

// ---- selections ---------------------------------------------------------------------------------------

void CDlgMacro::OnMacroSelected(int line) {
  if (line == macroSel_) return;
  switchingMacro_ = true;
  if (editMode_ != kIdle) {
    SetKeyCapture(false);
    HidePanels();
    editMode_ = kIdle;
  }
  if (recording_) {
    // The recording goes into the macro it was started on.
    SetKeyCapture(false);
    SaveEditedMacro();
    recording_ = false;
    SetRecordText();
    SetEditingEnabled(true);
  }
  macroSel_ = line;
  LoadSelectedMacro(line);
  if (events_.empty()) countEdit_->setText(QStringLiteral("1"));
  eventSel_ = SelectedEvent();
  switchingMacro_ = false;
}

void CDlgMacro::OnEventSelected(int line) {
  if (line == eventSel_) return;
  eventSel_ = line;
  if (editMode_ != kIdle) {
    SetKeyCapture(false);
    HidePanels();
    editMode_ = kIdle;
  }
}

// ---- recording ----------------------------------------------------------------------------------------

void CDlgMacro::SetEditingEnabled(bool on) {
  for (CGDIBitmapBtn* b : {new_, delete_, insertEvent_, deleteEvent_, modifyEvent_}) b->setEnabled(on);
}

void CDlgMacro::ToggleRecording() {
  if (editMode_ == kInsertKey || editMode_ == kModifyKey) {
    context_.notifier.ShowInfoBox(
        BuiltInText("It is Modifying or inserting a button,you can not record", "正在修改/插入一个键，无法录制"),
        false);
    return;
  }
  if (editMode_ == kInsertPause || editMode_ == kModifyPause) {
    context_.notifier.ShowInfoBox(
        BuiltInText("It is Modifying or inserting a delay,you can not record", "正在修改/插入一个延时，无法录制"),
        false);
    return;
  }
  if (editMode_ == kInsertMove || editMode_ == kModifyMove) {
    context_.notifier.ShowInfoBox(BuiltInText("It is Modifying or inserting a mouse cursor,you can not record",
                                              "正在修改/插入一个鼠标位置，无法录制"),
                                  false);
    return;
  }
  SetKeyCapture(false);
  HidePanels();
  const int line = macroList_->currentRow();
  if (line < 0) return;
  if (recording_) {
    // Stored under the macro the recording was started on.
    SaveEditedMacro();
    recording_ = false;
    SetRecordText();
    SetEditingEnabled(true);
    return;
  }
  recording_ = true;
  recordingId_ = static_cast<std::int32_t>(macroList_->lineValue(line));
  recordingName_ = macroList_->lineText(line);
  SetRecordText();
  SetEditingEnabled(false);
  events_.Clear();
  RefillEventList(-1);
  recordedKeys_ = 0;
  lastKeyTick_ = 0;
  SetKeyCapture(true);
  setFocus();
}

void CDlgMacro::OnRecordedInput(std::uint32_t virtualKey, std::uint32_t flags) {
  // A held key repeats its press: only the first one counts.
  if (virtualKey == lastRecordedKey && (flags & kKeyReleased) == (lastRecordedFlags & kKeyReleased)) return;
  if (editMode_ == kInsertKey || editMode_ == kModifyKey) {
    capturedKey_ = static_cast<std::uint8_t>(virtualKey);
    keyEdit_->setText(QString::fromStdString(MacroKeyName(virtualKey)));
    return;
  }
  if (!recording_ || recordedKeys_ >= kMaxRecordedKeys) return;
  if (!noPause_->GetCheck()) {
    const std::uint32_t now = Now();
    if (lastKeyTick_ != 0) AppendEventLine({MacroEventList::kPause, (now - lastKeyTick_) & 0xFFFFFF});
    lastKeyTick_ = now;
  }
  AppendEventLine({(flags & kKeyReleased) ? MacroEventList::kRelease : MacroEventList::kPress, virtualKey & 0xFF});
  ++recordedKeys_;
  lastRecordedKey = virtualKey;
  lastRecordedFlags = flags;
  eventList_->scrollToBottom();
}

void CDlgMacro::AppendEventLine(const MacroEventList::Line& line) {
  // One line at a time: a long recording never redraws the whole list.
  events_.Append(line);
  eventSel_ = eventList_->AddItem(line.type, QString::fromStdString(MacroEventList::LineText(line)), line.value);
}

void CDlgMacro::OnPicturePress(int button, bool down) {
  if (button < 0 || button > 2) return;
  if (!recording_ && editMode_ != kInsertKey && editMode_ != kModifyKey) return;
  PostMessage(this, msg::kRecordedInput, kMouseKeys[static_cast<std::size_t>(button)], down ? 0 : kKeyReleased);
}

std::uint32_t CDlgMacro::Now() const {
  std::uint32_t now = clock_ ? clock_() : SteadyMilliseconds();
  // 0 means "no key yet"; a clock that reads 0 counts as 1 ms.
  return now == 0 ? 1 : now;
}

bool CDlgMacro::TakesOwnKeys() const {
  const bool capturing = recording_ || editMode_ == kInsertKey || editMode_ == kModifyKey;
  const bool hooksSeeKeys = context_.hooks && context_.hooks->installed() && context_.hooks->capturesKeys();
  return capturing && !hooksSeeKeys;
}

void CDlgMacro::keyPressEvent(QKeyEvent* event) {
  if (TakesOwnKeys()) {
    if (const std::uint8_t vk = QtKeyEvents::VirtualKeyOf(*event))
      OnRecordedInput(vk, QtKeyEvents::HookFlagsOf(*event));
    return event->accept();
  }
  CPage::keyPressEvent(event);
}

void CDlgMacro::keyReleaseEvent(QKeyEvent* event) {
  if (TakesOwnKeys()) {
    if (event->isAutoRepeat()) return event->accept();
    if (const std::uint8_t vk = QtKeyEvents::VirtualKeyOf(*event))
      OnRecordedInput(vk, QtKeyEvents::HookFlagsOf(*event));
    return event->accept();
  }
  CPage::keyReleaseEvent(event);
}

// ---- messages, hints, painting ------------------------------------------------------------------------

bool CDlgMacro::event(QEvent* event) {
  if (const PostedMessage* m = AsPostedMessage(event)) {
    switch (m->message()) {
      case CListBoxEx::kMsgListSelChange:
        if (static_cast<int>(m->wParam()) == macropage::kMacroListId) OnMacroSelected(static_cast<int>(m->lParam()));
        if (static_cast<int>(m->wParam()) == macropage::kEventListId) OnEventSelected(static_cast<int>(m->lParam()));
        break;
      case CListBoxEx::kMsgListEditCommitted:
        if (static_cast<int>(m->wParam()) == macropage::kMacroListId) OnRenamed(static_cast<int>(m->lParam()));
        break;
      case msg::kRecordedInput:
        OnRecordedInput(static_cast<std::uint32_t>(m->wParam()), static_cast<std::uint32_t>(m->lParam()));
        break;
      case msg::kMenuChosen:
        if (context_.menu && context_.menu->destroy) context_.menu->destroy();
        SelectGroup(static_cast<int>(m->lParam() & 0xFFFF));
        break;
      default:
        break;
    }
    return true;
  }
  return CPage::event(event);
}

std::vector<int> CDlgMacro::HintsAt(const QPoint& point) const {
  std::vector<int> hints;
  const auto test = [&](const QWidget* w, int hint) {
    if (w->isVisible() && w->geometry().adjusted(-1, -1, 1, 1).contains(point)) hints.push_back(hint);
  };
  test(new_, kHintNew);
  test(delete_, kHintDelete);
  test(import_, kHintImport);
  test(export_, kHintExport);
  test(insertEvent_, kHintInsert);
  test(deleteEvent_, kHintDeleteEvent);
  test(modifyEvent_, kHintModify);
  test(record_, recording_ ? kHintStopRecord : kHintRecord);
  test(noPause_, kHintNoPause);
  test(countEdit_, kHintCount);
  for (int i = 0; i < 3; ++i) test(mouseButtons_[static_cast<std::size_t>(i)], kHintLeft + i);
  test(options_[kKeyRow], kHintKeyRow);
  test(keyEdit_, kHintKeyRow);
  test(options_[kPauseRow], kHintPauseRow);
  test(pauseEdit_, kHintPauseRow);
  test(options_[kMoveRow], kHintMoveRow);
  test(moveXEdit_, kHintMoveRow);
  test(moveYEdit_, kHintMoveRow);
  const std::array<int, 4> captionHints{kHintMacroCaption, kHintMacroFrame, kHintEventCaption, kHintEventCaption};
  for (std::size_t i = 0; i < captions_.size(); ++i) test(captions_[i], captionHints[i]);
  return hints;
}

void CDlgMacro::mouseMoveEvent(QMouseEvent* event) {
  PostHints(HintsAt(event->position().toPoint()));
  CPage::mouseMoveEvent(event);
}

void CDlgMacro::mousePressEvent(QMouseEvent* event) {
  // A click on the page closes the group menu.
  if (context_.menu && context_.menu->destroy) context_.menu->destroy();
  CPage::mousePressEvent(event);
}

void CDlgMacro::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintFace(painter, face_.normal);
}

}  // namespace orbeko
