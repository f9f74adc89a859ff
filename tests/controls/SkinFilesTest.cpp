// Every picture the controls and the main window load exists, under its exact name, in its size.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImageReader>

#include "controls/SkinLayout.h"
#include "controls/SkinResources.h"

namespace orbeko {
namespace {

QSize SizeOfFile(const QString& relativePath) {
  return QImageReader(SkinPath(relativePath)).size();
}

TEST(SkinFiles, SkinFilesHaveTheirNamesAndSizes) {
  const QSize info = ToQSize(skin::info::kSize);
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
  for (const auto& f : files) {
    const QString path = QString::fromLatin1(f.path);
    EXPECT_TRUE(QFileInfo(SkinPath(path)).fileName() == QFileInfo(path).fileName() && QFileInfo::exists(SkinPath(path)))
        << f.path;
    EXPECT_EQ(SizeOfFile(path), f.size) << f.path;
  }
  for (const auto& icon : skin::listicons::kIcons) {
    EXPECT_EQ(SizeOfFile(QString::fromLatin1(icon.normal)), QSize(16, 16)) << icon.normal;
    EXPECT_EQ(SizeOfFile(QString::fromLatin1(icon.selected)), QSize(16, 16)) << icon.selected;
  }
  // Names are exact: the file system tells case apart.
  EXPECT_FALSE(QFileInfo::exists(SkinPath("info/info_normal.bmp")));
}

TEST(SkinFiles, NumberedPicturesHaveTheirSizes) {
  const QSize face = ToQSize(skin::mainwnd::kSize);
  for (const auto& ids : {skin::mainwnd::kChineseFace, skin::mainwnd::kEnglishFace}) {
    for (int id : {ids.normal, ids.over, ids.down}) EXPECT_EQ(LoadBitmapResource(id).size(), face) << id;
  }
  EXPECT_EQ(LoadBitmapResource(skin::scrollbar::kResource).size(), QSize(163, 54));
  for (int index = 1; index <= skin::language::kCount; ++index) {
    EXPECT_EQ(LoadBitmapResource(skin::language::FlagResource(index)).size(), QSize(37, 22)) << index;
    EXPECT_EQ(LoadPngResource(skin::language::IconResource(index)).size(), ToQSize(skin::language::kIconSize)) << index;
  }
  EXPECT_EQ(LoadPngResource(skin::language::kPopupSkin).size(), QSize(116, 273));
  EXPECT_EQ(LoadIconPixmap(skin::xpmenu::kConfigIcon).size(), QSize(16, 16));
  EXPECT_EQ(LoadIconPixmap(skin::xpmenu::kExitIcon).size(), QSize(16, 16));
  EXPECT_FALSE(LoadIconResource(skin::mainwnd::kAppIcon).isNull());
  EXPECT_TRUE(LoadBitmapResource(4242).isNull());
}

}  // namespace
}  // namespace orbeko
