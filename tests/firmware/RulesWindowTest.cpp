// The program profiles window on the offscreen platform: adding from the open programs and from a file,
// removing, the profiles, the switch, OK and Cancel, a failed save; and its button on the support page.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <filesystem>

#include "config/ProfileState.h"
#include "config/UiText.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/CMenuEx.h"
#include "platform/Shell.h"
#include "support/CDlgRules.h"
#include "support/CDlgSupport.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

// Sends one synthetic mouse event straight to the widget, so it is handled before the call
// returns. A move carries no button. A press names the left button both as its cause and as held.
// A release names the left button as its cause with nothing held any more.
void Send(QWidget* w, QEvent::Type type, QPoint pos) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

// Chooses the item of an open popup menu as a user does: onto it, press, release.
void Choose(CMenuEx* menu, const QString& text) {
  // ASSERT_NE in a void helper only returns from it, so a null menu fails the test before the loop
  // touches it.
  ASSERT_NE(menu, nullptr);
  // Separators are skipped and the first item whose text matches exactly is chosen. The move comes
  // first, so the item is under the pointer when it is pressed, all at the centre of the item's
  // rectangle.
  for (const CMenuEx::Item& item : menu->items()) {
    if (item.separator || item.text != text) continue;
    const QPoint p = item.rect.center();
    Send(menu, QEvent::MouseMove, p);
    Send(menu, QEvent::MouseButtonPress, p);
    Send(menu, QEvent::MouseButtonRelease, p);
    return;
  }
  // Reached only when no item matched, so the failure names the text it looked for.
  FAIL() << "no item " << text.toStdString();
}

QStringList ItemTexts(const CMenuEx* menu) {
  QStringList texts;
  // Separators are written as "--" so an expected list shows where the separator falls among the
  // items.
  for (const CMenuEx::Item& item : menu->items()) texts << (item.separator ? QStringLiteral("--") : item.text);
  return texts;
}

std::vector<ProgramRule> Rules(std::initializer_list<ProgramRule> rules) {
  // Gives a braced list of rules a vector type, so it can be compared with rules() inside
  // EXPECT_EQ, where a bare braced list cannot stand as an argument.
  return rules;
}

class RulesWindowTest : public ::testing::Test {
 protected:
  RulesWindowTest() {
    // Every test starts from English texts and five profile names, shown as "Profile 1" to
    // "Profile 5". The saved rules put two programs on slots 1 and 3, with slot 0 for all other
    // programs.
    chineseUi = 0;
    UiText::Instance().Clear();
    for (int i = 1; i <= 5; ++i)
      UiText::Instance().Set("str_profile" + std::to_string(i), "Profile " + std::to_string(i));
    start_.Set("/usr/bin/foot", 1);
    start_.Set("org.gnome.Nautilus", 3);
    start_.SetDefaultSlot(0);
  }
  ~RulesWindowTest() override {
    // The window goes first, then any deferred deletions still queued, such as a closed popup, are
    // run, so nothing of one test outlives it.
    window_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  CDlgRules& Open(std::string focusUnavailable = {}) {
    // The open programs are read through the lambda whenever the window asks, so open_ set before
    // Open is what the add menu lists. The save callback records every ProgramRules it is given
    // and answers saveResult_, which a test may change between saves. A second Open destroys the
    // previous window.
    window_ = std::make_unique<CDlgRules>(CDlgRules::Context{notifier_, start_, [this] { return open_; },
                                                             [this](const ProgramRules& rules) {
                                                               saved_.push_back(rules);
                                                               return saveResult_;
                                                             },
                                                             std::move(focusUnavailable)},
                                          nullptr);
    window_->show();
    return *window_;
  }
  // Drops the popup a choice closed.
  static void Settle() {
    // processEvents runs queued handling such as a chosen item's action but does not deliver
    // deferred deletions, hence the second call; after it a QPointer to the closed popup reads
    // null.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  test::RecordingNotifier notifier_;
  ProgramRules start_;
  std::vector<FocusedProgram> open_;
  std::vector<ProgramRules> saved_;
  // Left at Status(), which the window takes as a successful save; a test sets a Failure to reach
  // the error path.
  Status saveResult_;
  std::unique_ptr<CDlgRules> window_;
};

TEST(RulesWindowNames, WhatAnOpenProgramIsShownAsAndStoredAs) {
  struct Case {
    FocusedProgram program;
    const char* shown;
    const char* stored;
  } cases[] = {
      {{"/usr/lib/firefox/firefox", "firefox", "firefox", "Navigator", 10}, "firefox", "/usr/lib/firefox/firefox"},
      {{"/usr/bin/xterm", "", "XTerm", "xterm", 11}, "XTerm", "/usr/bin/xterm"},
      {{"/opt/game/Game.x86_64", "", "", "", 12}, "Game.x86_64", "/opt/game/Game.x86_64"},
      {{"", "org.gnome.Nautilus", "", "", 0}, "org.gnome.Nautilus", "org.gnome.Nautilus"},
      {{"", "", "steam", "steamwebhelper", 0}, "steam", "steam"},
  };
  // The stored name is the path when there is one, else the second field, else the third. The
  // shown name is the second field, else the third, else the path's file name, as the xterm and
  // Game rows show.
  for (const Case& c : cases) {
    EXPECT_EQ(CDlgRules::ShownName(c.program).toStdString(), c.shown);
    EXPECT_EQ(CDlgRules::StoredName(c.program), c.stored);
  }
}

TEST_F(RulesWindowTest, TheAddMenuOffersEachOpenProgramOnceWithoutTheOnesThatHaveARule) {
  // Only two of these seven entries reach the menu. Foot and Nautilus already have rules, matched
  // by path and by the second field. The Game entry appears once for its two windows. The empty
  // desktop entry has nothing to store, and the entry with this process's own id is left out.
  open_ = {
      {"/usr/bin/foot", "foot", "", "", 20},      // has a rule by its path
      {"", "org.gnome.Nautilus", "", "", 0},      // has a rule by its app id
      {"/opt/game/Game.x86_64", "", "", "", 21},  // two windows of one program
      {"/opt/game/Game.x86_64", "", "", "", 21},  //
      {"", "", "Steam", "steam", 0},              //
      {"", "", "", "", 0},                        // the desktop: nothing to store
      {"/usr/bin/self", "", "", "", static_cast<int>(QCoreApplication::applicationPid())},  // this program
  };
  CDlgRules& window = Open();
  QTest::mouseClick(window.addButton(), Qt::LeftButton);
  QPointer<CMenuEx> menu = window.openMenu();
  ASSERT_FALSE(menu.isNull());
  // Programs come in the order they are open, then a separator and the file entry.
  EXPECT_EQ(ItemTexts(menu), (QStringList{"Game.x86_64", "Steam", "--", QString::fromUtf8("Choose a program file…")}));
  // Under the add button.
  EXPECT_EQ(menu->pos(), window.addButton()->mapToGlobal(QPoint(0, window.addButton()->height())));

  // The row shows "Game.x86_64" while the rule stores the path, which the row also keeps as its
  // tooltip.
  Choose(menu, QStringLiteral("Game.x86_64"));
  Settle();
  EXPECT_TRUE(menu.isNull());
  EXPECT_EQ(window.openMenu(), nullptr);
  // Added with the profile of all other programs, and selected.
  EXPECT_EQ(window.rules().rules(),
            Rules({{"/usr/bin/foot", 1}, {"org.gnome.Nautilus", 3}, {"/opt/game/Game.x86_64", 0}}));
  ASSERT_EQ(window.list()->count(), 3);
  EXPECT_EQ(window.list()->currentRow(), 2);
  EXPECT_EQ(window.list()->item(2)->toolTip(), QStringLiteral("/opt/game/Game.x86_64"));

  // Now it has a rule, the menu offers it no more.
  window.OpenAddMenu();
  EXPECT_EQ(ItemTexts(window.openMenu()), (QStringList{"Steam", "--", QString::fromUtf8("Choose a program file…")}));
}

TEST_F(RulesWindowTest, AChosenFileIsStoredAsTheFileItRunsAndOnlyOnce) {
  test::TempDir dir;
  test::WriteFile(dir / "game-1.4", "#!/bin/sh\n");
  std::filesystem::create_symlink(dir / "game-1.4", dir / "game");
  // The chooser returns the link "game", and the rule stores the file it points to, "game-1.4".
  // The lambda captures chosen by reference, so clearing it later makes the next choice come back
  // empty, as a cancelled dialog would.
  QString chosen = QString::fromStdString(dir / "game");
  CDlgRules& window = Open();
  window.SetFileChooser([&](QWidget*) { return chosen; });

  window.OpenAddMenu();
  Choose(window.openMenu(), QString::fromUtf8("Choose a program file…"));
  Settle();  // the file dialog comes after the popup's own handling
  EXPECT_EQ(window.openMenu(), nullptr);
  ASSERT_EQ(window.rules().rules().size(), 3u);
  EXPECT_EQ(window.rules().rules()[2], (ProgramRule{dir / "game-1.4", 0}));

  // The same program again only selects its rule, keeping its profile; cancelling adds nothing.
  window.SetRuleSlot(2, 4);
  window.list()->setCurrentRow(0);
  window.ChooseProgramFile();
  EXPECT_EQ(window.rules().rules()[2], (ProgramRule{dir / "game-1.4", 4}));
  EXPECT_EQ(window.list()->currentRow(), 2);
  chosen.clear();
  window.ChooseProgramFile();
  EXPECT_EQ(window.rules().rules().size(), 3u);
}

TEST_F(RulesWindowTest, RemoveTakesTheSelectedRuleOnly) {
  CDlgRules& window = Open();
  // With no row selected, Remove leaves both rules.
  window.list()->clearSelection();
  QTest::mouseClick(window.removeButton(), Qt::LeftButton);
  EXPECT_EQ(window.rules().rules().size(), 2u);

  // Removing row 0 moves Nautilus up to row 0 as the current row, so the next Remove takes it
  // without a new selection.
  window.list()->setCurrentRow(0);
  QTest::mouseClick(window.removeButton(), Qt::LeftButton);
  EXPECT_EQ(window.rules().rules(), Rules({{"org.gnome.Nautilus", 3}}));
  // The next rule is selected, so Remove can go on.
  EXPECT_EQ(window.list()->currentRow(), 0);
  QTest::mouseClick(window.removeButton(), Qt::LeftButton);
  EXPECT_TRUE(window.rules().rules().empty());
  EXPECT_EQ(window.list()->count(), 0);
}

TEST_F(RulesWindowTest, ProfilesChangeThroughTheirMenus) {
  CDlgRules& window = Open();
  QListWidget* list = window.list();
  // A press on the second row's profile opens its menu under the cell.
  const QRect line = list->visualItemRect(list->item(1));
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(line.right() - 20, line.center().y()));
  QPointer<CMenuEx> menu = window.openMenu();
  ASSERT_FALSE(menu.isNull());
  EXPECT_EQ(ItemTexts(menu), (QStringList{"Profile 1", "Profile 2", "Profile 3", "Profile 4", "Profile 5"}));
  EXPECT_EQ(menu->pos().y(), list->viewport()->mapToGlobal(line.bottomLeft()).y() + 1);
  // Menu items count from slot 0, so "Profile 3" moves Nautilus from slot 3 to slot 2.
  Choose(menu, QStringLiteral("Profile 3"));
  Settle();
  EXPECT_TRUE(menu.isNull());
  EXPECT_EQ(window.rules().rules(), Rules({{"/usr/bin/foot", 1}, {"org.gnome.Nautilus", 2}}));

  // A press on the program's words only selects the row.
  QTest::mousePress(list->viewport(), Qt::LeftButton, {},
                    QPoint(line.left() + 20, list->visualItemRect(list->item(0)).center().y()));
  EXPECT_EQ(window.openMenu(), nullptr);
  EXPECT_EQ(list->currentRow(), 0);

  // "Profile 5" makes the default slot 4 and becomes the chooser's text, while each rule keeps its
  // own slot.
  QTest::mouseClick(window.defaultChooser(), Qt::LeftButton);
  Choose(window.openMenu(), QStringLiteral("Profile 5"));
  Settle();
  EXPECT_EQ(window.rules().defaultSlot(), 4);
  EXPECT_EQ(window.defaultChooser()->GetText(), QStringLiteral("Profile 5"));
  // The rules keep theirs.
  EXPECT_EQ(window.rules().rules(), Rules({{"/usr/bin/foot", 1}, {"org.gnome.Nautilus", 2}}));
}

TEST_F(RulesWindowTest, TheSwitchAndItsWords) {
  CDlgRules& window = Open();
  // The fixture never switches the rules on, so the box starts unchecked. A click on the box and a
  // lone press inside the label's skin rectangle each flip the same flag, and the box follows it.
  EXPECT_FALSE(window.enabledBox()->GetCheck());
  QTest::mouseClick(window.enabledBox(), Qt::LeftButton);
  EXPECT_TRUE(window.rules().enabled());
  EXPECT_TRUE(window.enabledBox()->GetCheck());
  QTest::mousePress(&window, Qt::LeftButton, {}, ToQRect(skin::rules::kEnabledLabel).center());
  EXPECT_FALSE(window.rules().enabled());
  EXPECT_FALSE(window.enabledBox()->GetCheck());
}

TEST_F(RulesWindowTest, CancelCloseAndEscapeDropTheEdits) {
  // Each way of leaving gets a fresh window with the same three edits. One edit opens the profile
  // menu of row 0, so each leave is also checked to close that menu. Nothing reaches the save
  // callback.
  for (const auto& leave : std::vector<std::function<void(CDlgRules&)>>{
           [](CDlgRules& w) { QTest::mouseClick(w.cancelButton(), Qt::LeftButton); },
           [](CDlgRules& w) { QTest::mouseClick(w.closeButton(), Qt::LeftButton); },
           [](CDlgRules& w) { QTest::keyClick(&w, Qt::Key_Escape); },
       }) {
    CDlgRules& window = Open();
    window.ToggleEnabled();
    window.AddProgram("steam");
    window.OpenProfileMenu(0);
    leave(window);
    Settle();
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.openMenu(), nullptr);  // an open menu goes with the window
    EXPECT_TRUE(saved_.empty());
  }
}

TEST_F(RulesWindowTest, OkSavesWhatTheWindowShowed) {
  // From foot on 1 and Nautilus on 3: the switch goes on, steam is appended on 0, foot moves to 4
  // and row 1 (Nautilus) is removed. The one save holds foot on 4 and steam on 0, default still 0.
  CDlgRules& window = Open();
  window.ToggleEnabled();
  window.AddProgram("steam");
  window.SetRuleSlot(0, 4);
  window.list()->setCurrentRow(1);
  window.RemoveSelected();
  QTest::mouseClick(window.okButton(), Qt::LeftButton);
  EXPECT_EQ(window.result(), QDialog::Accepted);
  ASSERT_EQ(saved_.size(), 1u);
  EXPECT_TRUE(saved_[0].enabled());
  EXPECT_EQ(saved_[0].defaultSlot(), 0);
  EXPECT_EQ(saved_[0].rules(), Rules({{"/usr/bin/foot", 4}, {"steam", 0}}));
  ASSERT_EQ(window.list()->count(), 2);
  EXPECT_EQ(window.list()->item(1)->text(), QStringLiteral("steam"));
  // A successful save tells the user nothing.
  EXPECT_TRUE(notifier_.messages.empty());
}

TEST_F(RulesWindowTest, AFailedSaveSaysWhyAndKeepsTheWindowAndTheEdits) {
  // The failure's text follows a fixed sentence in parentheses, in a message without a cancel
  // choice.
  saveResult_ = Failure{"cannot rename ProgramProfiles.ini.tmp: No space left on device", 28};
  CDlgRules& window = Open();
  window.AddProgram("steam");
  QTest::keyClick(&window, Qt::Key_Return);
  ASSERT_EQ(notifier_.messages.size(), 1u);
  EXPECT_EQ(notifier_.messages[0].text,
            "The program profiles could not be saved. (cannot rename "
            "ProgramProfiles.ini.tmp: No space left on device)");
  EXPECT_FALSE(notifier_.messages[0].withCancel);
  // The window stays open with its three rules, so the next OK sends the same rules as the failed
  // one.
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.rules().rules().size(), 3u);

  saveResult_ = Status();
  window.OnOk();
  EXPECT_EQ(window.result(), QDialog::Accepted);
  ASSERT_EQ(saved_.size(), 2u);
  EXPECT_EQ(saved_[1].rules(), saved_[0].rules());
}

// The note about the desktop takes the line above the list only when there is something to say.
TEST_F(RulesWindowTest, TheDesktopNoteIsDrawnOnlyWithAText) {
  // Each Open replaces the window, so the grabs come from three windows and compare the note's
  // rectangle only. The two without a note match; the one with a note differs.
  const QRect note = ToQRect(skin::rules::kFocusNote);
  const QImage quiet = Open().grab(note).toImage();
  const QImage said = Open("This desktop does not tell which program has the focus.").grab(note).toImage();
  EXPECT_EQ(quiet, Open().grab(note).toImage());
  EXPECT_NE(quiet, said);
}

TEST(SupportPageRulesButton, OpensTheWindowAndIsGoneWithoutIt) {
  test::TempDir dir;
  test::RecordingNotifier notifier;
  ProfileState profiles(dir.path(), notifier);
  Shell shell;
  QWidget owner;
  int opened = 0;
  // Both pages are children of owner, which deletes them at the end. The last context entry counts
  // how often the page asks for the rules window.
  auto* page = new CDlgSupport(
      CDlgSupport::Context{profiles, notifier, shell, {}, nullptr, nullptr, [&opened] { ++opened; }}, &owner);
  CGDIBitmapBtn* button = page->rulesButton();
  ASSERT_TRUE(button->isVisibleTo(page));
  EXPECT_EQ(button->geometry(), ToQRect(skin::supportpage::kRules));
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(opened, 1);

  // Without the window the button is hidden, and the panel runs on where the face draws it.
  auto* plain = new CDlgSupport(CDlgSupport::Context{profiles, notifier, shell, {}, nullptr, nullptr}, &owner);
  EXPECT_FALSE(plain->rulesButton()->isVisibleTo(plain));
  const QRect spot = ToQRect(skin::supportpage::kRules);
  const QImage face = plain->grab(spot).toImage();
  const QImage shown = page->grab(spot).toImage();
  EXPECT_NE(face, shown);
  for (int y = 0; y < face.height(); ++y) {
    for (int x = 1; x < face.width(); ++x) ASSERT_EQ(face.pixel(x, y), face.pixel(0, y)) << x << ", " << y;
  }
}

}  // namespace
}  // namespace orbeko
