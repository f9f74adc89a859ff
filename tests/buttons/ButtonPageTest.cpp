// The button settings page and the assignment dialog on the offscreen platform, inside the main
// window with the emulated mouse: what the controls store in the profile, the dialog's pages and the
// rules applied when it is confirmed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCursor>
#include <QDialog>
#include <QTest>
#include <QToolTip>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "buttons/AssignmentRules.h"
#include "buttons/CDlgMainSet.h"
#include "buttons/CMouseDlg.h"
#include "buttons/CSettingDlg.h"
#include "buttons/CSetting_AdvanceDlg.h"
#include "buttons/CSetting_BaseDlg.h"
#include "buttons/CSetting_MacroDlg.h"
#include "buttons/CSetting_SingleComboDlg.h"
#include "config/MacroLibrary.h"
#include "config/ProfileState.h"
#include "config/UiText.h"
#include "controls/CBitmapEdit.h"
#include "controls/CDlgInfo.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/CIrrButton.h"
#include "controls/CListBoxEx.h"
#include "controls/CPngHSliderBar.h"
#include "controls/WindowMessages.h"
#include "platform/PostMessage.h"
#include "platform/TextUtil.h"
#include "session/InputHooks.h"
#include "support/MainWindowFixture.h"

namespace orbeko {
namespace {

namespace mainset = skin::mainset;
namespace setting = skin::setting;

class ButtonPageTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    test::MainWindowFixture::SetUp();
    // English, as the user would choose it from the language menu.
    PostMessage(dialog_.get(), msg::kSetLanguage, 0, kEnglish);
    QCoreApplication::processEvents();
    ASSERT_EQ(chineseUi.load(), 0);
  }
  static constexpr int kEnglish = 2;
  CDlgMainSet* page() const { return dialog_->mainSetPage(); }
  ProfileConfig& profile() const { return dialog_->profiles().current(); }
  std::unique_ptr<CSettingDlg> OpenDialog(int index) {
    auto d = std::make_unique<CSettingDlg>(index, QStringLiteral("Click"), dialog_->macros(), &app_->hooks(), page());
    return d;
  }
  // Clicks the middle of a control rectangle of `widget`, as the user would.
  static void ClickAt(QWidget* widget, const skin::Rect& r) {
    QWidget* child = widget->childAt(ToQRect(r).center());
    ASSERT_NE(child, nullptr);
    QTest::mouseClick(child, Qt::LeftButton, {}, child->mapFrom(widget, ToQRect(r).center()));
  }
  void PutMacro(int slot, std::int32_t id, const char* name) {
    MacroRecord& m = dialog_->macros().slot(slot);
    std::memset(&m, 0, sizeof m);
    m.size = kMacroMinSize;
    m.magic = kMacroMagic;
    m.id = id;
    m.SetName(name);
  }
};

// ---- the assignment dialog ---------------------------------------------------------------------------

TEST_F(ButtonPageTest, DialogOpensOnTheCombinationTabWithKeyCaptureOn) {
  auto d = OpenDialog(2);
  EXPECT_EQ(d->shownPage(), CSettingDlg::kComboPage);
  EXPECT_TRUE(d->tab(1)->GetCheck());
  EXPECT_TRUE(d->keyCaptureOn());
  EXPECT_EQ(app_->hooks().target(), d->comboPage()->sink());
  EXPECT_EQ(d->size(), ToQSize(setting::kSize));
  // Another page switches capture off and the keys go back to the main window.
  ClickAt(d.get(), setting::kTabs[2]);
  EXPECT_EQ(d->shownPage(), CSettingDlg::kBasicPage);
  EXPECT_FALSE(d->keyCaptureOn());
  EXPECT_NE(app_->hooks().target(), d->comboPage()->sink());
}

TEST_F(ButtonPageTest, DisableBoxHidesEveryPageAndOkDisablesTheButton) {
  auto d = OpenDialog(3);
  d->comboPage()->OnCapturedKey('A', 0);
  ClickAt(d.get(), setting::kDisableBox);
  EXPECT_EQ(d->shownPage(), 0);
  for (int n = 1; n <= 4; ++n) EXPECT_FALSE(d->tab(n)->GetCheck());
  ClickAt(d.get(), setting::kTabs[2]);  // tabs stay dead while the box is checked
  EXPECT_EQ(d->shownPage(), 0);
  ClickAt(d.get(), setting::kDisableBox);
  EXPECT_EQ(d->shownPage(), CSettingDlg::kComboPage);
  ClickAt(d.get(), setting::kDisableBox);
  ClickAt(d.get(), setting::kOk);
  EXPECT_EQ(d->QDialog::result(), QDialog::Accepted);
  EXPECT_EQ(d->assignment().value, 7);
  EXPECT_EQ(d->assignment().kind, AssignmentResult::kDisabled);
}

TEST_F(ButtonPageTest, DefaultButtonGivesTheFactoryFunction) {
  auto d = OpenDialog(5);
  ClickAt(d.get(), setting::kDefault);
  EXPECT_EQ(d->QDialog::result(), QDialog::Accepted);
  EXPECT_EQ(d->assignment().value, 11);
  EXPECT_EQ(d->assignment().kind, AssignmentResult::kPlain);
  EXPECT_FALSE(d->keyCaptureOn());
}

TEST_F(ButtonPageTest, NothingChosenClosesAsACancel) {
  struct Case {
    const char* name;
    int index;
    int tab;
  } cases[] = {{"basic page, no entry", 1, 3},
               {"macro page, no macro", 1, 2},
               {"combination, no key", 1, 1},
               {"advanced page on the DPI button", 7, 4}};
  for (const Case& c : cases) {
    auto d = OpenDialog(c.index);
    ClickAt(d.get(), setting::kTabs[static_cast<std::size_t>(c.tab - 1)]);
    if (c.index == 7) {
      EXPECT_TRUE(d->tab(4)->GetCheck()) << c.name;
      EXPECT_EQ(d->shownPage(), 0) << c.name;
    }
    ClickAt(d.get(), setting::kOk);
    EXPECT_EQ(d->QDialog::result(), QDialog::Rejected) << c.name;
    EXPECT_EQ(d->assignment().value, 0) << c.name;
  }
}

TEST_F(ButtonPageTest, BasicPageListsTheCatalogueInTheInterfaceLanguage) {
  auto d = OpenDialog(2);
  ClickAt(d.get(), setting::kTabs[2]);
  CListBoxEx* list = d->basicPage()->list();
  ASSERT_EQ(list->count(), 24);
  EXPECT_EQ(list->lineText(1), QStringLiteral("Lock PC"));
  EXPECT_EQ(list->currentRow(), -1);
  list->setCurrentRow(1);
  ClickAt(d.get(), setting::kOk);
  EXPECT_EQ(d->QDialog::result(), QDialog::Accepted);
  EXPECT_EQ(d->assignment().value, 82);
  EXPECT_EQ(d->assignment().kind, AssignmentResult::kPlain);
}

TEST_F(ButtonPageTest, CombinationCodesFromCapturedKeys) {
  struct Key {
    std::uint32_t vk, flags;
  };
  constexpr std::uint32_t kUp = 0x80;
  struct Case {
    const char* name;
    std::vector<Key> keys;
    int value;
  } cases[] = {
      {"Ctrl then A", {{0xA2, 0}, {'A', 0}, {'A', kUp}, {0xA2, kUp}}, 0x00040100},
      {"A alone", {{'A', 0}}, 0x00040000},
      {"Ctrl alone", {{0xA2, 0}, {0xA2, kUp}}, 0x00E00000},
      {"Ctrl twice", {{0xA2, 0}, {0xA2, kUp}, {0xA2, 0}, {0xA2, kUp}}, 0},
      {"Ctrl and Alt, no key", {{0x11, 0}, {0xA4, 0x20}}, 0},
      {"Shift + Win + F5", {{0xA0, 0}, {0x5B, 0x01}, {0x74, 0}}, (0x3E << 16) | (0x0A << 8)},
      {"a key outside the table", {{0xFF, 0}}, 0},
  };
  for (const Case& c : cases) {
    auto d = OpenDialog(2);
    // The way the hooks deliver them: posted to the page.
    for (const Key& k : c.keys) d->comboPage()->sink()->Post(kMsgRecordedInput, k.vk, k.flags);
    QCoreApplication::processEvents();
    ClickAt(d.get(), setting::kOk);
    EXPECT_EQ(d->assignment().value, c.value) << c.name;
    EXPECT_EQ(d->QDialog::result(), c.value ? QDialog::Accepted : QDialog::Rejected) << c.name;
  }
  // Ctrl then A shows as the page's button text.
  EXPECT_EQ(ComboText(0x00040100), "Ctrl + A");
}

TEST_F(ButtonPageTest, WithoutKeyboardHooksTheDialogRecordsItsOwnKeys) {
  ASSERT_FALSE(app_->hooks().capturesKeys());
  auto d = OpenDialog(2);
  d->show();
  QTest::keyPress(d.get(), Qt::Key_Control);
  QTest::keyClick(d.get(), Qt::Key_Escape);  // a key like any other while recording: the dialog stays
  QTest::keyClick(d.get(), Qt::Key_B);
  EXPECT_TRUE(d->isVisible());
  EXPECT_TRUE(d->comboPage()->IsBoxChecked(0));
  EXPECT_EQ(d->comboPage()->recordedKey(), 'B');
  ClickAt(d.get(), setting::kOk);
  EXPECT_EQ(d->assignment().value, (0x05 << 16) | (1 << 8));
}

TEST_F(ButtonPageTest, AdvancedRowsGiveTheirTagAndPath) {
  auto d = OpenDialog(4);
  CSetting_AdvanceDlg* adv = d->advancedPage();
  std::optional<QString> answer = QStringLiteral("/home/user/My Games");
  adv->SetChooser([&](int, QWidget*) { return answer; });
  ClickAt(d.get(), setting::kTabs[3]);
  ASSERT_EQ(d->shownPage(), CSettingDlg::kAdvancedPage);

  // Browse on the file row, then cancel: the row is checked, its path stays empty, OK cancels.
  answer = std::nullopt;
  QTest::mouseClick(adv->browseButton(2), Qt::LeftButton);
  EXPECT_TRUE(adv->IsRowChecked(2));
  EXPECT_TRUE(adv->PathOf(2).isEmpty());
  AssignmentResult r;
  adv->FillFromAdvanced(r);
  EXPECT_EQ(r.value, 0);

  answer = QStringLiteral("/home/user/My Games");
  QTest::mouseClick(adv->browseButton(3), Qt::LeftButton);
  EXPECT_FALSE(adv->IsRowChecked(2));
  ClickAt(d.get(), setting::kOk);
  EXPECT_EQ(d->QDialog::result(), QDialog::Accepted);
  EXPECT_EQ(d->assignment().value, 0xF40006);
  EXPECT_EQ(d->assignment().kind, AssignmentResult::kAdvanced);
  EXPECT_EQ(d->assignment().actionIndex, AssignmentResult::kFolder);
  EXPECT_EQ(d->assignment().path, "/home/user/My Games");
  EXPECT_EQ(CSetting_AdvanceDlg::ActionTag(0, 0), 0xC00006);
}

TEST_F(ButtonPageTest, MacroPageListsTheMacrosOfTheChosenGame) {
  PutMacro(0, 0x16000001, "Custom one");
  PutMacro(1, 0x05000002, "Game five");
  PutMacro(2, 0x16000003, "Custom two");
  auto d = OpenDialog(2);
  ClickAt(d.get(), setting::kTabs[1]);
  CSetting_MacroDlg* page = d->macroPage();
  ASSERT_EQ(page->gameList()->count(), 22);
  EXPECT_EQ(page->macroList()->count(), 0);

  PostMessage(page, CListBoxEx::kMsgListSelChange, skin::macrochoice::kGameListId, 3);  // group 4: none
  QCoreApplication::processEvents();
  EXPECT_EQ(page->macroList()->count(), 0);
  PostMessage(page, CListBoxEx::kMsgListSelChange, skin::macrochoice::kGameListId, 21);  // the last entry: group 22
  QCoreApplication::processEvents();
  ASSERT_EQ(page->macroList()->count(), 2);
  EXPECT_EQ(page->macroList()->lineText(1), QStringLiteral("Custom two"));
  page->macroList()->setCurrentRow(1);
  ClickAt(d.get(), setting::kOk);
  EXPECT_EQ(d->assignment().kind, AssignmentResult::kMacro);
  EXPECT_EQ(d->assignment().value, 0x16000003);
}

// ---- the page ----------------------------------------------------------------------------------------

TEST_F(ButtonPageTest, ControlsSitAtTheirRectanglesAndStoreIntoTheProfile) {
  CDlgMainSet* p = page();
  EXPECT_EQ(p->dpiButton(3)->geometry(), ToQRect(mainset::kDpiButtons[3]));
  EXPECT_EQ(p->linesBox()->geometry(), ToQRect(mainset::kLinesBox.english));

  // Factory: 750, 1000, 1500, 2000, 3000 enabled, so a sixth does nothing.
  ClickAt(p, mainset::kDpiButtons[0]);
  EXPECT_EQ(profile().dpiLevels[0], 750);
  ClickAt(p, mainset::kDpiButtons[2]);
  ClickAt(p, mainset::kDpiButtons[0]);
  EXPECT_EQ(std::vector<int>(profile().dpiLevels, profile().dpiLevels + 8),
            (std::vector<int>{500, 750, 1500, 2000, 3000, 0, 0, 0}));

  ClickAt(p, mainset::kRates[1]);
  EXPECT_EQ(profile().reportRate, 2);
  EXPECT_FALSE(p->rateButton(2)->GetCheck());
  const int precision = profile().enhancePointerPrecision;
  ClickAt(p, mainset::kPrecision);
  EXPECT_EQ(profile().enhancePointerPrecision, 1 - precision);
  PostMessage(p, CPngHSliderBar::kChangedMessage, 17, mainset::kSpeedSliderId);
  PostMessage(p, CPngHSliderBar::kChangedMessage, 4, mainset::kHeightSliderId);
  QCoreApplication::processEvents();
  EXPECT_EQ(profile().pointerSpeed, 17);
  EXPECT_EQ(profile().sensorHeight, 4);
}

TEST_F(ButtonPageTest, WheelChoicesAndTheLinesBox) {
  CDlgMainSet* p = page();
  profile().wheelScrollLines = 5;
  p->RefreshFromProfile();
  EXPECT_TRUE(p->linesChoice()->GetCheck());
  EXPECT_EQ(p->linesBox()->text(), QStringLiteral("5"));

  ClickAt(p, mainset::kScreenChoice.english);
  EXPECT_EQ(profile().wheelScrollLines, -1);
  EXPECT_FALSE(p->linesBox()->isEnabled());
  EXPECT_FALSE(p->linesUp()->isEnabled());
  ClickAt(p, mainset::kLinesChoice.english);
  EXPECT_EQ(profile().wheelScrollLines, 5);  // the last line count comes back
  EXPECT_TRUE(p->linesDown()->isEnabled());

  p->linesBox()->setText(QStringLiteral("007"));
  p->NormalizeScrollLines();
  EXPECT_EQ(p->linesBox()->text(), QStringLiteral("7"));
  EXPECT_EQ(profile().wheelScrollLines, 7);
  p->linesBox()->setText(QStringLiteral("30"));
  p->NormalizeScrollLines();
  ClickAt(p, mainset::kLinesUp.english);
  EXPECT_EQ(profile().wheelScrollLines, 30);
  p->linesBox()->setText(QString());
  p->NormalizeScrollLines();
  ClickAt(p, mainset::kLinesDown.english);
  EXPECT_EQ(p->linesBox()->text(), QStringLiteral("1"));

  // A stored screen choice greys out the box and shows 1.
  profile().wheelScrollLines = -1;
  p->RefreshFromProfile();
  EXPECT_TRUE(p->screenChoice()->GetCheck());
  EXPECT_EQ(p->linesBox()->text(), QStringLiteral("1"));
  EXPECT_FALSE(p->linesBox()->isEnabled());
}

TEST_F(ButtonPageTest, ConfirmedAssignmentsAreStoredAndRefusedOnesChangeNothing) {
  CDlgMainSet* p = page();
  auto choose = [&](int basicEntry) {
    p->SetDialogRunner([basicEntry](CSettingDlg& d) {
      d.SelectPage(CSettingDlg::kBasicPage);
      d.basicPage()->list()->setCurrentRow(basicEntry);
      d.OnOk();
      return d.QDialog::result();
    });
  };
  // Lock PC (entry 1) on the right button.
  choose(1);
  p->OpenAssignment(2);
  EXPECT_EQ(profile().buttons[2].functionCode, 82);
  EXPECT_EQ(DisplayNameOf(profile().buttons[2]), "Lock PC");
  EXPECT_TRUE(p->tab(2)->IsSelected());
  EXPECT_EQ(p->openButton(), -1);

  // The only Left-click button may not lose it: the record and its macro entry stay.
  dialog_->profiles().buttonMacroTable()[0] = 0x16000001;
  const ButtonAssignment before = profile().buttons[0];
  const std::size_t told = notifier_->messages.size();
  choose(1);
  p->OpenAssignment(0);
  EXPECT_EQ(std::memcmp(&before, &profile().buttons[0], sizeof before), 0);
  EXPECT_EQ(dialog_->profiles().buttonMacroTable()[0], 0x16000001);
  EXPECT_FALSE(p->tab(0)->IsSelected());
  ASSERT_EQ(notifier_->texts().size(), told + 1);
  EXPECT_EQ(notifier_->texts().back(), "At least one button must be configured as 'Left click'!");

  // SNIPE (entry 22) on wheel down is refused with its message.
  choose(22);
  p->OpenAssignment(6);
  EXPECT_EQ(profile().buttons[6].functionCode, 22);
  EXPECT_EQ(notifier_->texts().back(), "This key can not use the sniper function!");
}

TEST_F(ButtonPageTest, HintsOfTheControlsUnderThePointer) {
  CDlgMainSet* p = page();
  struct Case {
    QPoint point;
    std::vector<int> hints;
  } cases[] = {
      {ToQRect(mainset::kDpiButtons[4]).center(), {CDlgMainSet::kHintDpi}},
      {ToQRect(mainset::kPrecision).center(), {CDlgMainSet::kHintPrecision}},
      {ToQRect(mainset::kCaptions[4]).center(), {CDlgMainSet::kHintWheelCaption}},
      {QPoint(60, 425), {CDlgMainSet::kHintButtons}},
      {QPoint(5, 5), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(p->HintsAt(c.point), c.hints) << c.point.x() << "," << c.point.y();
}

TEST_F(ButtonPageTest, MousePictureFollowsThePointerOverTheTabsOfTheActiveWindow) {
  CDlgMainSet* p = page();
  const QPoint overRight = p->tab(2)->mapToGlobal(p->tab(2)->rect().center());
  CGDIBitmapBtn* right = dialog_->mousePage()->buttons()[2];
  p->UpdateMouseHighlight(overRight, false);
  EXPECT_FALSE(right->GetCheck());  // only while the main window is in front
  p->UpdateMouseHighlight(overRight, true);
  EXPECT_TRUE(right->GetCheck());
  EXPECT_FALSE(dialog_->mousePage()->buttons()[1]->GetCheck());
  // The slanted ends of a tab do not count.
  p->UpdateMouseHighlight(p->tab(2)->mapToGlobal(QPoint(3, 17)), true);
  EXPECT_FALSE(right->GetCheck());
}

// The page's timers run only when there is something new to look at: the lines check after an edit of
// the lines box while the lines choice is on, the mouse picture after the pointer moved while the page is
// shown in the active window.
TEST_F(ButtonPageTest, IdleTimersRunOnlyWhileTheyCanAct) {
  CDlgMainSet* p = page();
  p->screenChoice()->click();
  EXPECT_FALSE(p->linesCheckRunning());
  p->linesBox()->setText(QStringLiteral("12"));  // off: not checked
  EXPECT_FALSE(p->linesCheckRunning());
  p->linesChoice()->click();
  EXPECT_TRUE(p->linesCheckRunning());  // once, for what the box holds
  p->linesCheckTimer().FireDue();
  EXPECT_FALSE(p->linesCheckRunning());

  ASSERT_TRUE(p->isVisible());
  QEvent activate(QEvent::WindowActivate), deactivate(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(dialog_.get(), &activate);
  EXPECT_TRUE(p->highlightRunning());  // one look at where the pointer is now
  p->highlightTimer().FireDue();
  EXPECT_FALSE(p->highlightRunning());
  CGDIBitmapBtn* right = dialog_->mousePage()->buttons()[2];
  p->UpdateMouseHighlight(p->tab(2)->mapToGlobal(p->tab(2)->rect().center()), true);
  ASSERT_TRUE(right->GetCheck());
  // Another program's window comes to the front: the highlight goes and motion wakes nothing.
  QCoreApplication::sendEvent(dialog_.get(), &deactivate);
  EXPECT_FALSE(p->highlightRunning());
  EXPECT_FALSE(right->GetCheck());
  p->OnPointerMotion();
  EXPECT_FALSE(p->highlightRunning());
  // Behind another page it rests too, even in the active window.
  dialog_->SwitchPage(2);
  QCoreApplication::sendEvent(dialog_.get(), &activate);
  p->OnPointerMotion();
  EXPECT_FALSE(p->highlightRunning());
  dialog_->SwitchPage(1);
  p->highlightTimer().Stop();
  p->OnPointerMotion();
  EXPECT_EQ(p->highlightRunning(), dialog_->isActiveWindow());
}

// Checked on the tick after an edit, the lines box ends as the check every four seconds left it: the
// text put in range and the caret at its end; the check's own changes are no edit to check again.
TEST_F(ButtonPageTest, TheLinesCheckRunsOnTheTickAfterAnEdit) {
  CDlgMainSet* p = page();
  p->linesChoice()->click();
  p->linesCheckTimer().FireDue();
  ASSERT_FALSE(p->linesCheckRunning());
  struct Case {
    const char* typed;
    int caret;
    const char* checked;
  };
  for (const Case& c : {Case{"045", 3, "30"}, Case{"30", 0, "30"}, Case{"0", 1, "1"}}) {
    p->linesBox()->setText(QString::fromLatin1(c.typed));
    p->linesBox()->setCursorPosition(c.caret);
    ASSERT_TRUE(p->linesCheckRunning()) << c.typed;
    p->linesCheckTimer().FireDue();
    EXPECT_EQ(p->linesBox()->text(), QString::fromLatin1(c.checked));
    EXPECT_EQ(p->linesBox()->cursorPosition(), p->linesBox()->text().size()) << c.typed;
    EXPECT_EQ(profile().wheelScrollLines, QString::fromLatin1(c.checked).toInt());
    EXPECT_FALSE(p->linesCheckRunning()) << c.typed;
  }
  // A profile's count shown as the check would leave it wakes nothing; one out of range is checked.
  profile().wheelScrollLines = 7;
  p->RefreshFromProfile();
  EXPECT_FALSE(p->linesCheckRunning());
  profile().wheelScrollLines = 50;
  p->RefreshFromProfile();
  ASSERT_TRUE(p->linesCheckRunning());
  p->linesCheckTimer().FireDue();
  EXPECT_EQ(p->linesBox()->text(), QStringLiteral("30"));
  EXPECT_EQ(profile().wheelScrollLines, 30);
}

// A scripted pointer path lights the mouse picture in the same sequence as looking at the pointer every
// 200 ms from the activation did, missing what it missed, and nothing runs while the pointer lies still.
TEST_F(ButtonPageTest, MotionDrivenHighlightFollowsThePathAsPollingDid) {
  CDlgMainSet* p = page();
  dialog_->activateWindow();
  if (!QTest::qWaitForWindowActive(dialog_.get())) GTEST_SKIP() << "the platform activates no window";
  using Clock = GridTimer::Clock;
  const Clock::time_point start = Clock::now();
  Clock::time_point now = start;
  const auto at = [&](int ms) { return start + std::chrono::milliseconds(ms); };
  p->highlightTimer().SetClock([&] { return now; });
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(dialog_.get(), &activate);  // the ticks count from the activation

  constexpr int kOutside = -1, kSlantedEnd5 = -2;
  const auto pointAt = [&](int where) {
    if (where == kOutside) return p->mapToGlobal(QPoint(2, 2));
    if (where == kSlantedEnd5) return p->tab(5)->mapToGlobal(QPoint(3, 17));
    return p->tab(where)->mapToGlobal(p->tab(where)->rect().center());
  };
  const auto lit = [&] {
    int which = kOutside;
    const auto& buttons = dialog_->mousePage()->buttons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      if (buttons[i]->GetCheck()) which = static_cast<int>(i);
    }
    return which;
  };
  // Where the pointer goes: tab 1 is crossed between two ticks.
  const std::pair<int, int> path[] = {{50, 0}, {250, 1}, {330, 3}, {410, kOutside}, {1010, kSlantedEnd5}, {1250, 4}};
  // What looking every 200 ms showed for it.
  const std::map<int, int> polled = {{200, 0},         {400, 3},         {600, kOutside}, {800, kOutside},
                                     {1000, kOutside}, {1200, kOutside}, {1400, 4}};

  std::vector<int> seen{lit()};
  const auto note = [&] {
    if (lit() != seen.back()) seen.push_back(lit());
  };
  std::map<int, int> shown;
  const auto runTo = [&](int ms) {
    while (p->highlightRunning() && p->highlightTimer().due() <= at(ms)) {
      now = p->highlightTimer().due();
      p->highlightTimer().FireDue();
      note();
    }
    now = at(ms);
    for (const auto& [tick, expected] : polled) {
      if (tick <= ms && !shown.count(tick)) shown[tick] = lit();
    }
  };
  for (const auto& [ms, where] : path) {
    runTo(ms);
    if (ms == 1010) {
      EXPECT_FALSE(p->highlightRunning()) << "looking while the pointer lay still";
    }
    QCursor::setPos(pointAt(where));
    p->OnPointerMotion();
    note();
  }
  runTo(2000);
  EXPECT_FALSE(p->highlightRunning());
  EXPECT_EQ(shown, polled);
  std::vector<int> expected{kOutside};
  for (const auto& [tick, which] : polled) {
    if (which != expected.back()) expected.push_back(which);
  }
  EXPECT_EQ(seen, expected);
}

TEST_F(ButtonPageTest, ALanguageSwitchTakesTheOtherFaceAndPlacesTheWheelControlsForIt) {
  constexpr int kChinese = 1;
  PostMessage(dialog_.get(), msg::kSetLanguage, 0, kChinese);
  QCoreApplication::processEvents();
  EXPECT_EQ(page()->linesBox()->geometry(), ToQRect(mainset::kLinesBox.chinese));
  EXPECT_EQ(page()->screenChoice()->geometry(), ToQRect(mainset::kScreenChoice.chinese));
  PostMessage(dialog_.get(), msg::kSetLanguage, 0, kEnglish);
  QCoreApplication::processEvents();
  EXPECT_EQ(page()->linesBox()->geometry(), ToQRect(mainset::kLinesBox.english));
}

}  // namespace
}  // namespace orbeko

namespace orbeko {
namespace {

// A long translation is never lost: what is cut to fit shows whole in its tooltip, what fits has none.
TEST_F(ButtonPageTest, TextsCutToFitAreWholeInTheirTooltips) {
  PostMessage(dialog_.get(), msg::kSetLanguage, 0, 10);  // Russian
  QCoreApplication::processEvents();
  auto d = OpenDialog(2);
  d->show();
  d->SelectPage(CSettingDlg::kAdvancedPage);
  d->grab();
  d->advancedPage()->grab();
  const auto tipAt = [](QWidget* widget, const QPoint& pos) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QCoreApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
  };
  EXPECT_EQ(tipAt(d.get(), ToQRect(setting::kDisableLabel).center()), UiTextOf("str_disable"));
  EXPECT_EQ(tipAt(d->advancedPage(), ToQRect(skin::advancedpage::kRows[1].label).center()),
            UiTextOf("str_advanced_exe"));

  PostMessage(dialog_.get(), msg::kSetLanguage, 0, kEnglish);
  QCoreApplication::processEvents();
  auto english = OpenDialog(2);
  english->show();
  english->grab();
  EXPECT_EQ(tipAt(english.get(), ToQRect(setting::kDisableLabel).center()), "");

  // A skinned button without a tooltip of its own shows its caption when the caption is cut.
  CGDIBitmapBtn button(english.get());
  button.setGeometry(0, 0, 60, 24);
  button.SetText(QStringLiteral("Combinaison de touches"));
  button.grab();
  EXPECT_EQ(button.toolTip(), QStringLiteral("Combinaison de touches"));
  button.SetText(QStringLiteral("OK"));
  button.grab();
  EXPECT_TRUE(button.toolTip().isEmpty());
}

// A long tab name takes two smaller lines rather than being cut, in every language.
TEST_F(ButtonPageTest, TheDialogsTabNamesAreWholeInEveryLanguage) {
  for (int language = 1; language <= 12; ++language) {
    PostMessage(dialog_.get(), msg::kSetLanguage, 0, language);
    QCoreApplication::processEvents();
    auto d = OpenDialog(2);
    for (int n = 1; n <= setting::kTabCount; ++n) {
      EXPECT_FALSE(d->tab(n)->GetText().isEmpty());
      EXPECT_FALSE(d->tab(n)->IsCaptionCut())
          << "language " << language << ", tab " << n << ": " << d->tab(n)->GetText().toStdString();
    }
  }
}

// The section captions are the language file's words, drawn by the page over either face: the wheel
// caption says what str_windows_scroll says, and no caption is cut in any language.
TEST_F(ButtonPageTest, SectionCaptionsAreTheLanguageFilesWords) {
  const QRect wheel = ToQRect(mainset::kCaptions[4]);
  const std::initializer_list<std::pair<int, const char*>> faces{{kEnglish, "Windows wheel scrolling"},
                                                                 {1, "Windows滚轮滚动"}};
  for (const auto& [language, otherWords] : faces) {
    PostMessage(dialog_.get(), msg::kSetLanguage, 0, language);
    QCoreApplication::processEvents();
    const std::string words = UiTextOf("str_windows_scroll");
    ASSERT_FALSE(words.empty());
    const QImage drawn = page()->grab(wheel).toImage();
    UiText::Instance().Set("str_windows_scroll", otherWords);
    EXPECT_NE(page()->grab(wheel).toImage(), drawn) << language;
    UiText::Instance().Set("str_windows_scroll", words);
    EXPECT_EQ(page()->grab(wheel).toImage(), drawn) << language;
  }
  for (int language = 1; language <= 12; ++language) {
    PostMessage(dialog_.get(), msg::kSetLanguage, 0, language);
    QCoreApplication::processEvents();
    page()->grab();
    for (const char* key :
         {"str_dpi_setting", "str_mouseSpeed", "str_sensor", "str_usbrate", "str_windows_scroll", "str_mouse_key"}) {
      EXPECT_FALSE(page()->captionTips().IsCut(QString::fromStdString(UiTextOf(key)))) << language << " " << key;
    }
  }
}

}  // namespace
}  // namespace orbeko
