// Every picture the controls and the main window load exists, under its exact name, in its size.
#include <gtest/gtest.h>

#include <QColor>
#include <QFileInfo>
#include <QImageReader>
#include <QRegion>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "controls/SkinLayout.h"
#include "controls/SkinResources.h"

namespace orbeko {
namespace {

// Reads only the image header. A missing or unreadable file yields an invalid size, so the size
// checks also fail for absent files.
QSize SizeOfFile(const QString& relativePath) {
  return QImageReader(SkinPath(relativePath)).size();
}

TEST(SkinFiles, SkinFilesHaveTheirNamesAndSizes) {
  const QSize info = ToQSize(skin::info::kSize);
  // Pictures outside the face triples, each with the size its code expects. The sub-menu pictures
  // share the group width.
  const struct {
    const char* path;
    QSize size;
  } files[] = {
      {skin::info::kOkOnly.normal, info},
      {skin::info::kOkOnly.over, info},
      {skin::info::kOkOnly.down, info},
      {skin::info::kOkCancel.normal, info},
      {skin::info::kOkCancel.over, info},
      {skin::info::kOkCancel.down, info},
      {skin::progress::kBackground, ToQSize(skin::progress::kSize)},
      {skin::progress::kFill, ToQSize(skin::progress::kSize)},
      {skin::slider::kThumb, ToQSize(skin::slider::kThumbSize)},
      {skin::menupics::kModel.normal, QSize(skin::menupics::kModelWidth, 24)},
      {skin::menupics::kModel.over, QSize(skin::menupics::kModelWidth, 24)},
      {skin::menupics::kModel.down, QSize(skin::menupics::kModelWidth, 24)},
      {skin::menupics::kGroup.normal, QSize(skin::menupics::kGroupWidth, 24)},
      {skin::menupics::kGroup.over, QSize(skin::menupics::kGroupWidth, 24)},
      {skin::menupics::kGroup.down, QSize(skin::menupics::kGroupWidth, 24)},
      {skin::menupics::kSub.normal, QSize(skin::menupics::kGroupWidth, 24)},
      {skin::menupics::kSub.over, QSize(skin::menupics::kGroupWidth, 24)},
      {skin::menupics::kSub.down, QSize(skin::menupics::kGroupWidth, 24)},
  };
  // The base, advanced, combo and macro choice pages share the settings-page size.
  const QSize page = ToQSize(skin::settingpage::kSize);
  // Each pair is a picture triple and the size that all three of its files must have.
  for (const auto& [set, size] :
       {std::pair{skin::setting::kPictures, ToQSize(skin::setting::kSize)}, std::pair{skin::basepage::kPictures, page},
        std::pair{skin::advancedpage::kPictures, page}, std::pair{skin::combopage::kPictures, page},
        std::pair{skin::macrochoice::kPictures, page},
        std::pair{skin::macropage::kPictures, ToQSize(skin::macropage::kSize)},
        std::pair{skin::ledpage::kEnglish, ToQSize(skin::ledpage::kSize)},
        std::pair{skin::ledpage::kChinese, ToQSize(skin::ledpage::kSize)},
        std::pair{skin::ledpage::kEnglishK42, ToQSize(skin::ledpage::kSize)},
        std::pair{skin::ledpage::kChineseK42, ToQSize(skin::ledpage::kSize)},
        std::pair{skin::stspage::kPictures, ToQSize(skin::stspage::kSize)},
        std::pair{skin::supportpage::kPictures, ToQSize(skin::supportpage::kSize)},
        std::pair{skin::rules::kPictures, ToQSize(skin::rules::kSize)}}) {
    for (const char* path : {set.normal, set.over, set.down}) {
      EXPECT_TRUE(QFileInfo::exists(SkinPath(path))) << path;
      EXPECT_EQ(SizeOfFile(QString::fromLatin1(path)), size) << path;
    }
  }
  for (const auto& f : files) {
    const QString path = QString::fromLatin1(f.path);
    // The path SkinPath resolves must keep the requested file name exactly, and the file must
    // exist there.
    EXPECT_TRUE(QFileInfo(SkinPath(path)).fileName() == QFileInfo(path).fileName() && QFileInfo::exists(SkinPath(path)))
        << f.path;
    EXPECT_EQ(SizeOfFile(path), f.size) << f.path;
  }
  // Level pictures are numbered from 0 to kTrophyCount - 1 through the format's argument, and each
  // must match the level picture rectangle.
  for (int level = 0; level < skin::stspage::kTrophyCount; ++level) {
    const QString path = QString::fromLatin1(skin::stspage::kLevelPictureFormat).arg(level);
    EXPECT_EQ(SizeOfFile(path), ToQRect(skin::stspage::kLevelPicture).size()) << path.toStdString();
  }
  for (const auto& icon : skin::listicons::kIcons) {
    EXPECT_EQ(SizeOfFile(QString::fromLatin1(icon.normal)), QSize(16, 16)) << icon.normal;
    EXPECT_EQ(SizeOfFile(QString::fromLatin1(icon.selected)), QSize(16, 16)) << icon.selected;
  }
  // Names are exact: the file system tells case apart.
  EXPECT_FALSE(QFileInfo::exists(SkinPath("info/info_normal.bmp")));
}

// Faces compiled in as numbered resources, checked through the same loaders the windows use.
TEST(SkinFiles, NumberedPicturesHaveTheirSizes) {
  const QSize face = ToQSize(skin::mainwnd::kSize);
  for (const auto& ids : {skin::mainwnd::kChineseFace, skin::mainwnd::kEnglishFace}) {
    for (int id : {ids.normal, ids.over, ids.down}) EXPECT_EQ(LoadBitmapResource(id).size(), face) << id;
  }
  for (const auto& ids : {skin::mainset::kChineseFace, skin::mainset::kEnglishFace}) {
    for (int id : {ids.normal, ids.over, ids.down}) {
      EXPECT_EQ(LoadBitmapResource(id).size(), ToQSize(skin::mainset::kSize)) << id;
    }
  }
  EXPECT_EQ(LoadBitmapResource(skin::scrollbar::kResource).size(), QSize(163, 54));
  // Language indices run from 1 to kCount inclusive, and each needs a 37 by 22 flag and an icon.
  for (int index = 1; index <= skin::language::kCount; ++index) {
    EXPECT_EQ(LoadBitmapResource(skin::language::FlagResource(index)).size(), QSize(37, 22)) << index;
    EXPECT_EQ(LoadPngResource(skin::language::IconResource(index)).size(), ToQSize(skin::language::kIconSize)) << index;
  }
  // The language popup's skin has the 116 by 273 size the language menu test expects of the popup.
  EXPECT_EQ(LoadPngResource(skin::language::kPopupSkin).size(), QSize(116, 273));
  EXPECT_EQ(LoadIconPixmap(skin::xpmenu::kConfigIcon).size(), QSize(16, 16));
  EXPECT_EQ(LoadIconPixmap(skin::xpmenu::kExitIcon).size(), QSize(16, 16));
  EXPECT_FALSE(LoadIconResource(skin::mainwnd::kAppIcon).isNull());
  // The loader must return a null pixmap for this id rather than any picture.
  EXPECT_TRUE(LoadBitmapResource(4242).isNull());
}

// The windows cut every control out of the normal, over and down pictures at the control's rectangle
// and show the rest from the normal one. So a face must change between its pictures only inside its
// controls (else a cut-out shows a seam), and must change inside every control (else a control drawn
// somewhere else than its rectangle goes unnoticed).
struct Control {
  // The area the window cuts from the three pictures for one control.
  QRect rect;
  bool hovers = true;  // false: a control without a hover look, which changes only when pressed
};

// Checks two things on a face's normal, over and down pictures. No pixel outside the controls may
// change between them. Each control must change in its down picture and, when it hovers, in its
// over picture. Strays are counted but only the first is reported, so a failure names where to
// look.
void ExpectStatesOnlyAtControls(const QImage& normal, const QImage& over, const QImage& down,
                                const std::vector<Control>& controls, const QString& what) {
  ASSERT_FALSE(normal.isNull()) << what.toStdString();
  // Converting all three to one format makes pixel() comparisons independent of how each file was
  // stored.
  const QImage n = normal.convertToFormat(QImage::Format_RGB32);
  const QImage o = over.convertToFormat(QImage::Format_RGB32);
  const QImage d = down.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(n.size(), o.size()) << what.toStdString();
  ASSERT_EQ(n.size(), d.size()) << what.toStdString();
  QRegion inside;
  // A region union handles overlapping controls; a pixel in any of them is exempt from the stray
  // check.
  for (const Control& c : controls) inside += c.rect;
  int strays = 0;
  QPoint first;
  for (int y = 0; y < n.height(); ++y) {
    for (int x = 0; x < n.width(); ++x) {
      if (inside.contains(QPoint(x, y))) continue;
      if (n.pixel(x, y) != o.pixel(x, y) || n.pixel(x, y) != d.pixel(x, y)) {
        // The post-increment records the position only for the first stray.
        if (strays++ == 0) first = QPoint(x, y);
      }
    }
  }
  EXPECT_EQ(strays, 0) << what.toStdString() << ": pictures differ outside the controls, first at " << first.x() << ","
                       << first.y();
  for (const Control& c : controls) {
    const QRect& r = c.rect;
    if (c.hovers) {
      // Comparing copies of the rectangle compares its pixels, so a control whose pictures agree
      // everywhere fails.
      EXPECT_NE(n.copy(r), o.copy(r)) << what.toStdString() << ": no hover look at " << r.x() << "," << r.y();
    }
    EXPECT_NE(n.copy(r), d.copy(r)) << what.toStdString() << ": no pressed look at " << r.x() << "," << r.y();
  }
}

// A slanted tab shows its pictures only inside its outline, so its soft edge may reach a pixel past the
// outline's corners.
QRect TabBox(const skin::Quad& q) {
  // Grows the outline's bounds by a pixel before the top-left corner and past the far corner. For
  // bounds at x 10 and 20 wide, the box spans x 9 to 31.
  const skin::Rect b = skin::BoundsOf(q);
  return QRect(b.left - 1, b.top - 1, b.width() + 3, b.height() + 3);
}

TEST(SkinFiles, ButtonPageFacesChangeOnlyAtTheirControls) {
  namespace mainset = skin::mainset;
  // Both language faces are checked, each with its own placement of the language-dependent
  // controls.
  for (const bool chinese : {true, false}) {
    std::vector<Control> controls;
    for (const auto& r : mainset::kDpiButtons) controls.push_back({ToQRect(r)});
    for (const auto& r : mainset::kRates) controls.push_back({ToQRect(r)});
    for (const auto& r : {mainset::kPrecision, mainset::kLinesChoice.For(chinese), mainset::kScreenChoice.For(chinese),
                          mainset::kLinesUp.For(chinese), mainset::kLinesDown.For(chinese)}) {
      controls.push_back({ToQRect(r)});
    }
    for (const auto& q : mainset::kTabs) controls.push_back({TabBox(q)});
    // The numbered resource ids of the chosen language's normal, over and down faces.
    const skin::ResourceTriple& ids = chinese ? mainset::kChineseFace : mainset::kEnglishFace;
    ExpectStatesOnlyAtControls(LoadBitmapResource(ids.normal).toImage(), LoadBitmapResource(ids.over).toImage(),
                               LoadBitmapResource(ids.down).toImage(), controls,
                               chinese ? QStringLiteral("Chinese button page") : QStringLiteral("English button page"));
  }
}

TEST(SkinFiles, AssignmentDialogFacesChangeOnlyAtTheirControls) {
  // Controls in rects must have both a hover and a pressed look; those in pressOnly need only a
  // pressed one.
  auto check = [](const skin::Triple& files, const std::vector<skin::Rect>& rects,
                  const std::vector<skin::Rect>& pressOnly = {}) {
    std::vector<Control> controls;
    for (const auto& r : rects) controls.push_back({ToQRect(r)});
    for (const auto& r : pressOnly) controls.push_back({ToQRect(r), false});
    ExpectStatesOnlyAtControls(
        LoadSkinImage(QString::fromLatin1(files.normal)), LoadSkinImage(QString::fromLatin1(files.over)),
        LoadSkinImage(QString::fromLatin1(files.down)), controls, QString::fromLatin1(files.normal));
  };
  namespace setting = skin::setting;
  std::vector<skin::Rect> dialog{setting::kClose, setting::kDisableBox, setting::kDefault, setting::kOk};
  dialog.insert(dialog.end(), setting::kTabs.begin(), setting::kTabs.end());
  check(setting::kPictures, dialog);
  std::vector<skin::Rect> advanced, paths;
  // Each advanced row adds its option and browse buttons as hovering controls and its path field
  // as press only.
  for (const auto& row : skin::advancedpage::kRows) {
    advanced.insert(advanced.end(), {row.option, row.browse});
    paths.push_back(row.path);
  }
  check(skin::advancedpage::kPictures, advanced, paths);
  // The combo page's controls are its boxes, all hovering.
  check(skin::combopage::kPictures, {skin::combopage::kBoxes.begin(), skin::combopage::kBoxes.end()});
}

// The macro page has one face for both languages, and some of its controls sit elsewhere in Chinese. A
// pixel that changes between its pictures must belong to one control only, whichever language places
// it, else cutting one control shows another's hover or press (still areas such as the lists, edits and
// captions show no state at all).
TEST(SkinFiles, MacroPageFacesChangeOnlyAtTheirControls) {
  namespace macropage = skin::macropage;
  // The macro buttons are drawn once, at their English places.
  std::vector<skin::Rect> shared{
      macropage::kGroupButton,    macropage::kNewMacro,       macropage::kDeleteMacro.english,
      macropage::kImport.english, macropage::kExport.english, macropage::kInsertEvent,
      macropage::kDeleteEvent,    macropage::kModifyEvent,    macropage::kRecord,
      macropage::kNoPause,        macropage::kCountOption,    macropage::kKeyOption,
      macropage::kKeyOk,          macropage::kPauseOption,    macropage::kPauseOk,
      macropage::kMoveOption,     macropage::kMoveXUp,        macropage::kMoveXDown,
      macropage::kMoveYUp,        macropage::kMoveYDown,      macropage::kMoveOk};
  // The mouse buttons also sit at one place for both languages.
  shared.insert(shared.end(), macropage::kMouseButtons.begin(), macropage::kMouseButtons.end());
  // Controls placed differently per language; each pass below uses the position for its language.
  const std::vector<skin::LangRect> placed{macropage::kLoopHeld, macropage::kLoopToggle};
  const QImage normal = LoadSkinImage(QString::fromLatin1(macropage::kPictures.normal));
  const QImage over = LoadSkinImage(QString::fromLatin1(macropage::kPictures.over));
  const QImage down = LoadSkinImage(QString::fromLatin1(macropage::kPictures.down));
  // The same face files are checked once per language, since one set serves both.
  for (const bool chinese : {true, false}) {
    std::vector<Control> controls;
    for (const auto& r : shared) controls.push_back({ToQRect(r)});
    for (const auto& r : placed) controls.push_back({ToQRect(r.For(chinese))});
    ExpectStatesOnlyAtControls(normal, over, down, controls,
                               chinese ? QStringLiteral("Chinese macro page") : QStringLiteral("English macro page"));
  }

  // Each owner's area in either language.
  std::vector<QRegion> owners;
  for (const auto& r : shared) owners.emplace_back(ToQRect(r));
  // A per-language control owns both of its positions, so a changing pixel there is counted once,
  // wherever the language places it.
  for (const auto& r : placed) owners.push_back(QRegion(ToQRect(r.chinese)) + ToQRect(r.english));
  // Lists, edit fields and captions own their areas too. A changing pixel there counts as crossed
  // when a control also claims it.
  for (const auto& r : {macropage::kMacroList, macropage::kEventList, macropage::kCountEdit, macropage::kKeyEdit,
                        macropage::kPauseEdit, macropage::kMoveXEdit, macropage::kMoveYEdit}) {
    owners.emplace_back(ToQRect(r));
  }
  for (const auto& r : macropage::kCaptions) owners.emplace_back(ToQRect(r));
  const QImage n = normal.convertToFormat(QImage::Format_RGB32);
  const QImage o = over.convertToFormat(QImage::Format_RGB32);
  const QImage d = down.convertToFormat(QImage::Format_RGB32);
  ASSERT_TRUE(n.size() == o.size() && n.size() == d.size());
  int crossed = 0;
  QPoint first;
  for (int y = 0; y < n.height(); ++y) {
    for (int x = 0; x < n.width(); ++x) {
      // Pixels equal in all three pictures cannot show another control's state, so they are
      // skipped.
      if (n.pixel(x, y) == o.pixel(x, y) && n.pixel(x, y) == d.pixel(x, y)) continue;
      int holders = 0;
      for (const QRegion& r : owners) holders += r.contains(QPoint(x, y)) ? 1 : 0;
      // crossed grows only when a pixel has more than one owner, and the post-increment saves the
      // first such pixel. Changing pixels with no owner are left to the per-language passes above.
      if (holders > 1 && crossed++ == 0) first = QPoint(x, y);
    }
  }
  EXPECT_EQ(crossed, 0) << "a changing pixel lies in more than one control or still area, first at " << first.x() << ","
                        << first.y();
}

// The lighting page's four face sets, each with its own layout; the K42's show no body light options.
struct LightingSet {
  // One face set of the lighting page and the layout it follows: the language picks the control
  // positions, and k42 drops the body light row.
  skin::Triple files;
  bool chinese;
  bool k42;
};
constexpr LightingSet kLightingSets[] = {{skin::ledpage::kEnglish, false, false},
                                         {skin::ledpage::kChinese, true, false},
                                         {skin::ledpage::kEnglishK42, false, true},
                                         {skin::ledpage::kChineseK42, true, true}};

// The normal, over and down faces of a triple, in one pixel format for direct comparison.
std::array<QImage, 3> LoadFaces(const skin::Triple& files) {
  return {LoadSkinImage(QString::fromLatin1(files.normal)).convertToFormat(QImage::Format_RGB32),
          LoadSkinImage(QString::fromLatin1(files.over)).convertToFormat(QImage::Format_RGB32),
          LoadSkinImage(QString::fromLatin1(files.down)).convertToFormat(QImage::Format_RGB32)};
}

TEST(SkinFiles, LightingPageFacesChangeOnlyAtTheirControls) {
  namespace ledpage = skin::ledpage;
  for (const auto& set : kLightingSets) {
    std::vector<Control> controls;
    for (const auto& r : ledpage::kModes) controls.push_back({ToQRect(r.For(set.chinese))});
    // The K42 sets have no body light options, so those two controls are required only on the
    // others.
    if (!set.k42) {
      controls.push_back({ToQRect(ledpage::kBodyOn.For(set.chinese))});
      controls.push_back({ToQRect(ledpage::kBodyOff.For(set.chinese))});
    }
    // Swatches are placed by index and language.
    for (int i = 0; i < ledpage::kSwatchCount; ++i) controls.push_back({ToQRect(ledpage::SwatchRect(i, set.chinese))});
    const auto faces = LoadFaces(set.files);
    ExpectStatesOnlyAtControls(faces[0], faces[1], faces[2], controls, QString::fromLatin1(set.files.normal));
  }
}

// The page reads the colour under the cursor off the wheel and shows each swatch's colour as the chosen
// one, so both must carry their colours exactly, in every state.
TEST(SkinFiles, LightingFacesCarryExactColours) {
  namespace ledpage = skin::ledpage;
  // The wheel is treated as an ellipse inscribed in its rectangle, with half axes a and b.
  const QRectF wheel(ToQRect(ledpage::kWheel));
  const qreal a = wheel.width() / 2, b = wheel.height() / 2;
  for (const auto& set : kLightingSets) {
    for (const QImage& face : LoadFaces(set.files)) {
      ASSERT_FALSE(face.isNull()) << set.files.normal;
      for (int i = 0; i < ledpage::kSwatchCount; ++i) {
        const QPoint middle = ToQRect(ledpage::SwatchRect(i, set.chinese)).center();
        const auto& c = ledpage::kSwatches[static_cast<std::size_t>(i)];
        // The swatch's middle pixel must match its table colour exactly, in each of the three
        // faces.
        EXPECT_EQ(face.pixel(middle), qRgb(c.r, c.g, c.b)) << set.files.normal << " swatch " << i;
      }
      int wrong = 0;
      QPoint first;
      // Every third pixel in each direction is sampled.
      for (int y = wheel.top(); y < wheel.bottom(); y += 3) {
        for (int x = wheel.left(); x < wheel.right(); x += 3) {
          // Offsets from the centre are taken at pixel centres (+0.5) and scaled by the half axes,
          // so r is 1 on the ellipse's edge.
          const qreal dx = (x + 0.5 - wheel.center().x()) / a, dy = (y + 0.5 - wheel.center().y()) / b;
          const qreal r = std::hypot(dx, dy);
          if (r > 1 || r < 0.2) continue;  // the hue of the white middle is too coarse to check
          // y is negated because image rows grow downwards, so hue rises anticlockwise from the
          // right. Straight right gives 0, and straight up gives atan2(1, 0) / 2π = 0.25. Straight
          // down gives -0.25, which wraps to 0.75.
          qreal hue = std::atan2(-dy, dx) / (2 * M_PI);
          if (hue < 0) hue += 1;
          const QColor got = QColor::fromRgb(face.pixel(x, y));
          const qreal hueOff = std::abs(got.hsvHueF() - hue);
          // Hue distance is taken around the circle, so 0.995 against 0.003 is 0.008 apart and
          // passes. Saturation must match r within 0.02, and value must be full.
          if (std::min(hueOff, 1 - hueOff) > 0.01 || std::abs(got.hsvSaturationF() - r) > 0.02 || got.value() != 255) {
            if (wrong++ == 0) first = QPoint(x, y);
          }
        }
      }
      EXPECT_EQ(wrong, 0) << set.files.normal << ": the wheel is not a pure hue and saturation disc, first at "
                          << first.x() << "," << first.y();
    }
  }
}

// Without a body light the K42's faces show only the plain panel where the others have that row's title
// and options: every pixel row there is one colour.
TEST(SkinFiles, K42LightingFacesLeaveTheBodyLightRowEmpty) {
  namespace ledpage = skin::ledpage;
  // True when every row of r is one colour. Each row is compared with its own leftmost pixel, so
  // rows may differ from one another.
  auto plain = [](const QImage& face, const QRect& r) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) {
        if (face.pixel(x, y) != face.pixel(r.left(), y)) return false;
      }
    }
    return true;
  };
  for (const auto& set : kLightingSets) {
    const auto faces = LoadFaces(set.files);
    // The body light caption (index 1 of kCaptions) and the two option areas, at the set's
    // language positions.
    for (const auto& area : {ledpage::kCaptions[1], ledpage::kBodyOn, ledpage::kBodyOff}) {
      const QRect r = ToQRect(area.For(set.chinese));
      for (const QImage& face : faces) {
        ASSERT_FALSE(face.isNull()) << set.files.normal;
        // Plain exactly when the set is a K42, so the other sets must have something drawn there.
        EXPECT_EQ(plain(face, r), set.k42) << set.files.normal << " at " << r.x() << "," << r.y();
      }
    }
  }
}

TEST(SkinFiles, StatisticsFacesChangeOnlyAtTheirControls) {
  namespace stspage = skin::stspage;
  // The level bar's full extent: kLevelBarFull pixels from its left edge, between its top and
  // bottom.
  const QRect bar(stspage::kLevelBarLeft, stspage::kLevelBarTop, stspage::kLevelBarFull,
                  stspage::kLevelBarBottom - stspage::kLevelBarTop);
  // Reset hovers; the bar and the trophies change only in the down face.
  std::vector<Control> controls{{ToQRect(stspage::kReset)}, {bar, false}};
  for (int i = 0; i < stspage::kTrophyCount; ++i) controls.push_back({ToQRect(stspage::TrophyRect(i)), false});
  const auto faces = LoadFaces(stspage::kPictures);
  ExpectStatesOnlyAtControls(faces[0], faces[1], faces[2], controls, QStringLiteral("statistics page"));

  // The page shows the bar as wide as the level reached, cut from the down face: it must be filled to
  // its end, in every row.
  int unfilled = 0;
  for (int y = bar.top(); y <= bar.bottom(); ++y) {
    // A bar pixel left the same in normal and down would show as a gap in the filled bar.
    for (int x = bar.left(); x <= bar.right(); ++x) unfilled += faces[0].pixel(x, y) == faces[2].pixel(x, y) ? 1 : 0;
  }
  EXPECT_EQ(unfilled, 0) << "pixels of the level bar not filled in the down face";

  // The counters are written in the page's number colour over the number column: it stays dark there.
  int bright = 0;
  for (const auto& row : stspage::kRows) {
    for (int y = row[0]; y < row[1]; ++y) {
      // The number column spans x 150 to 264, over each row's vertical range [row[0], row[1]).
      for (int x = 150; x < 265; ++x) {
        const QColor c = QColor::fromRgb(faces[0].pixel(x, y));
        // A pixel counts as bright when any of its channels exceeds 0x30.
        bright += std::max({c.red(), c.green(), c.blue()}) > 0x30 ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(bright, 0) << "the number column is not dark";
}

TEST(SkinFiles, SupportPageFacesChangeOnlyAtTheirControls) {
  namespace supportpage = skin::supportpage;
  std::vector<Control> controls;
  for (const auto& r : {supportpage::kCheckUpdate, supportpage::kWebSite, supportpage::kImport, supportpage::kExport,
                        supportpage::kRestore, supportpage::kAutostart, supportpage::kRules}) {
    controls.push_back({ToQRect(r)});
  }
  const auto faces = LoadFaces(supportpage::kPictures);
  ExpectStatesOnlyAtControls(faces[0], faces[1], faces[2], controls, QStringLiteral("support page"));

  // The page writes the versions in light blue from the top of their rectangles: the face stays dark
  // there (a panel's hairline edge may cross), so the figures read.
  for (const auto& area : {supportpage::kDriverVersion, supportpage::kFirmwareVersion}) {
    // Scanning starts 4 rows above each version rectangle and is kept within the face's bounds; 30
    // rows are checked from there.
    const QRect lines = ToQRect(area).adjusted(0, -4, 0, 0).intersected(faces[0].rect());
    int bright = 0;
    for (int y = lines.top(); y < lines.top() + 30; ++y) {
      for (int x = lines.left(); x <= lines.right(); ++x) {
        const QColor c = QColor::fromRgb(faces[0].pixel(x, y));
        // Any channel above 0x40 counts as bright.
        bright += std::max({c.red(), c.green(), c.blue()}) > 0x40 ? 1 : 0;
      }
    }
    EXPECT_EQ(bright, 0) << "the version line at " << area.left << "," << area.top << " is not dark";
  }
}

// Every control of the rules window must have both a hover and a pressed look.
TEST(SkinFiles, RulesWindowFacesChangeOnlyAtTheirControls) {
  namespace rules = skin::rules;
  std::vector<Control> controls;
  for (const auto& r : {rules::kClose, rules::kEnabledBox, rules::kAdd, rules::kRemove, rules::kDefaultChooser,
                        rules::kOk, rules::kCancel}) {
    controls.push_back({ToQRect(r)});
  }
  const auto faces = LoadFaces(rules::kPictures);
  ExpectStatesOnlyAtControls(faces[0], faces[1], faces[2], controls, QStringLiteral("rules window"));
}

// Each level picture covers the face's middle: its edge continues the face around it, and no two levels
// look alike.
TEST(SkinFiles, LevelPicturesFitTheStatisticsFace) {
  namespace stspage = skin::stspage;
  // The rectangle of the face that each level picture replaces.
  const QRect area = ToQRect(stspage::kLevelPicture);
  const QImage face =
      LoadSkinImage(QString::fromLatin1(stspage::kPictures.normal)).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(face.isNull());
  QImage previous;
  for (int level = 0; level < stspage::kTrophyCount; ++level) {
    const QString path = QString::fromLatin1(stspage::kLevelPictureFormat).arg(level);
    const QImage picture = LoadSkinImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), area.size()) << path.toStdString();
    int seams = 0;
    for (int x = 0; x < area.width(); ++x) {
      // The top and bottom rows, and then the left and right columns, are compared with the face
      // under them. Corners are counted twice, which does not change whether the total is zero.
      for (const int y : {0, area.height() - 1}) seams += picture.pixel(x, y) != face.pixel(area.x() + x, area.y() + y);
    }
    for (int y = 0; y < area.height(); ++y) {
      for (const int x : {0, area.width() - 1}) seams += picture.pixel(x, y) != face.pixel(area.x() + x, area.y() + y);
    }
    EXPECT_EQ(seams, 0) << path.toStdString() << ": its edge differs from the face around it";
    // previous starts as a null image, so level 0 is compared against it; each later level is
    // compared with the one before.
    EXPECT_NE(picture, previous) << path.toStdString();
    previous = picture;
  }
}

}  // namespace
}  // namespace orbeko
