// The macro list control: line values, icons and text placement, colours, the rename edit and the
// messages it posts to its owner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <optional>

#include "controls/CListBoxEx.h"
#include "controls/MessageRecorder.h"
#include "controls/SkinResources.h"

namespace orbeko {
namespace {

using Message = test::MessageRecorder::Message;
// The id the list is created with; every posted message carries it as its second field.
constexpr int kListId = 256;
constexpr std::uint32_t kSelChange = CListBoxEx::kMsgListSelChange;
constexpr std::uint32_t kCommitted = CListBoxEx::kMsgListEditCommitted;

// The macro page's colours.
const QColor kBackground(0, 0, 0);
// The selection fill differs from the background, and the two text colours lie far apart, so
// StrongestInk can tell which of them was used.
const QColor kSelection(20, 20, 20);
const QColor kText(83, 97, 103);
const QColor kSelectedText(21, 140, 185);
constexpr int kPageItemHeight = 18;

// The icon column spans x 5..20; the text starts at 5 without icons and at 26 with them.
constexpr int kIconFirstX = 5;
// Inclusive, because HasInk runs x up to and including lastX.
constexpr int kIconLastX = 20;

TEST(LineValue, PutsTheTypeInTheTopByte) {
  struct Case {
    int type;
    std::uint32_t value;
    std::uint32_t expected;
  };
  // Typed lines overwrite the top byte. For example, type 4 with 0x12345678 drops the 0x12 and
  // gives 0x04345678, and type 5 with 0xFFFFFFFF gives 0x05FFFFFF.
  for (const Case& c : {Case{3, 0x41, 0x03000041}, Case{4, 0x12345678, 0x04345678}, Case{5, 0xFFFFFFFF, 0x05FFFFFF},
                        // Plain lines keep the whole value: macro ids carry their group in the top byte.
                        Case{0, 0x05000007, 0x05000007}}) {
    // The type is streamed into the failure message because the cases run in a single loop.
    EXPECT_EQ(CListBoxEx::MakeLineValue(c.type, c.value), c.expected) << "type " << c.type;
  }
}

class ListBox : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_.resize(320, 240);
    // The list and the line edit are children of owner_, so the Qt parent deletes them, and the
    // raw pointers need no cleanup.
    list_ = new CListBoxEx(kListId, &owner_);
    list_->setGeometry(10, 10, 200, 180);
    list_->SetColors(kBackground, kSelection);
    list_->SetTextColors(kText, kSelectedText);
    list_->SetItemHeight(kPageItemHeight);
    // A second focusable widget that can take the focus away from an open rename.
    other_ = new QLineEdit(&owner_);
    other_->setGeometry(220, 10, 80, 20);
  }

  void ShowActive() {
    owner_.show();
    owner_.activateWindow();
    // Keyboard focus and key events need an active window. This ASSERT ends only ShowActive, not
    // the calling test.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner_));
  }

  // The macro list of the page: three names, renamable.
  void FillMacroNames() {
    // 1 lets a double-click open the rename.
    list_->EnableRename(1);
    list_->AddItem(CListBoxEx::kPlainLine, QStringLiteral("Macro 1"), 0x01000001);
    list_->AddItem(CListBoxEx::kPlainLine, QStringLiteral("Reload"), 0x01000002);
    list_->AddItem(CListBoxEx::kPlainLine, QStringLiteral("Macro 3"), 0x01000003);
    // Emptying the recorder means later checks see only the messages that follow the fill.
    owner_.Take();
  }

  // visualItemRect is in viewport coordinates, so clicks built from it are sent to the viewport.
  QPoint LineCentre(int index) const { return list_->visualItemRect(list_->item(index)).center(); }

  QImage RenderLine(int index) const {
    // One line's pixels, with x 0 at the line's left edge.
    return list_->viewport()->grab(list_->visualItemRect(list_->item(index))).toImage();
  }

  test::MessageRecorder owner_;
  CListBoxEx* list_ = nullptr;
  QLineEdit* other_ = nullptr;
};

// Ink: pixels that differ from the line's own fill (taken at its right end, where no text reaches).
bool HasInk(const QImage& line, int firstX, int lastX) {
  // The fill is sampled at the middle of the rightmost column.
  const QRgb fill = line.pixel(line.width() - 1, line.height() / 2);
  for (int y = 0; y < line.height(); ++y)
    for (int x = firstX; x <= lastX; ++x)
      if (line.pixel(x, y) != fill) return true;
  return false;
}

// The first column where a line with text differs from the same line without: where its text starts.
std::optional<int> FirstTextColumn(const QImage& withText, const QImage& without) {
  // The scan runs column by column, so the first differing pixel gives the leftmost column of text
  // ink. It returns nullopt when the two images are identical.
  for (int x = 0; x < withText.width(); ++x)
    for (int y = 0; y < withText.height(); ++y)
      if (withText.pixel(x, y) != without.pixel(x, y)) return x;
  return std::nullopt;
}

// The pixel that stands out most from the fill: the core of the text's strokes.
QColor StrongestInk(const QImage& line) {
  const QColor fill = line.pixelColor(line.width() - 1, line.height() / 2);
  QColor best = fill;
  // The threshold starts at -1 so that even an all-fill line yields a pixel, the first one
  // scanned. The strict > keeps the earliest pixel when two are equally far from the fill.
  int bestDistance = -1;
  for (int y = 0; y < line.height(); ++y) {
    for (int x = 0; x < line.width(); ++x) {
      const QColor c = line.pixelColor(x, y);
      const int d =
          std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) + std::abs(c.blue() - fill.blue());
      if (d > bestDistance) bestDistance = d, best = c;
    }
  }
  return best;
}

int Distance(const QColor& a, const QColor& b) {
  // A sum of channel differences. For example, kText against kSelectedText gives 62 + 43 + 82 =
  // 187.
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST_F(ListBox, APlainLineTurnsTheIconsOffForTheWholeListUntilATypedLineComes) {
  // Event lines with empty texts: the only ink they can have is their icon.
  list_->AddItem(CListBoxEx::kKeyPressLine, QString(), 0x41);
  list_->AddItem(CListBoxEx::kKeyReleaseLine, QString(), 0x41);
  ASSERT_EQ(list_->iconsShown(), 1);
  ASSERT_TRUE(HasInk(RenderLine(0), kIconFirstX, kIconLastX)) << "no icon drawn: are the skins there?";

  // Adding a plain line turns off the icons for every line, including the key lines added before
  // it.
  list_->AddItem(CListBoxEx::kPlainLine, QString(), 0x05000001);
  EXPECT_EQ(list_->iconsShown(), 0);
  // The range stops one column short of the right end, the column the fill is sampled from.
  EXPECT_FALSE(HasInk(RenderLine(0), 0, RenderLine(0).width() - 2));
  EXPECT_FALSE(HasInk(RenderLine(1), 0, RenderLine(1).width() - 2));

  // A typed line turns the icons back on, and the earlier key press line gets its icon again.
  list_->AddItem(CListBoxEx::kPauseLine, QString(), 50);
  EXPECT_EQ(list_->iconsShown(), 1);
  EXPECT_TRUE(HasInk(RenderLine(0), kIconFirstX, kIconLastX));
}

struct PlacementCase {
  const char* name;
  int type;
  bool iconsShown;
  bool icon;
  // The column where the line's text should begin.
  int textStart;
};

class LinePlacement : public ListBox, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(LinePlacement, IconAndTextStart) {
  const PlacementCase& c = GetParam();
  // The last AddItem decides whether icons are shown; inserted lines leave that alone.
  list_->AddItem(c.iconsShown ? CListBoxEx::kKeyReleaseLine : CListBoxEx::kPlainLine, QStringLiteral("last"), 0);
  list_->InsertItem(0, c.type, QString(), 7);
  list_->InsertItem(1, c.type, QStringLiteral("|"), 7);
  list_->setCurrentRow(2);

  EXPECT_EQ(HasInk(RenderLine(0), kIconFirstX, kIconLastX), c.icon);
  const std::optional<int> start = FirstTextColumn(RenderLine(1), RenderLine(0));
  ASSERT_TRUE(start.has_value());
  // A glyph's left side bearing keeps its first ink a pixel or two to the right of the text start.
  EXPECT_GE(*start, c.textStart);
  EXPECT_LE(*start, c.textStart + 3);
}

INSTANTIATE_TEST_SUITE_P(
    Types, LinePlacement,
    ::testing::Values(PlacementCase{"KeyPressWithIcons", CListBoxEx::kKeyPressLine, true, true, 26},
                      PlacementCase{"MoveWithIcons", CListBoxEx::kMoveLine, true, true, 26},
                      PlacementCase{"IndentedHasNoIcon", CListBoxEx::kIndentedLine, true, false, 26},
                      PlacementCase{"UnknownTypeKeepsTheColumn", 6, true, false, 26},
                      PlacementCase{"PlainLine", CListBoxEx::kPlainLine, true, false, 5},
                      PlacementCase{"KeyPressWithIconsOff", CListBoxEx::kKeyPressLine, false, false, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListBox, SelectedAndDisabledLinesTakeTheirColours) {
  list_->AddItem(CListBoxEx::kPlainLine, QStringLiteral("WWWW"), 0);
  list_->AddItem(CListBoxEx::kPlainLine, QStringLiteral("WWWW"), 0);  // selected

  const QImage normal = RenderLine(0);
  const QImage selected = RenderLine(1);
  // The top-right pixel shows the line's fill, away from its text.
  EXPECT_EQ(normal.pixelColor(normal.width() - 1, 0), kBackground);
  EXPECT_EQ(selected.pixelColor(selected.width() - 1, 0), kSelection);
  EXPECT_LT(Distance(StrongestInk(normal), kText), Distance(StrongestInk(normal), kSelectedText));
  EXPECT_LT(Distance(StrongestInk(selected), kSelectedText), Distance(StrongestInk(selected), kText));

  list_->setEnabled(false);
  // A disabled list draws its text in the palette's disabled Dark colour, even on the selected
  // line.
  const QColor shadow = list_->palette().color(QPalette::Disabled, QPalette::Dark);
  const QColor disabledInk = StrongestInk(RenderLine(1));
  EXPECT_LT(Distance(disabledInk, shadow), Distance(disabledInk, kSelectedText));
}

TEST_F(ListBox, LinesAreItemHeightHigh) {
  // A list with no parent and no SetItemHeight call uses kDefaultItemHeight.
  CListBoxEx fresh(1);
  fresh.AddItem(CListBoxEx::kPlainLine, QStringLiteral("a"), 0);
  EXPECT_EQ(fresh.visualItemRect(fresh.item(0)).height(), CListBoxEx::kDefaultItemHeight);

  list_->AddItem(CListBoxEx::kPlainLine, QStringLiteral("a"), 0);
  list_->AddItem(CListBoxEx::kPlainLine, QStringLiteral("b"), 0);
  // Rows start at y 0 in the viewport, so row 1's top equals row 0's height.
  EXPECT_EQ(list_->visualItemRect(list_->item(1)).top(), kPageItemHeight);
  // A new height also re-lays the lines already in the list.
  list_->SetItemHeight(24);
  EXPECT_EQ(list_->visualItemRect(list_->item(1)).top(), 24);
}

TEST_F(ListBox, InsertAndReplaceKeepTheLineValueAndSelectTheLine) {
  list_->AddItem(CListBoxEx::kKeyPressLine, QStringLiteral("A down"), 0x41);
  list_->AddItem(CListBoxEx::kKeyReleaseLine, QStringLiteral("A up"), 0x41);
  list_->AddItem(CListBoxEx::kPauseLine, QStringLiteral("Delay 10"), 10);

  EXPECT_EQ(list_->ReplaceItem(1, CListBoxEx::kPauseLine, QStringLiteral("Delay 50"), 50), 1);
  EXPECT_EQ(list_->count(), 3);
  EXPECT_EQ(list_->lineText(1), QStringLiteral("Delay 50"));
  // 50 is 0x32, and pause is type 4, giving 0x04000032.
  EXPECT_EQ(list_->lineValue(1), 0x04000032u);
  EXPECT_EQ(list_->lineType(1), CListBoxEx::kPauseLine);
  EXPECT_EQ(list_->currentRow(), 1);

  // InsertItem returns the new line's index. Move is type 5, so 0x010002 becomes 0x05010002.
  EXPECT_EQ(list_->InsertItem(0, CListBoxEx::kMoveLine, QStringLiteral("Move"), 0x010002), 0);
  EXPECT_EQ(list_->lineValue(0), 0x05010002u);
  EXPECT_EQ(list_->lineValue(1), 0x03000041u) << "the lines below move down with their values";
  EXPECT_EQ(list_->currentRow(), 0);

  // -1 appends: the list holds 4 lines, so the new line lands at index 4 and is selected.
  EXPECT_EQ(list_->InsertItem(-1, CListBoxEx::kKeyPressLine, QStringLiteral("B down"), 0x42), 4);
  EXPECT_EQ(list_->currentRow(), 4);

  // Indexes that are not there change nothing.
  EXPECT_EQ(list_->InsertItem(9, CListBoxEx::kKeyPressLine, QStringLiteral("x"), 1), -1);
  EXPECT_EQ(list_->ReplaceItem(5, CListBoxEx::kKeyPressLine, QStringLiteral("x"), 1), 0);
  EXPECT_EQ(list_->count(), 5);
  EXPECT_EQ(list_->currentRow(), 4);
  EXPECT_EQ(list_->lineValue(9), 0u);

  // The owner made these changes itself: nothing is reported back.
  EXPECT_TRUE(owner_.Take().empty());
}

TEST_F(ListBox, TheUsersSelectionChangesArePosted) {
  FillMacroNames();
  ShowActive();

  QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, LineCentre(0));
  // Each message is recorded as its code, the list id and the row.
  EXPECT_EQ(owner_.Take(), (std::vector<Message>{{kSelChange, kListId, 0}}));
  QTest::keyClick(list_, Qt::Key_Down);
  EXPECT_EQ(owner_.Take(), (std::vector<Message>{{kSelChange, kListId, 1}}));

  // To the notify window once one is set with the flag; the flag alone decides.
  test::MessageRecorder page;
  // A flag of 1 routes messages to the notify window instead of the owner. A flag of 0 sends them
  // back to the owner, even though the window is still set.
  list_->SetNotifyWindow(&page, 1);
  QTest::keyClick(list_, Qt::Key_Down);
  EXPECT_EQ(page.Take(), (std::vector<Message>{{kSelChange, kListId, 2}}));
  EXPECT_TRUE(owner_.Take().empty());
  list_->SetNotifyWindow(&page, 0);
  QTest::keyClick(list_, Qt::Key_Up);
  EXPECT_EQ(owner_.Take(), (std::vector<Message>{{kSelChange, kListId, 1}}));
  EXPECT_TRUE(page.Take().empty());
}

struct DoubleClickCase {
  const char* name;
  // The value passed to EnableRename, and whether a double-click should then open the editor.
  int rename;
  bool opens;
};

class DoubleClick : public ListBox, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(DoubleClick, OpensTheRenameOnlyWhereAllowed) {
  FillMacroNames();
  list_->EnableRename(GetParam().rename);
  ShowActive();

  QTest::mouseDClick(list_->viewport(), Qt::LeftButton, {}, LineCentre(1));
  if (!GetParam().opens) {
    EXPECT_EQ(list_->editor(), nullptr);
    EXPECT_EQ(list_->editedLine(), -1);
    return;
  }
  ASSERT_NE(list_->editor(), nullptr);
  EXPECT_EQ(list_->editedLine(), 1);
  EXPECT_EQ(list_->editor()->text(), QStringLiteral("Reload"));
  // The editor opens over the line with the whole old name selected and holds the focus.
  EXPECT_EQ(list_->editor()->selectedText(), QStringLiteral("Reload"));
  EXPECT_EQ(list_->editor()->geometry(), list_->visualItemRect(list_->item(1)));
  EXPECT_TRUE(list_->editor()->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(Lists, DoubleClick,
                         ::testing::Values(DoubleClickCase{"EventList", 0, false},
                                           DoubleClickCase{"MacroList", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The three ways a rename can end.
enum class Finish { Enter, FocusLoss, Escape };

struct FinishCase {
  const char* name;
  Finish finish;
  bool commits;
};

class RenameFinish : public ListBox, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(RenameFinish, CommitsOrRestores) {
  FillMacroNames();
  ShowActive();
  // The selection starts elsewhere, so the check that row 1 ends up selected shows that ending the
  // rename selects the edited line.
  list_->setCurrentRow(2);
  ASSERT_TRUE(list_->OpenEdit(1));
  QLineEdit* edit = list_->editor();
  // The selected old name is replaced by the typed text.
  QTest::keyClicks(edit, QStringLiteral("Sniper burst"));

  switch (GetParam().finish) {
    case Finish::Enter:
      QTest::keyClick(edit, Qt::Key_Return);
      break;
    case Finish::FocusLoss:
      other_->setFocus();
      break;
    case Finish::Escape:
      QTest::keyClick(edit, Qt::Key_Escape);
      break;
  }

  // Enter is acted on only after the edit has handled the key, which is why events are processed
  // here.
  QCoreApplication::processEvents();  // Enter commits once the edit has seen the key

  const bool commits = GetParam().commits;
  EXPECT_EQ(list_->editedLine(), -1);
  EXPECT_EQ(list_->editor(), nullptr);
  EXPECT_EQ(list_->lineText(1), commits ? QStringLiteral("Sniper burst") : QStringLiteral("Reload"));
  // Renaming changes only the text; the line's value stays the same.
  EXPECT_EQ(list_->lineValue(1), 0x01000002u);
  EXPECT_EQ(list_->currentRow(), 1);
  const std::vector<Message> expected =
      commits ? std::vector<Message>{{kCommitted, kListId, 1}} : std::vector<Message>{};
  EXPECT_EQ(owner_.Take(), expected);
}

INSTANTIATE_TEST_SUITE_P(Ways, RenameFinish,
                         ::testing::Values(FinishCase{"Enter", Finish::Enter, true},
                                           FinishCase{"FocusLoss", Finish::FocusLoss, true},
                                           FinishCase{"Escape", Finish::Escape, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListBox, ARenameStopsAtTwentyCharacters) {
  FillMacroNames();
  ShowActive();
  // The fifth argument opens the rename on the new line, row 3, at once.
  list_->AddItem(CListBoxEx::kPlainLine, QString(), 0x01000004, 1);
  ASSERT_NE(list_->editor(), nullptr) << "AddItem with editNow opens the rename even where double-clicks may not";

  // Of the 25 letters typed, only the first 20 are kept.
  QTest::keyClicks(list_->editor(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));
  QTest::keyClick(list_->editor(), Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(list_->lineText(3), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
  EXPECT_EQ(owner_.Take(), (std::vector<Message>{{kCommitted, kListId, 3}}));
}

TEST_F(ListBox, ALongerStoredNameIsNotCutByOpeningTheEdit) {
  ShowActive();
  const QString stored = QStringLiteral("A name of twenty-six chars");
  // The stored name is 26 characters. Committing it unchanged keeps all 26, so the 20-character
  // limit applies only to typing.
  list_->AddItem(CListBoxEx::kPlainLine, stored, 0x01000001, 0);
  ASSERT_TRUE(list_->OpenEdit(0));
  QTest::keyClick(list_->editor(), Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(list_->lineText(0), stored);
}

TEST_F(ListBox, AnEmptyRenameLeavesAnEmptyLine) {
  FillMacroNames();
  ShowActive();
  ASSERT_TRUE(list_->OpenEdit(0));
  // Delete clears the selected name, and an empty name is still committed and reported.
  QTest::keyClick(list_->editor(), Qt::Key_Delete);
  QTest::keyClick(list_->editor(), Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(list_->lineText(0), QString());
  EXPECT_EQ(owner_.Take(), (std::vector<Message>{{kCommitted, kListId, 0}}));
}

TEST_F(ListBox, AddItemDropsAnOpenRename) {
  FillMacroNames();
  ShowActive();
  ASSERT_TRUE(list_->OpenEdit(0));
  QTest::keyClicks(list_->editor(), QStringLiteral("typed"));

  // Adding a line closes the open rename without committing: the typed text is dropped, the new
  // row 3 is selected, and nothing is posted.
  list_->AddItem(CListBoxEx::kPlainLine, QStringLiteral("New macro"), 0x01000004);
  EXPECT_EQ(list_->editor(), nullptr);
  EXPECT_EQ(list_->lineText(0), QStringLiteral("Macro 1"));
  EXPECT_EQ(list_->currentRow(), 3);
  EXPECT_TRUE(owner_.Take().empty());
}

TEST_F(ListBox, OnlyOneRenameIsOpenInTheProcess) {
  FillMacroNames();
  // A second list with its own id 257, also a child of owner_.
  auto* second = new CListBoxEx(257, &owner_);
  second->setGeometry(10, 200, 200, 36);
  second->AddItem(CListBoxEx::kPlainLine, QStringLiteral("Other"), 9);
  ShowActive();

  ASSERT_TRUE(list_->OpenEdit(2));
  QTest::keyClicks(list_->editor(), QStringLiteral("Kept"));
  ASSERT_TRUE(second->OpenEdit(0));

  // The first rename ends as if it had lost the focus: its text is kept.
  EXPECT_EQ(list_->editor(), nullptr);
  EXPECT_EQ(list_->lineText(2), QStringLiteral("Kept"));
  EXPECT_NE(second->editor(), nullptr);
  // Only the first list's commit is posted; opening the second rename posts nothing.
  EXPECT_EQ(owner_.Take(), (std::vector<Message>{{kCommitted, kListId, 2}}));
}

TEST_F(ListBox, HoverFollowsTheCursorWhileNoRenameIsOpen) {
  FillMacroNames();
  const auto move = [&](QPoint p) {
    // Buttonless move events sent straight to the viewport update the hover without pressing
    // anything.
    QMouseEvent e(QEvent::MouseMove, p, list_->viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list_->viewport(), &e);
  };
  move(LineCentre(1));
  EXPECT_EQ(list_->hoverLine(), 1);
  move(LineCentre(2));
  EXPECT_EQ(list_->hoverLine(), 2);

  ASSERT_TRUE(list_->OpenEdit(0));
  move(LineCentre(0));
  // While a rename is open, the hover stays on row 2 even though the cursor is over row 0.
  EXPECT_EQ(list_->hoverLine(), 2);
}

}  // namespace
}  // namespace orbeko
