// The macro editor page inside the main window on the offscreen platform: editing, renaming, deleting,
// exporting and importing macros, and recording keys, with what ends up in the macro library.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <cstring>

#include "config/MacroLibrary.h"
#include "config/ProfileState.h"
#include "config/UiText.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/CIrrButton.h"
#include "controls/CListBoxEx.h"
#include "controls/WindowMessages.h"
#include "macro/CDlgMacro.h"
#include "platform/GridTimer.h"
#include "platform/PostMessage.h"
#include "support/MainWindowFixture.h"

namespace orbeko {
namespace {

using Line = MacroEventList::Line;
constexpr int kPress = MacroEventList::kPress, kRelease = MacroEventList::kRelease, kPause = MacroEventList::kPause,
              kMove = MacroEventList::kMove;
// Flag bit that Key passes to OnRecordedInput to mark a key release.
constexpr std::uint32_t kUp = 0x80;

class MacroPageTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    test::MainWindowFixture::SetUp();
    PostMessage(dialog_.get(), msg::kSetLanguage, 0, 2);  // English
    QCoreApplication::processEvents();
    // The macro tab, in a window in front, as the user sees the page.
    dialog_->show();
    dialog_->activateWindow();
    // The third tab button opens the macro page, and the click goes through the button as a user's
    // click would. If the page did not appear, the assertion that follows stops the test before
    // any other step runs.
    QTest::mouseClick(dialog_->tabButton(2), Qt::LeftButton, {}, dialog_->tabButton(2)->rect().center());
    ASSERT_TRUE(page()->isVisible());
    // From here on, every time the page reads comes from now_. A key recorded after now_ = 5000 is
    // stamped 5000, so the pauses in a recording are differences of values the test sets.
    page()->SetClock([this] { return now_; });
  }
  CDlgMacro* page() const { return dialog_->macroPage(); }
  MacroLibrary& library() const { return dialog_->macros(); }
  // A new macro in the shown group, named as typed, selected.
  std::int32_t NewMacro(const QString& name) {
    now_ += 7;
    page()->NewMacro();
    QLineEdit* edit = page()->macroList()->editor();
    // EXPECT_NE is used rather than ASSERT_NE because gtest's fatal assertions only compile in
    // functions returning void. A missing editor is reported and the typing is skipped.
    EXPECT_NE(edit, nullptr);
    if (edit) {
      // Selecting first makes the typed name replace whatever text the editor opens with, and
      // Return commits it.
      edit->selectAll();
      QTest::keyClicks(edit, name);
      QTest::keyClick(edit, Qt::Key_Return);
      QCoreApplication::processEvents();
    }
    // The id is the value kept with the list's current row, which is the new macro's line once the
    // edit is committed.
    return static_cast<std::int32_t>(page()->macroList()->lineValue(page()->macroList()->currentRow()));
  }
  // Feeds a key to the page as a recorder would: flags of 0 mark a press, and kUp marks a release.
  void Key(std::uint32_t vk, std::uint32_t flags = 0) { page()->OnRecordedInput(vk, flags); }
  const MacroRecord* Stored(std::int32_t id) const { return library().FindMacroRecord(id); }
  // An empty vector stands for a macro the library does not hold, so a missing record compares
  // unequal rather than being dereferenced.
  std::vector<std::uint32_t> StoredEvents(std::int32_t id) const {
    const MacroRecord* r = Stored(id);
    return r ? std::vector<std::uint32_t>(r->events, r->events + r->EventCount()) : std::vector<std::uint32_t>{};
  }
  void SelectEvent(int line) { page()->eventList()->setCurrentRow(line); }

  std::uint32_t now_ = 1000;
};

// These helpers build the expected events with the same encoder, so the tests compare raw 32-bit
// values.
std::uint32_t Down(std::uint32_t vk) {
  return MakeMacroEvent(kMacroKeyDown, vk);
}
std::uint32_t Up(std::uint32_t vk) {
  return MakeMacroEvent(kMacroKeyUp, vk);
}
std::uint32_t Pause(std::uint32_t ms) {
  return MakeMacroEvent(kMacroPause, ms);
}

TEST_F(MacroPageTest, EditingTheEventListStoresTheMacroAtOnce) {
  const std::int32_t id = NewMacro(QStringLiteral("Burst"));
  // The top byte of a macro id holds its group: the shown group here is 22, the group the import
  // test also lands in.
  EXPECT_EQ(id >> 24, 22);
  EXPECT_EQ(Stored(id), nullptr);  // nothing stored without events

  // An empty list takes a movement only.
  page()->OnInsertEvent();
  page()->OnOption(CDlgMacro::kMoveRow);
  page()->moveEdit(false)->setText(QStringLiteral("3000"));
  page()->moveEdit(true)->setText(QStringLiteral("-5"));
  // Confirming the move stores the record and ends the edit, which the kIdle check confirms. 3000
  // and -5 are packed into one event.
  page()->OnMoveOk();
  ASSERT_EQ(StoredEvents(id), (std::vector<std::uint32_t>{MakeMacroEvent(kMacroMove, PackMove(3000, -5))}));
  EXPECT_EQ(page()->eventList()->lineText(0), QStringLiteral("(952, -5)"));
  EXPECT_EQ(page()->editMode(), CDlgMacro::kIdle);

  // A key in front of the movement, captured from the keyboard.
  SelectEvent(0);
  page()->OnInsertEvent();
  page()->OnOption(CDlgMacro::kKeyRow);
  Key('Q');
  EXPECT_EQ(page()->keyEdit()->text(), QStringLiteral("Q"));
  // A captured key inserts a press and a release, so the list grows from 1 event to 3.
  page()->OnKeyOk();
  EXPECT_EQ(page()->events().size(), 3);

  // A pause between press and release, then changed.
  SelectEvent(1);
  page()->OnInsertEvent();
  page()->OnOption(CDlgMacro::kPauseRow);
  page()->pauseEdit()->setText(QStringLiteral("250"));
  page()->OnPauseOk();
  // Row 1 is now the pause itself. Modify opens it in kModifyPause, so OK replaces 250 with 40 in
  // place instead of inserting.
  SelectEvent(1);
  page()->OnModifyEvent();
  EXPECT_EQ(page()->editMode(), CDlgMacro::kModifyPause);
  page()->pauseEdit()->setText(QStringLiteral("40"));
  page()->OnPauseOk();
  EXPECT_EQ(StoredEvents(id), (std::vector<std::uint32_t>{Down('Q'), Pause(40), Up('Q'),
                                                          MakeMacroEvent(kMacroMove, PackMove(3000, -5))}));

  // Deleting every event leaves the stored macro as it was.
  for (int i = 0; i < 4; ++i) {
    SelectEvent(0);
    page()->OnDeleteEvent();
  }
  EXPECT_TRUE(page()->events().empty());
  EXPECT_EQ(StoredEvents(id).size(), 1u);
}

TEST_F(MacroPageTest, RepeatSettingsAreNormalisedAndStored) {
  const std::int32_t id = NewMacro(QStringLiteral("Loop"));
  // A macro is stored only once it has an event, so a default movement comes first, and the loop
  // values below are read from the stored record.
  page()->OnInsertEvent();
  page()->OnOption(CDlgMacro::kMoveRow);
  page()->OnMoveOk();
  struct Case {
    const char* typed;
    const char* shown;
    std::int32_t loop;
  } cases[] = {{"0007", "7", 7}, {"0", "1", 1}, {"70000", "65533", 65533}};
  for (const Case& c : cases) {
    page()->countEdit()->setText(QString::fromLatin1(c.typed));
    page()->NormalizeRepeatCount();
    EXPECT_EQ(page()->countEdit()->text(), QString::fromLatin1(c.shown)) << c.typed;
    EXPECT_EQ(Stored(id)->loop, c.loop) << c.typed;
  }
  // The check runs only while the page is shown, and once more as it goes.
  dialog_->SwitchPage(3);
  // The page is shown by SwitchPage(3) and left by SwitchPage(1). The edit made in between is
  // normalised as the page goes, turning 0009 into 9 and storing it.
  page()->countEdit()->setText(QStringLiteral("0009"));
  dialog_->SwitchPage(1);
  EXPECT_EQ(page()->countEdit()->text(), QStringLiteral("9"));
  EXPECT_EQ(Stored(id)->loop, 9);
  // Held and toggle loops store 0xFFFE and 0xFFFF and hide the count edit. Choosing the count loop
  // again stores the count still in the edit, 9.
  page()->OnLoopOption(CDlgMacro::kHeldLoop);
  EXPECT_EQ(Stored(id)->loop, 0xFFFE);
  EXPECT_FALSE(page()->countEdit()->isVisibleTo(page()));
  page()->OnLoopOption(CDlgMacro::kToggleLoop);
  EXPECT_EQ(Stored(id)->loop, 0xFFFF);
  page()->OnLoopOption(CDlgMacro::kCountLoop);
  EXPECT_EQ(Stored(id)->loop, 9);
}

// The check of the repeat count wakes only after an edit it would change, on the tick the 4 s polling
// from the page's showing had; a count left as it is starts nothing.
TEST_F(MacroPageTest, TheRepeatCountCheckRunsOnlyAfterAnEditOnThePollingsTick) {
  const std::int32_t id = NewMacro(QStringLiteral("Loop"));
  page()->OnInsertEvent();
  page()->OnOption(CDlgMacro::kMoveRow);
  page()->OnMoveOk();
  using Clock = GridTimer::Clock;
  const Clock::time_point start = Clock::now();
  Clock::time_point now = start;
  dialog_->SwitchPage(3);
  ASSERT_TRUE(page()->isVisible());
  GridTimer& check = page()->countCheckTimer();
  check.SetClock([&] { return now; });  // the ticks count from here, as from the page's showing
  // 1 is already in normal form, so this edit starts no check.
  page()->countEdit()->setText(QStringLiteral("1"));
  EXPECT_FALSE(check.isActive()) << "a shown page whose count needs nothing";

  // Now is 5 s after showing, and the next 4 s tick falls at 8 s. An edit now that needs changing
  // is therefore due at start + 8000 ms.
  now = start + std::chrono::milliseconds(5000);
  page()->countEdit()->setText(QStringLiteral("12"));
  // 12 needs no change; only 0012 does, and the text stays as typed until the tick.
  EXPECT_FALSE(check.isActive()) << "a count the check leaves as it is";
  page()->countEdit()->setText(QStringLiteral("0012"));
  ASSERT_TRUE(check.isActive());
  EXPECT_EQ(check.due(), start + std::chrono::milliseconds(8000));
  EXPECT_EQ(page()->countEdit()->text(), QStringLiteral("0012"));
  // Firing at the due time normalises the text, stores the loop and stops the timer until another
  // edit needs it.
  now = check.due();
  check.FireDue();
  EXPECT_EQ(page()->countEdit()->text(), QStringLiteral("12"));
  EXPECT_EQ(Stored(id)->loop, 12);
  EXPECT_FALSE(check.isActive());
}

TEST_F(MacroPageTest, RenameKeepsEventsAndLoopAndEscapeKeepsTheName) {
  const std::int32_t id = NewMacro(QStringLiteral("Old"));
  page()->OnInsertEvent();
  page()->OnOption(CDlgMacro::kMoveRow);
  page()->OnMoveOk();
  page()->OnLoopOption(CDlgMacro::kToggleLoop);
  CListBoxEx* list = page()->macroList();
  const int line = list->currentRow();

  // OpenEdit raises the line's inline editor. Escape then drops the typed text, and the stored
  // name is untouched.
  ASSERT_TRUE(list->OpenEdit(line));
  list->editor()->selectAll();
  QTest::keyClicks(list->editor(), QStringLiteral("Renamed"));
  QTest::keyClick(list->editor(), Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_EQ(Stored(id)->Name(), "Old");

  ASSERT_TRUE(list->OpenEdit(line));
  list->editor()->selectAll();
  QTest::keyClicks(list->editor(), QStringLiteral("Renamed"));
  QTest::keyClick(list->editor(), Qt::Key_Return);
  // The commit may come from the event loop; its notice is posted from there.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Stored(id)->Name() == "Renamed"; }, 2000));
  // A rename changes only the name: the toggle loop set at the start stays 0xFFFF, and count stays
  // 1.
  EXPECT_EQ(Stored(id)->loop, 0xFFFF);
  EXPECT_EQ(Stored(id)->count, 1);
}

TEST_F(MacroPageTest, AMacroOnAButtonOfAProfileIsNotDeleted) {
  const std::int32_t used = NewMacro(QStringLiteral("Used"));
  page()->OnInsertEvent();
  page()->OnOption(CDlgMacro::kMoveRow);
  page()->OnMoveOk();
  // Button 3 of the current profile now runs this macro, so the delete must refuse.
  dialog_->profiles().current().buttons[3].functionCode = kFunctionMacro;
  dialog_->profiles().current().buttons[3].macroId = used;
  // Counting the notices before the delete lets the test check that exactly one is added.
  const std::size_t told = notifier_->messages.size();
  page()->DeleteSelectedMacro();
  ASSERT_EQ(notifier_->messages.size(), told + 1);
  EXPECT_EQ(notifier_->texts().back(), "The macro is being applied and cannot be deleted!");
  EXPECT_NE(Stored(used), nullptr);

  // Giving the button back its factory function frees the macro. It was the group's only macro, so
  // the list ends empty.
  dialog_->profiles().current().buttons[3].functionCode = FactoryFunction(3);
  page()->DeleteSelectedMacro();
  EXPECT_EQ(Stored(used), nullptr);
  EXPECT_EQ(page()->macroList()->count(), 0);
}

TEST_F(MacroPageTest, ExportThenImportBringsTheMacroBackInItsGroup) {
  const std::int32_t id = NewMacro(QStringLiteral("Travel"));
  page()->OnInsertEvent();
  page()->OnOption(CDlgMacro::kMoveRow);
  page()->OnMoveOk();
  const std::string path = dataHome_ / "Travel.cfg";
  // Replaces the file dialogs. save is true for export, where the suggested name must be the
  // macro's, and both directions get the same path.
  page()->SetFileChooser([&](bool save, const QString& suggested) {
    if (save) {
      EXPECT_EQ(suggested, QStringLiteral("Travel"));
    }
    return QString::fromStdString(path);
  });
  page()->ExportMacro();
  EXPECT_EQ(notifier_->texts().back(), path + " export success!");
  // The export writes the record as raw bytes, so the file is exactly one MacroRecord long.
  EXPECT_EQ(test::ReadFile(path).size(), sizeof(MacroRecord));

  library().DeleteMacroRecord(id);
  // Showing group 1 first proves that the import returns to the macro's own group, 22, and selects
  // the macro there.
  page()->SelectGroup(1);
  page()->ImportMacro();
  EXPECT_EQ(page()->currentGroup(), 22);
  ASSERT_NE(Stored(id), nullptr);
  EXPECT_EQ(Stored(id)->Name(), "Travel");
  EXPECT_EQ(page()->macroList()->lineText(page()->macroList()->currentRow()), QStringLiteral("Travel"));
  EXPECT_EQ(page()->groupButton()->GetText(), QStringLiteral("Customisze"));
}

TEST_F(MacroPageTest, RecordingTakesKeysWithTheirPauses) {
  const std::int32_t id = NewMacro(QStringLiteral("Rec"));
  page()->ToggleRecording();
  ASSERT_TRUE(page()->recording());
  EXPECT_FALSE(page()->newButton()->isEnabled());
  EXPECT_EQ(page()->recordButton()->GetText(), QStringLiteral("Stop Record"));
  // A held key: its repeats are dropped, one press and one release remain.
  now_ = 5000;
  Key('A');
  now_ = 5030;
  Key('A');
  Key('A');
  now_ = 5100;
  Key('A', kUp);
  // B comes 250 after A's release. Its press and release at the same time give Pause(0): a zero
  // pause is still stored between them.
  now_ = 5350;
  Key('B');
  Key('B', kUp);
  page()->ToggleRecording();
  EXPECT_FALSE(page()->recording());
  EXPECT_TRUE(page()->newButton()->isEnabled());
  // No pause before the first key.
  EXPECT_EQ(StoredEvents(id),
            (std::vector<std::uint32_t>{Down('A'), Pause(100), Up('A'), Pause(250), Down('B'), Pause(0), Up('B')}));

  // With the no-pause box: keys only.
  QTest::mouseClick(page()->noPauseBox(), Qt::LeftButton);
  page()->ToggleRecording();
  Key('C');
  // 80 passes between C's press and release, yet with the box ticked no pause is stored. The new
  // recording replaces the old events whole.
  now_ += 80;
  Key('C', kUp);
  page()->ToggleRecording();
  EXPECT_EQ(StoredEvents(id), (std::vector<std::uint32_t>{Down('C'), Up('C')}));

  // An empty recording stores nothing: the macro keeps what it had.
  page()->ToggleRecording();
  page()->ToggleRecording();
  EXPECT_EQ(StoredEvents(id), (std::vector<std::uint32_t>{Down('C'), Up('C')}));
}

TEST_F(MacroPageTest, RecordingIsRefusedDuringAnEdit) {
  NewMacro(QStringLiteral("Edit"));
  struct Case {
    int row;
    const char* text;
  } cases[] = {{CDlgMacro::kKeyRow, "It is Modifying or inserting a button,you can not record"},
               {CDlgMacro::kPauseRow, "It is Modifying or inserting a delay,you can not record"},
               {CDlgMacro::kMoveRow, "It is Modifying or inserting a mouse cursor,you can not record"}};
  // Each case opens an insert panel for one event kind. ToggleRecording then refuses and posts the
  // notice naming that kind.
  for (const Case& c : cases) {
    page()->OnInsertEvent();
    page()->OnOption(c.row);
    page()->ToggleRecording();
    EXPECT_FALSE(page()->recording()) << c.text;
    EXPECT_EQ(notifier_->texts().back(), c.text);
  }
}

TEST_F(MacroPageTest, SelectingAnotherMacroStoresTheRecordingInTheFirst) {
  const std::int32_t first = NewMacro(QStringLiteral("First"));
  page()->OnInsertEvent();
  page()->OnOption(CDlgMacro::kMoveRow);
  page()->OnMoveOk();
  const std::int32_t second = NewMacro(QStringLiteral("Second"));
  // Row 0 is First, made before Second. The posted selection notice, carrying the list's id and
  // the row, makes the page switch macros.
  page()->macroList()->setCurrentRow(0);
  PostMessage(page(), CListBoxEx::kMsgListSelChange, skin::macropage::kMacroListId, 0);
  QCoreApplication::processEvents();
  page()->ToggleRecording();
  Key('K');
  Key('K', kUp);
  // Switching to Second while recording ends the recording and stores it in First, replacing its
  // movement. Second stays unstored because it never had events.
  page()->macroList()->setCurrentRow(1);
  PostMessage(page(), CListBoxEx::kMsgListSelChange, skin::macropage::kMacroListId, 1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(page()->recording());
  EXPECT_EQ(StoredEvents(first), (std::vector<std::uint32_t>{Down('K'), Pause(0), Up('K')}));
  EXPECT_EQ(Stored(second), nullptr);
}

TEST_F(MacroPageTest, WithoutKeyboardHooksThePageRecordsItsOwnKeys) {
  // With no hook capturing keys, the page's own key events are what the recording sees.
  ASSERT_FALSE(app_->hooks().capturesKeys());
  const std::int32_t id = NewMacro(QStringLiteral("Typed"));
  QTest::mouseClick(page()->noPauseBox(), Qt::LeftButton);
  page()->ToggleRecording();
  QTest::keyClick(page(), Qt::Key_Return);  // recorded, not swallowed
  QTest::keyClick(page(), Qt::Key_S);
  // A mouse-button picture enters the macro as a key.
  QTest::mouseClick(page()->childAt(ToQRect(skin::macropage::kMouseButtons[0]).center()), Qt::LeftButton);
  QCoreApplication::processEvents();
  page()->ToggleRecording();
  // Return enters as 0x0D and the first mouse-button picture as code 1. Each is a press and a
  // release with no pauses, because the no-pause box is ticked.
  EXPECT_EQ(StoredEvents(id), (std::vector<std::uint32_t>{Down(0x0D), Up(0x0D), Down('S'), Up('S'), Down(1), Up(1)}));
}

TEST_F(MacroPageTest, TheGroupMenusChoiceShowsThatGroupAndHintsFollowThePointer) {
  PostMessage(page(), msg::kMenuChosen, 0, 0x00010005);  // item 5 in the low 16 bits
  QCoreApplication::processEvents();
  EXPECT_EQ(page()->currentGroup(), 5);
  EXPECT_EQ(page()->groupButton()->GetText().toStdString(), MacroGroupButtonText(5));
  const std::int32_t id = NewMacro(QStringLiteral("Five"));
  // A macro made while group 5 is shown carries 5 in its id's top byte.
  EXPECT_EQ(id >> 24, 5);

  namespace macropage = skin::macropage;
  struct Case {
    skin::Rect rect;
    std::vector<int> hints;
  } cases[] = {{macropage::kNewMacro, {40}},
               {macropage::kRecord, {47}},
               {macropage::kNoPause, {49}},
               {macropage::kMouseButtons[2], {53}},
               {macropage::kCaptions[2], {91}}};
  // Each control's centre yields its own hint list, and the rect's left edge labels a failing
  // case.
  for (const Case& c : cases) EXPECT_EQ(page()->HintsAt(ToQRect(c.rect).center()), c.hints) << c.rect.left;
  // Hidden panel controls give no hint.
  EXPECT_TRUE(page()->HintsAt(ToQRect(macropage::kPauseEdit).center()).empty());
}

}  // namespace
}  // namespace orbeko
