// The device model chooser on the offscreen platform, with a recording stand-in for the menu library.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "app/CDlgModel.h"
#include "config/UiText.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/MenuExLibrary.h"
#include "controls/SkinResources.h"
#include "platform/IniFile.h"
#include "platform/PostMessage.h"

namespace orbeko {
namespace {

// What the chooser handed to CreateMenuEx, copied during the call (the arguments live on its stack).
struct MenuCall {
  // The dialog pointer the chooser passes as the menu's owner; the button test expects it to equal
  // the dialog itself.
  void* owner = nullptr;
  int itemHeight = 0;
  MenuExPoint point{};
  uint32_t text = 0, hot = 0, frame = 0;
  std::vector<std::u16string> paths;
  std::vector<MenuExItem> items;  // the count the call names, plus the record after them
  int count = 0;
};

// These globals are shared between the fake library functions and the tests, and SetUp clears both
// so each test starts from no calls.
std::vector<MenuCall> menuCalls;
int destroyCalls = 0;

// Reads 16-bit units up to the first zero, so a null pointer yields an empty string; it is used
// for both the path arguments and the item texts.
std::u16string Copy(const uint16_t* s) {
  std::u16string out;
  while (s && *s) out.push_back(static_cast<char16_t>(*s++));
  return out;
}

// Records every argument of the chooser's create call and reports success with 1, without opening
// any window.
int FakeCreate(void* owner, int32_t itemHeight, const MenuExPoint* point, uint32_t text, uint32_t hot, uint32_t frame,
               const uint16_t* p0, const uint16_t* p1, const uint16_t* p2, const uint16_t* p3, const uint16_t* p4,
               const uint16_t* p5, const uint16_t* p6, const uint16_t* p7, const MenuExItem* items, int32_t count) {
  // Dereferences point, so a null point would crash; the vectors start empty and count takes its
  // own slot, following the field order.
  MenuCall call{owner, itemHeight, *point, text, hot, frame, {}, {}, count};
  // Keeps the eight paths in the order they were passed, which the button test compares against
  // the expected skin file paths.
  for (const uint16_t* p : {p0, p1, p2, p3, p4, p5, p6, p7}) call.paths.push_back(Copy(p));
  // Copies count + 1 records, so for count 7 items[7] exists and the test can check that the
  // record after the last named one is zeroed.
  call.items.assign(items, items + count + 1);
  menuCalls.push_back(call);
  return 1;
}

// Counts each destroy; the menu-choice test expects exactly one per notification, known id or not.
void FakeDestroy() {
  ++destroyCalls;
}

class ModelChooserTest : public ::testing::Test {
 protected:
  // The data folder is a fresh temporary directory, so DeviceModel.ini is absent until the dialog
  // writes it; the fixed program folder makes the skin paths predictable.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    paths_.programFolder = "/opt/orbeko";
    paths_.dataFolder = dir_.path().toStdString();
    paths_.deviceModelIniPath = paths_.dataFolder + "/DeviceModel.ini";
    menu_.create = &FakeCreate;
    menu_.destroy = &FakeDestroy;
    menuCalls.clear();
    destroyCalls = 0;
    chineseUi = 0;
  }
  // chineseUi is global state that later tests read when building a dialog, so it is reset here
  // too.
  void TearDown() override { chineseUi = 0; }

  // Runs the chooser modally, doing `action` once it is up.
  int Run(CDlgModel& dialog, std::function<void()> action) {
    // A zero-delay timer bound to the dialog fires only once DoModal's event loop is running, so
    // the action runs against the shown dialog.
    QTimer::singleShot(0, &dialog, std::move(action));
    return dialog.DoModal();
  }

  // The stored value, or "<none>" when the file or key is missing.
  std::string Stored() const {
    return IniFile(paths_.deviceModelIniPath).ReadString("Orbeko", "DeviceModel", "<none>");
  }

  // Posts the menu's chosen notification, then delivers that dialog's posted messages right away,
  // so the choice is handled without running an event loop.
  void Choose(CDlgModel& dialog, qintptr lParam) {
    PostMessage(&dialog, MENUEX_ITEM_CHOSEN, 0, lParam);
    QCoreApplication::sendPostedEvents(&dialog, kPostedMessageEventType);
  }

  QTemporaryDir dir_;
  AppPaths paths_;
  MenuExLibrary menu_;
  // The dialog writes the current model into this string; it starts as "NULL" so each test can see
  // the constructor set "K41".
  std::string model_ = "NULL";
};

TEST_F(ModelChooserTest, OkWithoutOpeningTheMenuStoresK41) {
  CDlgModel dialog(paths_, model_, &menu_);
  EXPECT_EQ(model_, "K41");
  EXPECT_EQ(dialog.modelButton()->GetText(), QStringLiteral("K41"));
  EXPECT_EQ(Run(dialog, [&] { dialog.okButton()->click(); }), QDialog::Accepted);
  EXPECT_EQ(Stored(), "K41");
  EXPECT_TRUE(menuCalls.empty());
}

// Choosing 40 (K48) first shows that the close button overrides the choice: both the string and
// the file end up "NULL".
TEST_F(ModelChooserTest, CloseButtonStoresNullAndCancels) {
  CDlgModel dialog(paths_, model_, &menu_);
  Choose(dialog, 40);
  EXPECT_EQ(Run(dialog, [&] { dialog.closeButton()->click(); }), CDlgModel::kCancel);
  EXPECT_EQ(model_, "NULL");
  EXPECT_EQ(Stored(), "NULL");
}

// Alt+F4, Escape and any other close request end the chooser with cancel and leave the file alone.
TEST_F(ModelChooserTest, CloseCommandsCancelWithoutWriting) {
  // Each closer gets a fresh dialog; after choosing 37 the string keeps "K45", yet no file is
  // created.
  const std::vector<std::pair<const char*, std::function<void(CDlgModel&)>>> closers{
      {"close", [](CDlgModel& d) { d.close(); }},
      {"reject", [](CDlgModel& d) { d.reject(); }},
      {"escape", [](CDlgModel& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
  };
  for (const auto& [name, closer] : closers) {
    SCOPED_TRACE(name);
    CDlgModel dialog(paths_, model_, &menu_);
    Choose(dialog, 37);
    EXPECT_EQ(Run(dialog, [&, c = closer] { c(dialog); }), CDlgModel::kCancel);
    EXPECT_EQ(model_, "K45");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(paths_.deviceModelIniPath)));
  }
}

// Trace: 38 gives K46; 35 is no id, so K46 stays; 0x10000|42 keeps 42 and gives K410; 33+0x70000
// keeps 33 and gives K41; 0 and 256 leave K41.
TEST_F(ModelChooserTest, MenuChoiceTakesTheLow16BitsAndIgnoresUnknownIds) {
  const struct {
    qintptr lParam;
    const char* expected;
  } cases[] = {
      {38, "K46"},             // a model's id
      {35, "K46"},             // between the ids: the name stays
      {0x10000 | 42, "K410"},  // only the low 16 bits are the id
      {33 + 0x10000 * 7, "K41"},
      {0, "K41"},
      {256, "K41"},
  };
  CDlgModel dialog(paths_, model_, &menu_);
  int destroys = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lParam);
    Choose(dialog, c.lParam);
    EXPECT_EQ(destroyCalls, ++destroys) << "the owner closes the menu on every notification";
    EXPECT_EQ(model_, c.expected);
    EXPECT_EQ(dialog.modelButton()->GetText(), QString::fromLatin1(c.expected));
  }
  Choose(dialog, 41);
  EXPECT_EQ(Run(dialog, [&] { dialog.okButton()->click(); }), QDialog::Accepted);
  EXPECT_EQ(Stored(), "K49");
}

TEST_F(ModelChooserTest, ModelButtonOpensTheMenuWithTheChoosersArguments) {
  CDlgModel dialog(paths_, model_, &menu_);
  // The dialog must be exposed so that mapToGlobal gives the real screen position the menu is
  // anchored to.
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.modelButton()->click();
  ASSERT_EQ(menuCalls.size(), 1u);
  const MenuCall& call = menuCalls[0];
  EXPECT_EQ(call.owner, &dialog);
  EXPECT_EQ(call.itemHeight, 24);
  // The model button spans y 86 to 104 (height 19 from 86), so y 106 is just under it and x 85 is
  // one pixel inside its left edge.
  const QPoint expected = dialog.mapToGlobal(QPoint(85, 106));
  EXPECT_EQ(call.point.x, expected.x());
  EXPECT_EQ(call.point.y, expected.y());
  EXPECT_EQ(call.text, 0xA0A0A0u);
  EXPECT_EQ(call.hot, 0xFFFFFFu);
  EXPECT_EQ(call.frame, 0xB98C15u);
  // Four item images followed by four submenu images, each group reusing its normal image as its
  // fourth entry.
  const std::vector<std::u16string> paths{
      u"/opt/orbeko/skins/Menu/MenuNor_Model.BMP",   u"/opt/orbeko/skins/Menu/MenuOver_Model.BMP",
      u"/opt/orbeko/skins/Menu/MenuDown_Model.BMP",  u"/opt/orbeko/skins/Menu/MenuNor_Model.BMP",
      u"/opt/orbeko/skins/Menu/MenuNorHaveSub.BMP",  u"/opt/orbeko/skins/Menu/MenuOverHaveSub.BMP",
      u"/opt/orbeko/skins/Menu/MenuDownHaveSub.BMP", u"/opt/orbeko/skins/Menu/MenuNorHaveSub.BMP"};
  EXPECT_EQ(call.paths, paths);
  ASSERT_EQ(call.count, 7);
  // The ids have gaps (35, 36 and 39 are missing), which is why 35 counts as unknown in the choice
  // test.
  const std::pair<int, std::u16string> expectedItems[] = {{33, u"K41"}, {34, u"K42"}, {37, u"K45"}, {38, u"K46"},
                                                          {40, u"K48"}, {41, u"K49"}, {42, u"K410"}};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(call.items[i].parent, 255);
    EXPECT_EQ(call.items[i].id, expectedItems[i].first);
    EXPECT_EQ(Copy(call.items[i].text), expectedItems[i].second);
  }
  EXPECT_EQ(call.items[7].parent, 0) << "records after the seventh stay zero";
  EXPECT_EQ(call.items[7].id, 0);
  EXPECT_EQ(model_, "K41") << "opening the menu chooses nothing";
}

TEST_F(ModelChooserTest, RecordArrayHoldsTwoHundredZeroedRecordsAfterTheSeven) {
  // Checks every byte from record 7 to the end, padding included, so the records after the seven
  // must be zeroed, not merely have zero fields.
  const auto items = CDlgModel::MenuItems();
  static_assert(sizeof(items) == 17600);
  for (std::size_t i = 7; i < items.size(); ++i) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&items[i]);
    ASSERT_TRUE(std::all_of(bytes, bytes + sizeof(MenuExItem), [](unsigned char b) { return b == 0; })) << i;
  }
}

TEST_F(ModelChooserTest, WithoutTheMenuLibraryTheModelButtonDoesNothing) {
  MenuExLibrary empty;
  // Covers both a null library and one with no functions loaded: the click opens nothing, yet a
  // stray notification still sets the model.
  for (MenuExLibrary* menu : {static_cast<MenuExLibrary*>(nullptr), &empty}) {
    CDlgModel dialog(paths_, model_, menu);
    dialog.modelButton()->click();
    Choose(dialog, 38);  // a stray notification still works
    EXPECT_EQ(model_, "K46");
  }
}

TEST_F(ModelChooserTest, LayoutTitleAndCaptionsFollowTheInterfaceLanguage) {
  const struct {
    int chinese;
    const char* title;
    const char* ok;
  } cases[] = {{0, "Select Orbeko device model", "OK"}, {1, "选择Orbeko设备型号", "确定"}};
  for (const auto& c : cases) {
    chineseUi = c.chinese;
    CDlgModel dialog(paths_, model_, &menu_);
    // Flipping the language after construction shows that the title and captions are fixed when
    // the dialog is made.
    chineseUi = 1 - c.chinese;  // fixed when the dialog is made
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(dialog.okButton()->GetText(), QString::fromUtf8(c.ok));
    EXPECT_EQ(dialog.size(), QSize(330, 170));
    EXPECT_EQ(dialog.closeButton()->geometry(), QRect(300, 0, 29, 29));
    EXPECT_EQ(dialog.modelButton()->geometry(), QRect(84, 86, 164, 19));
    EXPECT_EQ(dialog.okButton()->geometry(), QRect(240, 127, 66, 32));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The dialog must be centred on the available screen area, allowing a total offset of 2
    // pixels.
    EXPECT_LE((dialog.geometry().center() - area.center()).manhattanLength(), 2);
  }
}

// Matching is exact and case-sensitive: a wrong case, surrounding spaces, prefixes, "NULL" and the
// empty string are all rejected.
TEST(ModelNames, OnlyTheSevenExactNamesAreKnown) {
  for (const char* name : {"K41", "K42", "K45", "K46", "K48", "K49", "K410"})
    EXPECT_TRUE(CDlgModel::IsKnownModel(name)) << name;
  for (const char* name : {"k42", "K4", "K43", "K410 ", " K41", "K4100", "NULL", ""})
    EXPECT_FALSE(CDlgModel::IsKnownModel(name)) << '"' << name << '"';
}

}  // namespace
}  // namespace orbeko
