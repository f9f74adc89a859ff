// Bitmap buttons: looks cut from window pictures, hover hand-over, irregular buttons' clicks.
#include <gtest/gtest.h>

#include <QDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <string>

#include "controls/CBitmapEdit.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/CIrrButton.h"
#include "controls/SkinLayout.h"
#include "controls/SkinResources.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

QPixmap Plain(QColor color, QSize size = QSize(200, 100)) {
  QPixmap p(size);
  p.fill(color);
  return p;
}

// The pointer arriving at `pos` of `w`, as the window system reports it.
void MoveInto(QWidget* w, QPoint pos) {
  QEnterEvent enter(pos, w->mapTo(w->window(), pos), w->mapToGlobal(pos));
  QCoreApplication::sendEvent(w, &enter);
  QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &move);
}

void Leave(QWidget* w) {
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(w, &leave);
}

// A page that records the mouse moves it is told about.
class Page : public QWidget {
 public:
  Page() { setMouseTracking(true); }
  std::vector<QPoint> moves;

 protected:
  void mouseMoveEvent(QMouseEvent* e) override { moves.push_back(e->position().toPoint()); }
};

TEST(BitmapButton, CutsEachLookFromItsWindowPictureAtItsRectangle) {
  QPixmap normal = Plain(Qt::black);
  {
    QPainter p(&normal);
    p.fillRect(QRect(40, 20, 30, 10), Qt::red);
  }
  CGDIBitmapBtn button;
  button.SetPictures(QRect(40, 20, 30, 10), normal, Plain(Qt::green), Plain(Qt::blue), normal);
  button.resize(30, 10);
  const QImage shown = button.grab().toImage();
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(29, 9), QColor(Qt::red));

  // A picture that failed to load leaves that look empty; the button still works.
  CGDIBitmapBtn empty;
  empty.SetPictures(QRect(0, 0, 10, 10), QPixmap(), QPixmap(), QPixmap(), QPixmap());
  int clicks = 0;
  QObject::connect(&empty, &QAbstractButton::clicked, [&] { ++clicks; });
  empty.resize(10, 10);
  QTest::mouseClick(&empty, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

// Faces on disk, as pages have them: a control that shows only its normal look never decodes the hover
// and pressed faces whole, and each look it does show is its own piece of the right face.
TEST(BitmapButton, DecodesOnlyTheFacesItShowsAndOnlyItsPiece) {
  test::TempDir dir;
  const auto save = [&](const char* name, QColor color) {
    QPixmap face = Plain(Qt::black);
    QPainter(&face).fillRect(QRect(40, 20, 30, 10), color);
    const QString path = QString::fromStdString(dir / name);
    EXPECT_TRUE(face.save(path, "BMP"));
    return path;
  };
  const SkinTriple faces{SkinPicture::FromPath(save("normal.bmp", Qt::red)),
                         SkinPicture::FromPath(save("over.bmp", Qt::green)),
                         SkinPicture::FromPath(save("down.bmp", Qt::blue))};
  CGDIBitmapBtn button;
  button.SetSkin(QRect(40, 20, 30, 10), faces);
  EXPECT_FALSE(faces.normal.isLoaded() || faces.over.isLoaded() || faces.down.isLoaded());
  EXPECT_EQ(button.grab().toImage().pixelColor(0, 0), QColor(Qt::red));
  button.SetCheckStyle(true);
  button.SetCheck(true);
  EXPECT_EQ(button.grab().toImage().pixelColor(29, 9), QColor(Qt::blue));
  EXPECT_EQ(button.Picture(CGDIBitmapBtn::Look::kHover).size(), QSize(30, 10));
  EXPECT_EQ(button.Picture(CGDIBitmapBtn::Look::kHover).toImage().pixelColor(15, 5), QColor(Qt::green));
  EXPECT_FALSE(faces.normal.isLoaded() || faces.over.isLoaded() || faces.down.isLoaded());

  // Once the page needs a face whole, pieces come from it; a piece reaching outside the picture, or a
  // missing file, still cuts like a whole picture would.
  EXPECT_EQ(faces.over.get().size(), QSize(200, 100));
  EXPECT_EQ(faces.over.Piece(QRect(40, 20, 30, 10)).toImage().pixelColor(0, 0), QColor(Qt::green));
  EXPECT_EQ(faces.down.Piece(QRect(190, 90, 20, 20)).size(), faces.down.get().copy(190, 90, 20, 20).size());
  EXPECT_TRUE(SkinPicture::FromPath(QString::fromStdString(dir / "missing.bmp")).Piece(QRect(0, 0, 5, 5)).isNull());
}

// The image plugins mapped into this process (Qt's GIF, ICO, JPEG readers).
int ImagePluginsMapped() {
  const std::string maps = test::ReadFile("/proc/self/maps");
  int count = 0;
  for (std::size_t at = maps.find("/imageformats/"); at != std::string::npos; at = maps.find("/imageformats/", at + 1))
    ++count;
  return count;
}

TEST(SkinPictures, AreReadInTheFormatTheirNamesSayWithoutAskingEveryImagePlugin) {
  // The build's own pictures: writing one here would load the plugins already.
  const int before = ImagePluginsMapped();
  const QImage face = LoadSkinImage(QString::fromLatin1(skin::info::kOkOnly.normal));  // BMP
  EXPECT_FALSE(face.isNull());
  const SkinPicture scrollBar = BitmapResourcePicture(skin::scrollbar::kResource);  // PNG
  EXPECT_TRUE(scrollBar.size().isValid());
  EXPECT_FALSE(scrollBar.Piece(QRect(0, 0, 4, 4)).isNull());
  EXPECT_FALSE(scrollBar.get().isNull());
  EXPECT_EQ(ImagePluginsMapped(), before);

  // A picture whose name says another format, as one put in the skin by hand may: still read.
  test::TempDir dir;
  const QString misnamed = QString::fromStdString(dir / "misnamed.bmp");
  ASSERT_TRUE(Plain(Qt::red, QSize(20, 10)).save(misnamed, "PNG"));
  EXPECT_EQ(ReadSkinImage(misnamed).pixelColor(3, 3), QColor(Qt::red));
  EXPECT_EQ(SkinPicture::FromPath(misnamed).size(), QSize(20, 10));
  EXPECT_EQ(SkinPicture::FromPath(misnamed).Piece(QRect(2, 2, 4, 4)).toImage().pixelColor(1, 1), QColor(Qt::red));
}

TEST(BitmapButton, CheckStyleFollowsTheSelectedState) {
  Page page;
  CGDIBitmapBtn button(&page);
  button.setGeometry(10, 10, 40, 20);
  button.SetCheckStyle(true);
  button.SetCheck(true);
  EXPECT_EQ(button.CurrentLook(), CGDIBitmapBtn::Look::kPressed);
  button.SetCheck(false);
  EXPECT_EQ(button.CurrentLook(), CGDIBitmapBtn::Look::kNormal);
  MoveInto(&button, QPoint(5, 5));
  EXPECT_EQ(button.CurrentLook(), CGDIBitmapBtn::Look::kHover);
  button.SetCheck(true);
  EXPECT_EQ(button.CurrentLook(), CGDIBitmapBtn::Look::kPressed);
  button.setEnabled(false);
  button.SetCheck(false);
  Leave(&button);
  EXPECT_EQ(button.CurrentLook(), CGDIBitmapBtn::Look::kDisabled);
}

TEST(BitmapButton, MouseMovesReachThePageAndHoverMovesWithThePointer) {
  Page page;
  page.resize(200, 100);
  CGDIBitmapBtn first(&page), second(&page);
  first.setGeometry(10, 10, 40, 20);
  second.setGeometry(50, 10, 40, 20);

  MoveInto(&first, QPoint(5, 5));
  EXPECT_TRUE(first.IsHovering());
  Leave(&first);
  MoveInto(&second, QPoint(3, 4));
  EXPECT_FALSE(first.IsHovering());
  EXPECT_TRUE(second.IsHovering());
  EXPECT_EQ(page.moves, (std::vector<QPoint>{QPoint(15, 15), QPoint(53, 14)}));
}

// What a click that opens a modal window looks like to the button: the window comes up over it, the
// release and the pointer's way out go to that window, then it closes.
void OpenModalOnClick(QAbstractButton& button) {
  QObject::connect(&button, &QAbstractButton::clicked, &button, [&button] {
    QDialog modal(button.window());
    modal.setGeometry(button.window()->geometry().translated(0, button.window()->height() + 20));
    QTimer::singleShot(0, &modal, [&modal] {
      QTest::mouseRelease(&modal, Qt::LeftButton, {}, QPoint(5, 5));
      QTest::mouseMove(&modal, QPoint(40, 40));
      modal.accept();
    });
    modal.exec();
  });
}

// A push button clicks on its release, so the window system's leave and enter around the modal window
// keep its look right; this holds it so.
TEST(BitmapButton, ComesBackToItsNormalLookAfterTheModalWindowItsClickOpened) {
  QWidget window;
  window.setGeometry(100, 100, 200, 100);
  CGDIBitmapBtn button(&window);
  button.SetPictures(QRect(0, 0, 30, 10), Plain(Qt::red), Plain(Qt::green), Plain(Qt::blue), Plain(Qt::red));
  button.setGeometry(10, 10, 30, 10);
  OpenModalOnClick(button);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::mouseMove(&button, QPoint(5, 5));
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(button.CurrentLook(), CGDIBitmapBtn::Look::kNormal);
  EXPECT_EQ(button.grab().toImage().pixelColor(2, 2), QColor(Qt::red));
}

class IrregularButton : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_.resize(959, 639);
    // The first tab of the main window: a slanted right edge.
    button_.CreateInRegion(QString(), ToQPolygon(skin::mainwnd::kTabs[0]), &parent_);
    QObject::connect(&button_, &QAbstractButton::clicked, [this] { ++clicks_; });
  }
  QWidget parent_;
  CIrrButton button_;
  int clicks_ = 0;
};

TEST_F(IrregularButton, TakesTheBoundingBoxOfItsShape) {
  EXPECT_EQ(button_.geometry(), QRect(30, 85, 180, 36));
  EXPECT_TRUE(button_.HitTest(QPoint(0, 0)));
  EXPECT_FALSE(button_.HitTest(QPoint(178, 1)));  // right of the slanted edge, inside the box
}

TEST_F(IrregularButton, ReportsItsClickOnceOnPress) {
  QTest::mousePress(&button_, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(button_.CurrentLook(), CIrrButton::Look::kPressed);
  QTest::mouseRelease(&button_, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(clicks_, 1);
  QTest::mouseDClick(&button_, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_GE(clicks_, 2);  // a double click counts as a press
}

// The apply button: its click runs the progress window inside the press.
TEST_F(IrregularButton, ComesBackToItsNormalLookAfterTheModalWindowItsClickOpened) {
  button_.SetPictures(Plain(Qt::red, QSize(959, 639)), Plain(Qt::blue, QSize(959, 639)),
                      Plain(Qt::green, QSize(959, 639)), Plain(Qt::red, QSize(959, 639)));
  OpenModalOnClick(button_);
  parent_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
  QTest::mouseMove(&button_, QPoint(20, 20));
  QTest::mousePress(&button_, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(button_.CurrentLook(), CIrrButton::Look::kNormal);
  EXPECT_EQ(button_.grab().toImage().pixelColor(2, 2), QColor(Qt::red));
  // A click without a modal window is still held until the release.
  QTest::mouseMove(&button_, QPoint(20, 20));
  QObject::disconnect(&button_, &QAbstractButton::clicked, &button_, nullptr);
  QTest::mousePress(&button_, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(button_.CurrentLook(), CIrrButton::Look::kPressed);
  QTest::mouseRelease(&button_, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(button_.CurrentLook(), CIrrButton::Look::kHover);
}

TEST_F(IrregularButton, IgnoresAClickOutsideItsShape) {
  QTest::mousePress(&button_, Qt::LeftButton, {}, QPoint(178, 1));
  QTest::mouseRelease(&button_, Qt::LeftButton, {}, QPoint(178, 1));
  EXPECT_EQ(clicks_, 0);
}

TEST_F(IrregularButton, ShowsTheFacePictureAtItsPlace) {
  QPixmap face = Plain(Qt::black, QSize(959, 639));
  {
    QPainter p(&face);
    p.fillRect(QRect(30, 85, 10, 10), Qt::red);
  }
  button_.SetPictures(face, Plain(Qt::blue, QSize(959, 639)), Plain(Qt::green, QSize(959, 639)), face);
  EXPECT_EQ(button_.grab().toImage().pixelColor(2, 2), QColor(Qt::red));
  button_.SetCheckStyle(true);
  button_.SetSelected(true);
  EXPECT_EQ(button_.grab().toImage().pixelColor(2, 2), QColor(Qt::blue));
}

TEST(BitmapEdit, LimitsItsTextAndShowsThePageUnderIt) {
  QPixmap page = Plain(Qt::black);
  {
    QPainter p(&page);
    p.fillRect(QRect(20, 30, 60, 16), QColor(10, 200, 30));
  }
  CBitmapEdit edit;
  edit.setGeometry(20, 30, 60, 16);
  edit.SetBackground(QRect(20, 30, 60, 16), page);
  edit.setText(QString(300, QLatin1Char('7')));
  EXPECT_EQ(edit.text().size(), 256);
  edit.clear();
  EXPECT_EQ(edit.grab().toImage().pixelColor(50, 2), QColor(10, 200, 30));
}

}  // namespace
}  // namespace orbeko
