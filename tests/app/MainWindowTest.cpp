// The main window on the offscreen platform with the emulated mouse: its buttons where the face shows
// them, the page switching, the hover help, the keyboard filter, an apply that reaches the mouse and the
// mouse unplugged and plugged in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "app/CK410SDriverApp.h"
#include "app/CK410SDriverDlg.h"
#include "buttons/CDlgMainSet.h"
#include "buttons/CMouseDlg.h"
#include "config/FunctionCatalogue.h"
#include "config/UiText.h"
#include "controls/CDlgInfo.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/CIrrButton.h"
#include "controls/CMenuEx.h"
#include "controls/SkinResources.h"
#include "controls/WindowMessages.h"
#include "device/EmulatedMouse.h"
#include "lighting/CDlgLEDSet.h"
#include "macro/CDlgMacro.h"
#include "platform/PostMessage.h"
#include "stats/CDlgSts.h"
#include "support/CDlgSupport.h"
#include "support/MainWindowFixture.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

namespace mw = skin::mainwnd;

class MainWindowTest : public test::MainWindowFixture {};

QPoint Centre(const skin::Quad& q) {
  int x = 0, y = 0;
  for (const skin::Point& p : q) {
    x += p.x;
    y += p.y;
  }
  return {x / 4, y / 4};
}

TEST_F(MainWindowTest, EveryPolygonButtonIsHitOnlyInsideItsOwnPolygon) {
  std::vector<std::pair<CIrrButton*, skin::Quad>> buttons;
  for (int i = 0; i < 5; ++i) buttons.emplace_back(dialog_->tabButton(i), mw::kTabs[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 5; ++i) {
    buttons.emplace_back(dialog_->profileButton(i), mw::kProfiles[static_cast<std::size_t>(i)]);
  }
  buttons.emplace_back(dialog_->applyButton(), mw::kApply);
  for (const auto& [owner, quad] : buttons) {
    const QPoint inside = Centre(quad);
    for (const auto& [button, other] : buttons) {
      const bool hit = button->geometry().contains(inside) && button->HitTest(inside - button->pos());
      EXPECT_EQ(hit, button == owner) << "point " << inside.x() << "," << inside.y();
    }
  }
  // Tabs 1 and 2 share a bounding column: the slanted edge decides (point right of tab 1's edge at y 90).
  const QPoint slant(200, 90);
  EXPECT_FALSE(dialog_->tabButton(0)->HitTest(slant - dialog_->tabButton(0)->pos()));
  EXPECT_TRUE(dialog_->tabButton(1)->HitTest(slant - dialog_->tabButton(1)->pos()));

  EXPECT_EQ(dialog_->minimizeButton()->geometry(), ToQRect(mw::kMinimize));
  EXPECT_EQ(dialog_->closeButton()->geometry(), ToQRect(mw::kClose));
  EXPECT_EQ(dialog_->languageButton()->geometry(), ToQRect(mw::kLanguageButton));
  EXPECT_EQ(dialog_->mousePage()->geometry(), ToQRect(mw::kMousePage));
  EXPECT_EQ(dialog_->mainSetPage()->geometry(), QRect(ToQRect(mw::kPageArea).topLeft(), ToQSize(skin::mainset::kSize)));
}

TEST_F(MainWindowTest, SwitchPageShowsItsPagesAndLocksProfilesOnTheLastTwoTabs) {
  struct Row {
    int tab;
    std::array<bool, 6> visible;  // main set, mouse, lighting, macro, statistics, support
    bool editable;
  };
  const Row rows[] = {{4, {false, false, false, false, true, false}, false},
                      {1, {true, true, false, false, false, false}, true},
                      {5, {false, false, false, false, false, true}, false},
                      {2, {false, false, true, false, false, false}, true},
                      {3, {false, false, false, true, false, false}, true}};
  for (const Row& row : rows) {
    dialog_->SwitchPage(row.tab);
    const std::array<QWidget*, 6> pages{dialog_->mainSetPage(), dialog_->mousePage(), dialog_->ledPage(),
                                        dialog_->macroPage(),   dialog_->statsPage(), dialog_->supportPage()};
    for (std::size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(pages[i]->isVisibleTo(dialog_.get()), row.visible[i]) << "tab " << row.tab << " page " << i;
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dialog_->profileButton(i)->isEnabled(), row.editable) << row.tab;
    EXPECT_EQ(dialog_->applyButton()->isEnabled(), row.editable);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dialog_->tabButton(i)->IsSelected(), i + 1 == row.tab);
  }
}

TEST_F(MainWindowTest, HintsShowTheirTextsAndTheButtonHintStoresTheRetranslatedName) {
  auto hint = [&](int number) {
    PostMessage(dialog_.get(), msg::kShowHint, 0, number);
    QCoreApplication::processEvents();
    return dialog_->statusText().toStdString();
  };
  EXPECT_EQ(hint(11), UiTextOf("str_ok"));
  EXPECT_FALSE(hint(11).empty());
  EXPECT_EQ(hint(93), UiTextOf("str_firmware_version"));
  EXPECT_EQ(hint(42), "");
  EXPECT_EQ(hint(99), "");

  ButtonAssignment& left = dialog_->profiles().current().buttons[0];
  SetDisplayName(left, "Click");
  chineseUi = 1;
  EXPECT_EQ(hint(19), "单击");
  EXPECT_EQ(DisplayNameOf(left), "单击");
  chineseUi = 0;

  // Moving onto the face clears the line; onto a tab's rectangle posts that tab's hint.
  QTest::mouseMove(dialog_.get(), QPoint(600, 60));
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialog_->statusText().isEmpty());
  EXPECT_THAT(dialog_->HintsAt(Centre(mw::kTabs[2])), ::testing::ElementsAre(3));
  EXPECT_THAT(dialog_->HintsAt(Centre(mw::kApply)), ::testing::ElementsAre(11));
  EXPECT_THAT(dialog_->HintsAt(QPoint(600, 60)), ::testing::IsEmpty());

  // Between hints the line says the mouse is the emulated one: something is drawn over the bare face.
  const QRect line = ToQRect(mw::kStatusLine);
  const QImage shown = dialog_->grab(line).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage face = SkinTriple::FromResources(mw::kEnglishFace)
                          .normal.get()
                          .copy(line)
                          .toImage()
                          .convertToFormat(QImage::Format_RGB32);
  EXPECT_NE(shown, face);
}

TEST_F(MainWindowTest, EnterEscapeAndSpaceDoNothingAndAltF4Hides) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space}) {
    QTest::keyClick(dialog_.get(), key);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog_->isVisible()) << key;
    EXPECT_FALSE(dialog_->finished());
  }
  QTest::keyClick(dialog_.get(), Qt::Key_F4, Qt::AltModifier);
  QCoreApplication::processEvents();
  // No notification area offscreen: the window is minimised rather than hidden away.
  EXPECT_TRUE(dialog_->isMinimized() || !dialog_->isVisible());
  EXPECT_FALSE(dialog_->finished());
}

TEST_F(MainWindowTest, LanguageChoiceChangesTheTooltipsAtOnceAndCloseHidesUntilTheTrayBringsItBack) {
  PostMessage(dialog_.get(), msg::kSetLanguage, 0, 2);  // English
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog_->applyButton()->toolTip().toStdString(), UiTextOf("str_ok"));
  const QString english = dialog_->applyButton()->toolTip();
  PostMessage(dialog_.get(), msg::kSetLanguage, 0, 5);  // German
  QCoreApplication::processEvents();
  EXPECT_NE(dialog_->applyButton()->toolTip(), english);
  EXPECT_EQ(dialog_->applyButton()->toolTip().toStdString(), UiTextOf("str_ok"));

  dialog_->closeButton()->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(dialog_->finished());
  // The tray's double-click (also what a second start sends) shows it again.
  PostMessage(dialog_.get(), msg::kTrayEvent, 0, 0x203);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_FALSE(dialog_->isMinimized());
}

TEST_F(MainWindowTest, ApplyWritesTheProfileToTheMouseAndSavesIt) {
  const std::string profile = app_->paths.dataFolder + "/Profile/Profile1.cfg";
  std::filesystem::remove(profile);
  QTest::mouseClick(dialog_->applyButton(), Qt::LeftButton, {}, Centre(mw::kApply) - dialog_->applyButton()->pos());
  // The progress window ran modally until the write finished; the success message comes after it.
  for (int i = 0; i < 50 && !std::filesystem::exists(profile); ++i) QTest::qWait(50);
  EXPECT_TRUE(std::filesystem::exists(profile));
  EXPECT_EQ(dialog_->idle(), 1);
}

TEST_F(MainWindowTest, AFailedApplyShowsItsTextSavesNothingAndAcceptsTheNextApply) {
  const std::string profile = app_->paths.dataFolder + "/Profile/Profile1.cfg";
  std::filesystem::remove(profile);
  dialog_->emulatedMouse()->FailCommand(0x12, 1);  // the button map
  notifier_->messages.clear();
  ::testing::internal::CaptureStderr();
  QTest::mouseClick(dialog_->applyButton(), Qt::LeftButton, {}, Centre(mw::kApply) - dialog_->applyButton()->pos());
  const bool told = QTest::qWaitFor([&] { return !notifier_->messages.empty(); }, 5000);
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(told);
  // The box keeps the fixed text; standard error adds why, on the same line.
  EXPECT_EQ(notifier_->messages[0].text, "write mousekey metix fail.\n");
  EXPECT_NE(err.find("orbeko-driver: write mousekey metix fail. (the mouse refused a feature report)\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(dialog_->idle(), 1);
  EXPECT_FALSE(std::filesystem::exists(profile));
  EXPECT_FALSE(dialog_->applyButton()->IsSelected());

  QTest::mouseClick(dialog_->applyButton(), Qt::LeftButton, {}, Centre(mw::kApply) - dialog_->applyButton()->pos());
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(profile); }, 5000));
}

// Each of the mouse's interfaces reports its own removal and arrival: the window acts once per plug, with
// one open and one notice, and a mouse lost while idle ends the program after a single notice.
TEST_F(MainWindowTest, EachPlugActsOnceThoughEveryInterfaceReportsIt) {
  EmulatedMouse& mouse = *dialog_->emulatedMouse();
  notifier_->messages.clear();
  // Out while an apply runs (from inside the progress window's loop): the apply fails and says so.
  QTimer::singleShot(0, dialog_.get(), [&] {
    if (QTest::qWaitFor([&] { return dialog_->idle() == 0; }, 5000)) mouse.Unplug();
  });
  QTest::mouseClick(dialog_->applyButton(), Qt::LeftButton, {}, Centre(mw::kApply) - dialog_->applyButton()->pos());
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog_->idle() == 1 && !notifier_->messages.empty(); }, 5000));

  mouse.Plug();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog_->device().IsOpen() && notifier_->messages.size() > 1; }, 5000));
  QTest::qWait(100);  // room for a later interface's arrival to act, were it to

  mouse.Unplug();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog_->finished(); }, 5000));
  EXPECT_EQ(notifier_->texts(),
            (std::vector<std::string>{"write mousekey metix fail.\n", "The K46 gaming mouse is found.",
                                      "The K46 gaming mouse cannot be found."}));
}

TEST_F(MainWindowTest, AChosenLanguageClosesItsPopupAtOnce) {
  QTest::mouseClick(dialog_->languageButton(), Qt::LeftButton, {}, QPoint(5, 5));
  QPointer<CMenuExA> popup;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* menu = qobject_cast<CMenuExA*>(w); menu && menu->isVisible()) popup = menu;
  }
  ASSERT_TRUE(popup);
  const QPoint french = popup->items()[2].rect.center();  // Chinese, English, French, ...
  QTest::mouseMove(popup, french);
  QTest::mousePress(popup, Qt::LeftButton, {}, french);
  QTest::mouseRelease(popup, Qt::LeftButton, {}, french);
  QCoreApplication::processEvents();
  EXPECT_TRUE(!popup || !popup->isVisible());
}

TEST_F(MainWindowTest, FirstSwitchesSimplySwitchAndAFailedOneShowsTheSlotThatStaysCurrent) {
  auto click = [&](int index) {
    CIrrButton* button = dialog_->profileButton(index);
    QTest::mouseClick(button, Qt::LeftButton, {},
                      Centre(mw::kProfiles[static_cast<std::size_t>(index)]) - button->pos());
    QCoreApplication::processEvents();
  };
  auto selected = [&] {
    std::vector<int> on;
    for (int i = 0; i < 5; ++i) {
      if (dialog_->profileButton(i)->IsSelected()) on.push_back(i);
    }
    return on;
  };
  notifier_->messages.clear();
  click(1);
  EXPECT_TRUE(notifier_->messages.empty()) << notifier_->texts()[0];
  EXPECT_EQ(dialog_->profiles().currentSlot(), 1);
  EXPECT_THAT(selected(), ::testing::ElementsAre(1));

  // Profile 3 damaged: the switch does not happen, and the buttons say so.
  const std::string third = dialog_->profiles().ProfilePath(2);
  test::WriteFile(third, std::string(sizeof(ProfileConfig), '\0'));
  click(2);
  EXPECT_FALSE(notifier_->messages.empty());
  EXPECT_EQ(dialog_->profiles().currentSlot(), 1);
  EXPECT_THAT(selected(), ::testing::ElementsAre(1));
}

// A signal or the end of the desktop session while a box is open: the box closes as if cancelled, the
// code that opened it goes on with the window whole, and the closing order runs after it.
TEST_F(MainWindowTest, AnEndRequestedWhileABoxIsOpenClosesTheBoxThenTheProgramInOrder) {
  const std::function<void()> requests[] = {[] { ::raise(SIGTERM); },
                                            [] {
                                              QEvent quit(QEvent::Quit);
                                              QCoreApplication::sendEvent(qApp, &quit);
                                            }};
  for (const auto& request : requests) {
    if (!dialog_) SetUp();
    int answer = 0;
    bool wholeAfterTheBox = false;
    QTimer::singleShot(0, dialog_.get(), [&] {
      CDlgInfo box;
      box.SetMessageText(QStringLiteral("Delete?"));
      box.SetWithCancel(true);
      QTimer::singleShot(100, request);
      answer = box.exec();
      wholeAfterTheBox = dialog_->mainSetPage() && dialog_->statsPage() && !dialog_->finished();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog_->finished(); }, 5000));
    EXPECT_EQ(answer, 2);
    EXPECT_TRUE(wholeAfterTheBox);
    EXPECT_EQ(dialog_->mainSetPage(), nullptr);
    TearDown();
  }
}

}  // namespace
}  // namespace orbeko
