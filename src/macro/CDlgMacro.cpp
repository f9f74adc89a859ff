/*
 * Runs the macro page. It shows a group's macros from the library in one list and the selected
 * macro's events in another, with panels for inserting or modifying a key, pause or move event,
 * and recording. Data flows from MacroLibrary slots through MacroEditor, which holds the edited
 * events, into the event list widget. It goes back out through SaveEditedMacro, which turns the
 * editor's events into a record and stores it. List selections, renames, menu choices and recorded
 * input arrive as posted messages in event(). The flags normalising_ and switchingMacro_ mark
 * count-edit changes the page makes itself, so they are not saved as user edits.
 */
#include "macro/CDlgMacro.h"

#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <chrono>
#include <cstdio>

#include "config/MacroLibrary.h"
#include "config/ProfileState.h"
#include "config/UiText.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/CListBoxEx.h"
#include "controls/CSkinScrollBar.h"
#include "controls/MenuExCall.h"
#include "controls/WindowMessages.h"
#include "platform/PostMessage.h"
#include "platform/QtKeyEvents.h"
#include "platform/UserNotifier.h"
#include "session/InputHooks.h"

namespace orbeko {

namespace macropage = skin::macropage;

namespace {

// The group menu's look.
constexpr int kMenuItemHeight = 24;
// Colours handed to the group menu as they stand.
constexpr MenuExColors kMenuColors{0x676153, 0xFFFFFF, 0xB98C15};
// Sent as the flags of a picture-button release so it reads as a key release.
constexpr std::uint32_t kKeyReleased = QtKeyEvents::kFlagReleased;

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
  // The three mouse picture buttons use kHintLeft + 0, 1 and 2, that is 51 to 53.
  kHintLeft = 51,
  kHintKeyRow = 54,
  kHintPauseRow = 55,
  kHintMoveRow = 56,
  kHintMacroCaption = 89,
  kHintMacroFrame = 90,
  kHintEventCaption = 91,
};

QString Text(const char* key) {
  return QString::fromStdString(UiTextOf(key));
}

std::uint32_t SteadyMilliseconds() {
  using namespace std::chrono;
  // The millisecond count is cut to 32 bits, so it wraps about every 49.7 days.
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

QString DefaultChooser(QWidget* parent, bool save, const QString& suggested) {
  const QString filter = QStringLiteral("CFG Files (*.cfg)");
  if (save) {
    QString path = QFileDialog::getSaveFileName(parent, QString(),
                                                QDir::home().filePath(suggested + QStringLiteral(".cfg")), filter);
    // Appends the extension only when it is missing, compared case-insensitively, so "macro.CFG"
    // stays as it is. An empty result means the dialog was cancelled.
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
  // The order matters: ApplyLanguage places and labels buttons that BuildControls creates, and
  // HidePanels and SetLoop need the panel and loop controls.
  BuildControls();
  ApplyLanguage();
  HidePanels();
  // Starts with the count option checked and the count edit shown.
  SetLoop(1);
}

void CDlgMacro::showEvent(QShowEvent* event) {
  // The repeat count can only be edited while the page is shown: its check counts its ticks from then,
  // and runs at the next tick after an edit that leaves something to change.
  countTimer_.Restart();
  CPage::showEvent(event);
  OnCountEdited();
}

void CDlgMacro::hideEvent(QHideEvent* event) {
  // Once more as the page goes.
  countTimer_.Stop();
  // Normalises directly instead of waiting for the stopped timer.
  NormalizeRepeatCount();
  CPage::hideEvent(event);
}

void CDlgMacro::OnCountEdited() {
  // Changes made by normalising itself, or made while hidden, arm nothing.
  if (normalising_ || !isVisible()) return;
  bool zeros = false;
  const std::string text = countEdit_->text().toStdString();
  // Arms the check when normalising would change the text, or when NormalizeCountText reports
  // zeros.
  if (MacroEventList::NormalizeCountText(text, &zeros) != text || zeros) {
    countTimer_.Arm();
  } else {
    countTimer_.Stop();  // edited back to what the check would leave
  }
}

CDlgMacro::~CDlgMacro() {
  // Hands key capture back, so the hooks stop recording into this page's sink, which goes away
  // with the page.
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
  // Frameless and centred, with the skin's font and colours, so the edit blends into the page
  // picture.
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
  // The right margin leaves room for the group button's chevron.
  groupButton_->SetTextMargins(8, macropage::kGroupChevronWidth);
  connect(groupButton_, &QAbstractButton::clicked, this, &CDlgMacro::OpenGroupMenu);
  macroList_ = list(macropage::kMacroListId, macropage::kMacroList);
  // Lines of the macro list can be renamed in place; each commit arrives as kMsgListEditCommitted
  // and goes to OnRenamed.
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
  // The click handler flips the check itself; OnRecordedInput records pauses only while it is
  // unchecked.
  connect(noPause_, &QAbstractButton::clicked, this, [this] { noPause_->SetCheck(!noPause_->GetCheck()); });

  countEdit_ = AddEdit(macropage::kCountEdit);
  // Only digits can be typed, and the text may be empty; the 8-digit and signed 5-digit patterns
  // below do the same for the pause and move edits.
  countEdit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), countEdit_));
  connect(countEdit_, &QLineEdit::textChanged, this, [this] {
    // Typing saves at once, but not while the page rewrites the text itself during normalising or
    // a macro switch.
    if (!normalising_ && !switchingMacro_) SaveEditedMacro();
    OnCountEdited();
  });
  loops_[kCountLoop] = AddButton(ToQRect(macropage::kCountOption), true);
  loops_[kHeldLoop] = AddButton(ToQRect(macropage::kLoopHeld.english), true);
  loops_[kToggleLoop] = AddButton(ToQRect(macropage::kLoopToggle.english), true);
  for (int i = 0; i < 3; ++i) {
    connect(loops_[static_cast<std::size_t>(i)], &QAbstractButton::clicked, this, [this, i] { OnLoopOption(i); });
  }

  for (int i = 0; i < 3; ++i) {
    CGDIBitmapBtn* b = AddButton(ToQRect(macropage::kMouseButtons[static_cast<std::size_t>(i)]), false);
    // Press and release are sent separately, so a picture button records a button down and a
    // button up.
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
    // Even indices step up by 1 and odd ones down by 1; indices 2 and 3 work on Y.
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
  // Re-read on each call; only the two loop options and the texts follow it.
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
  // Tooltips in button order: left, middle, then menu button.
  for (std::size_t i = 0; i < 3; ++i) mouseButtons_[i]->SetTooltip(Text(mouseKeys[i]));
  options_[kKeyRow]->SetTooltip(Text("str_macro_msg6"));
  keyOk_->SetTooltip(Text("str_macro_msg6"));
  options_[kPauseRow]->SetTooltip(Text("str_macro_msg7"));
  pauseOk_->SetTooltip(Text("str_macro_msg7"));
  // The group caption also depends on the language.
  groupButton_->SetText(QString::fromStdString(MacroGroupButtonText(currentGroup_)));
  SetRecordText();
  update();
}

void CDlgMacro::SetRecordText() {
  // The button names the action a click would take, in English or Chinese through BuiltInText.
  record_->SetText(QString::fromUtf8(editor_.recording() ? BuiltInText("Stop Record", "停止录制")
                                                         : BuiltInText("Start Record", "开始录制")));
}

// ---- macros of a group --------------------------------------------------------------------------------

void CDlgMacro::LoadGroupList(int group) {
  // Clears both lists and the editor, so a group with no macros shows nothing.
  macroList_->clear();
  eventList_->clear();
  editor_.Load({});
  // Updates are held off while filling, so the list redraws once.
  macroList_->setUpdatesEnabled(false);
  for (int i = 0; i < MacroLibrary::kSlotCount; ++i) {
    const MacroRecord& record = context_.macros.slot(i);
    // Only used slots of this group are listed; each line carries its record id as its value.
    if (!record.IsInUse() || record.Group() != group) continue;
    // Adding selects the new line, so the last macro of the group ends up selected.
    macroList_->AddItem(CListBoxEx::kPlainLine, QString::fromStdString(record.Name()),
                        static_cast<std::uint32_t>(record.id));
  }
  macroList_->setUpdatesEnabled(true);
  // With an empty group this is -1, and LoadSelectedMacro returns at once.
  macroSel_ = macroList_->currentRow();
  LoadSelectedMacro(macroSel_);
  eventSel_ = eventList_->currentRow();
}

void CDlgMacro::SelectGroup(int group) {
  // Groups outside 1..kMacroGroupCount are ignored.
  if (group < 1 || group > kMacroGroupCount) return;
  currentGroup_ = group;
  groupButton_->SetText(QString::fromStdString(MacroGroupButtonText(group)));
  LoadGroupList(group);
}

void CDlgMacro::OpenGroupMenu() {
  std::array<MenuExItem, kMacroGroupCount> items{};
  for (int g = 1; g <= kMacroGroupCount; ++g) {
    // Item ids are the group numbers 1..kMacroGroupCount, which event() takes back from the low 16
    // bits of lParam.
    items[static_cast<std::size_t>(g - 1)] = MakeMenuExItem(g, QString::fromStdString(MacroGroupMenuText(g)));
  }
  // The menu opens one pixel below the group button's bottom-left corner, in screen coordinates.
  const QPoint corner = mapToGlobal(QPoint(macropage::kGroupButton.left + 1, macropage::kGroupButton.bottom + 1));
  OpenMenuEx(context_.menu, this, corner, kMenuItemHeight, kMenuColors,
             MenuExPicturePaths(QString::fromStdString(context_.programFolder), skin::menupics::kGroup), items.data(),
             kMacroGroupCount);
}

void CDlgMacro::LoadSelectedMacro(int line) {
  if (line < 0) return;
  // Emptied first, so a line whose id has no record shows no events.
  editor_.Load({});
  const MacroRecord* record = context_.macros.FindMacroRecord(static_cast<std::int32_t>(macroList_->lineValue(line)));
  std::int32_t loop = 0;
  if (record) {
    loop = record->loop;
    editor_.Load(MacroEventList::FromRecord(*record));
    // Fewer events than the record counts means some could not be read; the list shows the ones
    // that were.
    if (editor_.events().size() < record->EventCount()) std::fprintf(stderr, "LoadMacroToList:  Not a vaild item\n");
  }
  switchingMacro_ = true;
  // Held, toggle and missing records show a count of 1; switchingMacro_ keeps this change from
  // being saved.
  countEdit_->setText(loop == kLoopHeld || loop == kLoopToggle || !record ? QStringLiteral("1")
                                                                          : QString::number(loop));
  switchingMacro_ = false;
  RefillEventList(-1);
  // A missing record leaves loop 0, which SetLoop treats as the count option.
  SetLoop(loop);
}

void CDlgMacro::RefillEventList(int selected) {
  eventList_->setUpdatesEnabled(false);
  eventList_->clear();
  for (const MacroEventList::Line& line : editor_.events().lines()) {
    eventList_->AddItem(line.type, QString::fromStdString(MacroEventList::LineText(line)), line.value);
  }
  // -1 leaves no current row and clears any selection.
  eventList_->setCurrentRow(selected);
  if (selected < 0) eventList_->clearSelection();
  eventList_->setUpdatesEnabled(true);
  eventSel_ = selected;
}

void CDlgMacro::SetLoop(std::int32_t loop) {
  // Any value other than held or toggle picks the count option, e.g. 0 or 5.
  const int which = loop == kLoopHeld ? kHeldLoop : loop == kLoopToggle ? kToggleLoop : kCountLoop;
  for (int i = 0; i < 3; ++i) loops_[static_cast<std::size_t>(i)]->SetCheck(i == which);
  countEdit_->setVisible(which == kCountLoop);
}

std::int32_t CDlgMacro::CurrentLoop() const {
  // The held and toggle options take precedence over the count text.
  if (loops_[kHeldLoop]->GetCheck()) return kLoopHeld;
  if (loops_[kToggleLoop]->GetCheck()) return kLoopToggle;
  return MacroEventList::LoopFromCountText(countEdit_->text().toStdString());
}

void CDlgMacro::NewMacro() {
  HidePanels();
  // A library that could not be read takes no new macro: it could never be saved.
  if (context_.macros.RefusedWhileNotLoaded()) return;
  // The id is derived from the current group and the current time.
  const std::int32_t id = MacroEditor::NewMacroId(currentGroup_, Now());
  const QString name = QString::fromUtf8(BuiltInText("New Macro", "新建宏"));
  // The new line exists only in the list until SaveEditedMacro stores it, which needs at least one
  // event or a recording.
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
  // The current row must also be selected; a current but unselected line deletes nothing.
  if (line < 0 || !macroList_->item(line)->isSelected()) return;
  const auto id = static_cast<std::int32_t>(macroList_->lineValue(line));
  // A macro that a profile still uses is kept, and the user is told why.
  if (MacroLibrary::IsMacroInUse(id, context_.profiles.store(), context_.profiles.current())) {
    context_.notifier.ShowInfoBox(
        BuiltInText("The macro is being applied and cannot be deleted!", "当前宏正在被使用，不能删除！"), false);
    return;
  }
  // Removed from the library first, then from the list; after that the editor and event list are
  // emptied.
  context_.macros.DeleteMacroRecord(id);
  delete macroList_->takeItem(line);
  macroList_->clearSelection();
  macroList_->setCurrentRow(-1);
  macroSel_ = -1;
  editor_.Load({});
  RefillEventList(-1);
}

void CDlgMacro::ImportMacro() {
  if (context_.macros.RefusedWhileNotLoaded()) return;
  // An unset chooser behaves like a cancelled dialog.
  const QString path = chooser_ ? chooser_(false, QString()) : QString();
  if (path.isEmpty()) return;
  std::string message;
  int group = 0;
  Failure fault;
  const MacroLibrary::ImportResult result =
      context_.macros.ImportMacroRecord(path.toStdString(), message, &group, &fault);
  // The box keeps the documented text; standard error adds why the file is no macro record.
  if (result == MacroLibrary::ImportResult::kUnreadable && !fault.reason.empty()) {
    // fault.reason goes only to standard error; the message box shows message as is.
    std::fprintf(stderr, "orbeko-driver: %s\n", WithReason(message, fault.reason).c_str());
  }
  if (!message.empty()) context_.notifier.ShowSystemMessage(message);
  // On success the page switches to the imported macro's group, which reloads its list.
  if (result == MacroLibrary::ImportResult::kImported) SelectGroup(group);
}

void CDlgMacro::ExportMacro() {
  const int line = macroList_->currentRow();
  if (line < 0) return;
  const auto id = static_cast<std::int32_t>(macroList_->lineValue(line));
  const MacroRecord* record = context_.macros.FindMacroRecord(id);
  if (!record) return;
  // The record's name is offered as the file name.
  const QString path = chooser_ ? chooser_(true, QString::fromStdString(record->Name())) : QString();
  if (path.isEmpty()) return;
  std::string text;
  // The text describing the result is shown, whatever the outcome.
  context_.macros.ExportMacroRecord(id, path.toStdString(), text);
  context_.notifier.ShowSystemMessage(text);
}

void CDlgMacro::OnRenamed(int line) {
  const auto id = static_cast<std::int32_t>(macroList_->lineValue(line));
  const std::string name = macroList_->lineText(line).toStdString();
  for (int i = 0; i < MacroLibrary::kSlotCount; ++i) {
    MacroRecord& record = context_.macros.slot(i);
    // Every used slot with this id and a different name is rewritten through a copy; slots whose
    // name already matches are skipped.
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
  // During a recording the record goes to the macro the recording started on, whatever line is
  // current.
  if (editor_.recording()) {
    id = editor_.recordingId();
    name = editor_.recordingName();
  } else {
    const int line = macroList_->currentRow();
    // Outside recording nothing is stored for an empty event list, so a new macro without events
    // is never written.
    if (editor_.events().empty()) return;
    if (line < 0) return;
    id = static_cast<std::int32_t>(macroList_->lineValue(line));
    name = macroList_->lineText(line).toStdString();
  }
  const int selected = eventList_->currentRow();
  const int before = editor_.events().size();
  MacroRecord record;
  if (!editor_.ToRecord(id, name, CurrentLoop(), record)) return;
  // ToRecord may drop events. When the count changes, the list is redrawn with the selection
  // clamped to the last row: selected 5 with 3 events left becomes 2, and with none left it
  // becomes -1.
  if (editor_.events().size() != before) RefillEventList(std::min(selected, editor_.events().size() - 1));
  context_.macros.StoreMacroRecord(&record);
}

void CDlgMacro::NormalizeRepeatCount() {
  // normalising_ keeps the textChanged handler from saving or re-arming.
  normalising_ = true;
  bool zeros = false;
  const QString text =
      QString::fromStdString(MacroEventList::NormalizeCountText(countEdit_->text().toStdString(), &zeros));
  if (text != countEdit_->text()) countEdit_->setText(text);
  // When leading zeros were removed, the cursor moves to the end of the new text.
  if (zeros) countEdit_->setCursorPosition(static_cast<int>(countEdit_->text().size()));
  normalising_ = false;
}

void CDlgMacro::OnLoopOption(int loop) {
  // For the count option, 1 only picks that option; the loop actually stored is read back from the
  // count text by CurrentLoop.
  SetLoop(loop == kHeldLoop ? kLoopHeld : loop == kToggleLoop ? kLoopToggle : 1);
  SaveEditedMacro();
}

// ---- event editing ------------------------------------------------------------------------------------

int CDlgMacro::SelectedEvent() const {
  const int row = eventList_->currentRow();
  // The current row counts only while it is selected; otherwise the result is -1.
  return row >= 0 && eventList_->item(row)->isSelected() ? row : -1;
}

void CDlgMacro::HidePanels() {
  for (CGDIBitmapBtn* o : options_) {
    o->SetCheck(false);
    o->hide();
  }
  // Edits are cleared as well as hidden, so a reopened panel starts empty.
  for (QLineEdit* e : {keyEdit_, pauseEdit_, moveXEdit_, moveYEdit_}) {
    e->clear();
    e->hide();
  }
  for (CGDIBitmapBtn* b : {keyOk_, pauseOk_, moveOk_}) b->hide();
  for (CGDIBitmapBtn* b : moveSteps_) b->hide();
}

void CDlgMacro::ShowRow(int row, bool panel) {
  // With panel false, every option is unchecked and every edit, OK and step button is hidden.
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
  // Without hooks nothing changes; keys then come through keyPressEvent when TakesOwnKeys allows.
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
  // The option buttons appear with no row chosen; OnOption chooses it.
  editor_.BeginInsert();
  for (CGDIBitmapBtn* o : options_) o->show();
}

void CDlgMacro::OnModifyEvent() {
  HidePanels();
  SetKeyCapture(false);
  const int selected = SelectedEvent();
  const int row = editor_.BeginModify(selected);
  // A negative row from BeginModify opens no panel.
  if (row < 0) return;
  for (CGDIBitmapBtn* o : options_) o->show();
  OpenRow(row);
  // Runs after OpenRow, so the edits show the modified event's own X and Y.
  if (row == kMoveRow) {
    MacroEventList::UnpackMove(editor_.events().at(selected).value, moveX_, moveY_);
    moveXEdit_->setText(QString::number(moveX_));
    moveYEdit_->setText(QString::number(moveY_));
  }
}

void CDlgMacro::OnOption(int row) {
  editor_.ChooseRow(row);
  OpenRow(row);
}

void CDlgMacro::OpenRow(int row) {
  ShowRow(row, true);
  if (row == kKeyRow) {
    keyEdit_->clear();
    SetKeyCapture(true);
    // Without a keyboard hook the page itself takes the next key.
    setFocus();
  } else {
    SetKeyCapture(false);
    if (row == kPauseRow) {
      pauseEdit_->clear();
      // The pause edit takes focus, so digits can be typed at once.
      pauseEdit_->setFocus();
    } else if (editor_.editMode() == kInsertMove) {
      moveXEdit_->setText(QStringLiteral("0"));
      moveYEdit_->setText(QStringLiteral("0"));
    }
  }
}

void CDlgMacro::OnKeyOk() {
  FinishEdit(editor_.ConfirmKey(SelectedEvent()));
}

void CDlgMacro::OnPauseOk() {
  FinishEdit(editor_.ConfirmPause(SelectedEvent(), pauseEdit_->text().toStdString()));
}

void CDlgMacro::OnMoveOk() {
  // toInt gives 0 for an empty text or a lone "-".
  moveX_ = moveXEdit_->text().toInt();
  moveY_ = moveYEdit_->text().toInt();
  FinishEdit(editor_.ConfirmMove(SelectedEvent(), moveX_, moveY_));
}

void CDlgMacro::FinishEdit(MacroEditor::Confirmed confirmed) {
  // An OK button of a row the edit does not use only saves.
  if (confirmed.edited) RefillEventList(confirmed.selected);
  SaveEditedMacro();
  if (!confirmed.edited) return;
  SetKeyCapture(false);
  HidePanels();
}

void CDlgMacro::EndEdit() {
  // When no edit was in progress, the panels are left as they are.
  if (!editor_.CancelEdit()) return;
  SetKeyCapture(false);
  HidePanels();
}

void CDlgMacro::OnMoveStep(bool yAxis, int delta) {
  QLineEdit* edit = yAxis ? moveYEdit_ : moveXEdit_;
  // StepMove computes the new value from the current text, the axis and the delta.
  edit->setText(QString::number(MacroEditor::StepMove(edit->text().toInt(), yAxis, delta)));
}

void CDlgMacro::OnDeleteEvent() {
  HidePanels();
  SetKeyCapture(false);
  if (editor_.DeleteEvent(SelectedEvent())) {
    RefillEventList(-1);
    // An emptied list is not saved.
    if (!editor_.events().empty()) SaveEditedMacro();
  }
  // eventSel_ follows the list after the refill, which leaves no selection when it ran.
  eventSel_ = SelectedEvent();
}

// ---- selections ---------------------------------------------------------------------------------------

void CDlgMacro::OnMacroSelected(int line) {
  // Reselecting the same line does nothing.
  if (line == macroSel_) return;
  // Set for the whole switch, so count-edit changes are not saved into either macro.
  switchingMacro_ = true;
  EndEdit();
  if (editor_.recording()) {
    // The recording goes into the macro it was started on.
    SetKeyCapture(false);
    // Saved while the editor still reports recording, so SaveEditedMacro uses the recording's id
    // and name.
    SaveEditedMacro();
    editor_.StopRecording();
    SetRecordText();
    SetEditingEnabled(true);
  }
  macroSel_ = line;
  LoadSelectedMacro(line);
  // An empty macro shows a count of 1.
  if (editor_.events().empty()) countEdit_->setText(QStringLiteral("1"));
  eventSel_ = SelectedEvent();
  switchingMacro_ = false;
}

void CDlgMacro::OnEventSelected(int line) {
  if (line == eventSel_) return;
  // Picking another event cancels an open edit.
  eventSel_ = line;
  EndEdit();
}

// ---- recording ----------------------------------------------------------------------------------------

void CDlgMacro::SetEditingEnabled(bool on) {
  // Import, export, the loop options and the record button stay usable while recording.
  for (CGDIBitmapBtn* b : {new_, delete_, insertEvent_, deleteEvent_, modifyEvent_}) b->setEnabled(on);
}

void CDlgMacro::ToggleRecording() {
  const char* refusal = nullptr;
  // Recording is refused while a key, pause or move edit is open, with a message naming which one.
  switch (editor_.RecordingRefusal()) {
    case MacroEditor::RecordRefusal::kEditingKey:
      refusal =
          BuiltInText("It is Modifying or inserting a button,you can not record", "正在修改/插入一个键，无法录制");
      break;
    case MacroEditor::RecordRefusal::kEditingPause:
      refusal =
          BuiltInText("It is Modifying or inserting a delay,you can not record", "正在修改/插入一个延时，无法录制");
      break;
    case MacroEditor::RecordRefusal::kEditingMove:
      refusal = BuiltInText("It is Modifying or inserting a mouse cursor,you can not record",
                            "正在修改/插入一个鼠标位置，无法录制");
      break;
    case MacroEditor::RecordRefusal::kNone:
      break;
  }
  if (refusal) {
    context_.notifier.ShowInfoBox(refusal, false);
    return;
  }
  SetKeyCapture(false);
  HidePanels();
  const int line = macroList_->currentRow();
  // Starting or stopping needs a current macro line.
  if (line < 0) return;
  if (editor_.recording()) {
    // Stored under the macro the recording was started on.
    SaveEditedMacro();
    // Stopped only after saving, because SaveEditedMacro chooses id and name by whether recording
    // is on.
    editor_.StopRecording();
    SetRecordText();
    SetEditingEnabled(true);
    return;
  }
  // The recording is bound to this line's id and name, which SaveEditedMacro uses even if the
  // selection later moves.
  editor_.StartRecording(static_cast<std::int32_t>(macroList_->lineValue(line)),
                         macroList_->lineText(line).toStdString());
  SetRecordText();
  SetEditingEnabled(false);
  // The list is redrawn from the editor's events as recording begins.
  RefillEventList(-1);
  SetKeyCapture(true);
  // Focus lets the page's own key events reach the recording when no hook captures keys.
  setFocus();
}

void CDlgMacro::OnRecordedInput(std::uint32_t virtualKey, std::uint32_t flags) {
  // Lines past this count are the ones this input added.
  const int before = editor_.events().size();
  // Pauses are recorded unless the no-pause option is checked.
  switch (editor_.OnInput(virtualKey, flags, Now(), !noPause_->GetCheck())) {
    case MacroEditor::Input::kIgnored:
      return;
    case MacroEditor::Input::kCaptured:
      // In a key panel the key is only captured and named, not added to the list.
      keyEdit_->setText(QString::fromStdString(MacroKeyName(virtualKey)));
      return;
    case MacroEditor::Input::kRecorded:
      break;
  }
  // One line at a time: a long recording never redraws the whole list.
  const std::vector<MacroEventList::Line>& lines = editor_.events().lines();
  for (std::size_t i = static_cast<std::size_t>(before); i < lines.size(); ++i) {
    // eventSel_ ends on the last line added.
    eventSel_ =
        eventList_->AddItem(lines[i].type, QString::fromStdString(MacroEventList::LineText(lines[i])), lines[i].value);
  }
  eventList_->scrollToBottom();
}

void CDlgMacro::OnPicturePress(int button, bool down) {
  if (button < 0 || button > 2) return;
  if (!editor_.TakesPicturePress()) return;
  // Posted rather than handled directly, so picture presses reach OnRecordedInput through event(),
  // like hooked input.
  PostMessage(this, msg::kRecordedInput, MacroEditor::PictureKey(button), down ? 0 : kKeyReleased);
}

std::uint32_t CDlgMacro::Now() const {
  std::uint32_t now = clock_ ? clock_() : SteadyMilliseconds();
  // 0 means "no key yet"; a clock that reads 0 counts as 1 ms.
  return now == 0 ? 1 : now;
}

bool CDlgMacro::TakesOwnKeys() const {
  const bool capturing = editor_.takesKeys();
  // The page's own key events are used only when the editor takes keys and no installed hook
  // already captures them.
  const bool hooksSeeKeys = context_.hooks && context_.hooks->installed() && context_.hooks->capturesKeys();
  return capturing && !hooksSeeKeys;
}

void CDlgMacro::keyPressEvent(QKeyEvent* event) {
  if (TakesOwnKeys()) {
    // A key with no virtual key (0) is not recorded.
    if (const std::uint8_t vk = QtKeyEvents::VirtualKeyOf(*event))
      OnRecordedInput(vk, QtKeyEvents::HookFlagsOf(*event));
    // Accepted even without a virtual key, so keys do not reach the base page while capturing.
    return event->accept();
  }
  CPage::keyPressEvent(event);
}

void CDlgMacro::keyReleaseEvent(QKeyEvent* event) {
  if (TakesOwnKeys()) {
    // Auto-repeat releases are swallowed.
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
        // wParam names the list and lParam the line.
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
        // The menu is destroyed before its choice is acted on.
        if (context_.menu && context_.menu->destroy) context_.menu->destroy();
        SelectGroup(static_cast<int>(m->lParam() & 0xFFFF));
        break;
      default:
        break;
    }
    // Every posted message is consumed, whether handled or not.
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
  // The record button's hint follows the recording state.
  test(record_, editor_.recording() ? kHintStopRecord : kHintRecord);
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
  // Four captions: the macro caption, the macro frame, and two that share the event caption hint.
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
