#pragma once

// Where the skinned windows put their controls, how big their pictures are and which numbers the
// numbered pictures have. The skin generator draws every picture from these constants and the windows
// cut their controls out of the pictures at the same constants, so the two cannot drift apart.
// Plain C++ without Qt: the generator, the windows and Qt-free code may all include it.
//
// Rectangles are left, top, right, bottom with right and bottom outside the rectangle (a control at
// 300, 0, 329, 29 is 29 pixels wide). Paths of skin files are relative to <program folder>/skins and
// keep their exact case.

#include <array>

namespace orbeko::skin {

struct Size {
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(const Size&, const Size&) = default;
};

struct Point {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
  constexpr bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// A four-cornered button outline (tabs, profile buttons, apply) in its parent's client coordinates.
using Quad = std::array<Point, 4>;

constexpr Rect BoundsOf(const Quad& q) {
  Rect r{q[0].x, q[0].y, q[0].x, q[0].y};
  for (const Point& p : q) {
    if (p.x < r.left) r.left = p.x;
    if (p.y < r.top) r.top = p.y;
    if (p.x > r.right) r.right = p.x;
    if (p.y > r.bottom) r.bottom = p.y;
  }
  return r;
}

// The three whole-window pictures of a skinned window, in the order the windows keep them.
struct Triple {
  const char* normal;
  const char* over;
  const char* down;
};

// Numbers of a picture set kept as numbered resources (normal, over, down).
struct ResourceTriple {
  int normal;
  int over;
  int down;
};

// The program's message box: the OK-only and the OK + Cancel picture sets.
namespace info {
inline constexpr Size kSize{330, 170};
inline constexpr Rect kClose{300, 0, 329, 29};
inline constexpr Rect kOk{240, 127, 306, 159};
inline constexpr Rect kOkWithCancel{178, 127, 244, 159};
inline constexpr Rect kCancel{245, 127, 311, 159};
inline constexpr Rect kText{90, 73, 305, 91};
inline constexpr Rect kTitle{10, 9, 100, 23};
// The picture set of a box without and with Cancel.
inline constexpr Triple kOkOnly{"Info/Info_Normal.bmp", "Info/Info_Over.bmp", "Info/Info_Down.bmp"};
inline constexpr Triple kOkCancel{"Info/Info_Normal_Cancel.bmp", "Info/Info_Over_Cancel.bmp",
                                  "Info/Info_Down_Cancel.bmp"};
}  // namespace info

// The progress window shown while a profile is written to the mouse.
namespace progress {
inline constexpr Size kSize{330, 80};
inline constexpr Rect kBar{35, 47, 295, 56};
inline constexpr int kBarId = 777;
// Layout rectangle of the "please wait" text: x, y, width, height.
inline constexpr Rect kText{35, 20, 35 + 310, 20 + 40};
inline constexpr const char* kBackground = "ProgressBar/Progress_Normal.png";
inline constexpr const char* kFill = "ProgressBar/Progress_Over.png";
}  // namespace progress

// The slider thumb shared by the pages ("Slider.png" directly under skins).
namespace slider {
inline constexpr const char* kThumb = "Slider.png";
inline constexpr Size kThumbSize{20, 10};
}  // namespace slider

// The scroll-bar skin: a grid of 9 columns by 3 rows (normal, hover, pressed) of square cells.
namespace scrollbar {
inline constexpr int kResource = 166;
inline constexpr Size kSize{163, 54};
inline constexpr int kCell = kSize.width / 9;  // 18: also the thickness of a bar
// Columns of the grid.
inline constexpr int kUpArrow = 0, kDownArrow = 1, kVThumb = 2, kVTrack = 3;
inline constexpr int kLeftArrow = 4, kRightArrow = 5, kHThumb = 6, kHTrack = 7, kCorner = 8;
// Rows of the grid.
inline constexpr int kNormalRow = 0, kHoverRow = 1, kPressedRow = 2;
// Thumb ends kept unstretched when a thumb is longer or shorter than a cell.
inline constexpr int kThumbEnd = 3;
}  // namespace scrollbar

// The owner-drawn menu of the notification-area icon.
namespace xpmenu {
inline constexpr Size kItem{75, 22};
inline constexpr int kIconColumn = 25;
inline constexpr int kTextLeft = 33;
inline constexpr Size kIcon{16, 16};
inline constexpr int kExitIcon = 1011;
inline constexpr int kConfigIcon = 1012;
}  // namespace xpmenu

// The layered popup menu (the language menu).
namespace menuex {
inline constexpr int kWidth = 116;
inline constexpr int kTop = 6;
inline constexpr int kItemHeight = 22;
inline constexpr int kSeparatorHeight = 4;
inline constexpr int kBottom = 3;
inline constexpr int kItemLeft = 6;
inline constexpr int kItemRight = 110;
inline constexpr int kSeparatorLeft = 32;
inline constexpr int kTextIndent = 30;
inline constexpr int kTextSpan = 112;  // text right edge, from the item's left
inline constexpr int kIconColumn = 25;

constexpr int HeightFor(int items, int separators) {
  return kTop + items * kItemHeight + separators * kSeparatorHeight + kBottom;
}
}  // namespace menuex

// The language menu opened from the main window's language button, and the language pictures.
namespace language {
inline constexpr int kCount = 12;
inline constexpr int kPopupSkin = 129;  // PNG resource, the menu's background
inline constexpr int kFirstIcon = 130;  // PNG resources 130..141, language index 1..12
inline constexpr int kFirstFlag = 142;  // bitmap resources 142..153, language index 1..12
inline constexpr Size kFlagSize{37, 22};
inline constexpr Size kIconSize{20, 14};
inline constexpr Size kPopupSize{menuex::kWidth, menuex::HeightFor(kCount, 0)};
// The popup's top-left corner relative to the language button: 4 pixels left of its left edge and
// 287 pixels above its bottom edge.
inline constexpr int kPopupLeftOffset = -4;
inline constexpr int kPopupTopAboveBottom = 287;
// Names shown in the menu, by language index 1..12.
inline constexpr std::array<const char*, kCount> kNames{"Chinese",    "English", "French",    "Korean",
                                                        "German",     "Italian", "Spanish",   "Dutch",
                                                        "Portuguese", "Russian", "Ukrainian", "Trad.Chinese"};
constexpr int FlagResource(int index) {
  return kFirstFlag + index - 1;
}
constexpr int IconResource(int index) {
  return kFirstIcon + index - 1;
}
}  // namespace language

// The main window face: 959 x 639, drawn once with Chinese and once with English labels.
namespace mainwnd {
inline constexpr Size kSize{959, 639};
inline constexpr ResourceTriple kChineseFace{154, 155, 156};
inline constexpr ResourceTriple kEnglishFace{157, 158, 159};
inline constexpr int kAppIcon = 128;
inline constexpr Rect kMinimize{887, 2, 921, 33};
inline constexpr Rect kClose{922, 2, 956, 33};
inline constexpr Rect kLanguageButton{15, 617, 57, 635};
inline constexpr Rect kLanguageFlag{19, 592, 55, 615};
inline constexpr std::array<Quad, 5> kTabs{{
    {{{30, 85}, {189, 85}, {210, 121}, {30, 121}}},
    {{{193, 85}, {375, 85}, {396, 121}, {214, 121}}},
    {{{377, 85}, {559, 85}, {579, 121}, {399, 121}}},
    {{{562, 85}, {743, 85}, {764, 121}, {583, 121}}},
    {{{747, 85}, {928, 85}, {928, 121}, {768, 121}}},
}};
inline constexpr std::array<Quad, 5> kProfiles{{
    {{{342, 608}, {435, 608}, {414, 635}, {321, 635}}},
    {{{439, 608}, {533, 608}, {512, 635}, {417, 635}}},
    {{{536, 608}, {628, 608}, {605, 635}, {513, 635}}},
    {{{630, 608}, {723, 608}, {700, 635}, {607, 635}}},
    {{{725, 608}, {818, 608}, {795, 635}, {703, 635}}},
}};
inline constexpr Quad kApply{{{841, 591}, {940, 591}, {940, 632}, {806, 632}}};
inline constexpr Rect kStatusLine{67, 598, 300, 628};
inline constexpr Rect kModelName{450, 31, 513, 52};
inline constexpr Rect kPageArea{17, 128, 942, 584};
inline constexpr Rect kMousePage{716, 128, 942, 584};
}  // namespace mainwnd

// Icons of the macro event lists (directly under skins), by line type 2..5, unselected and selected.
namespace listicons {
inline constexpr Size kSize{16, 16};
struct Pair {
  int type;
  const char* normal;
  const char* selected;
};
inline constexpr std::array<Pair, 4> kIcons{{
    {2, "up_normal.png", "up_select.png"},
    {3, "down_normal.png", "down_select.png"},
    {4, "delay_normal.png", "delay_select.png"},
    {5, "MouseMove_normal.png", "MouseMove_select.png"},
}};
}  // namespace listicons

// Row pictures of the menu extension library (under skins/Menu), stretched by the library to a row.
namespace menupics {
inline constexpr int kRowHeight = 24;
inline constexpr int kModelWidth = 164;  // the model chooser's model button
inline constexpr int kGroupWidth = 302;  // the macro page's group button
inline constexpr Triple kModel{"Menu/MenuNor_Model.BMP", "Menu/MenuOver_Model.BMP", "Menu/MenuDown_Model.BMP"};
inline constexpr Triple kGroup{"Menu/MenuNorL.BMP", "Menu/MenuOverL.BMP", "Menu/MenuDownL.BMP"};
inline constexpr Triple kSub{"Menu/MenuNorHaveSub.BMP", "Menu/MenuOverHaveSub.BMP", "Menu/MenuDownHaveSub.BMP"};
}  // namespace menupics

// The device model chooser: a small box in the message box's proportions, drawn in three states.
namespace modeldlg {
inline constexpr Size kSize{330, 170};
inline constexpr Rect kClose{300, 0, 329, 29};
inline constexpr Rect kModelButton{84, 86, 248, 105};
inline constexpr Rect kOk{240, 127, 306, 159};
// Texts the dialog paints over its picture (left-aligned, vertically centred).
inline constexpr Rect kTitle{10, 9, 100, 23};
inline constexpr Rect kPrompt{83, 63, 247, 73};
inline constexpr Triple kPictures{"Model_Normal.bmp", "Model_Over.bmp", "Model_Down.bmp"};
// Texts of the chooser and of its popup menu, 0x00BBGGRR.
inline constexpr unsigned kTextColor = 0xA0A0A0;
inline constexpr unsigned kHotTextColor = 0xFFFFFF;
inline constexpr unsigned kMenuFrameColor = 0xB98C15;
inline constexpr int kMenuItemHeight = 24;
}  // namespace modeldlg

// The mouse picture page beside the button settings: one top view per model with a hot spot on each of
// the eight buttons, in button-index order.
namespace mousepage {
inline constexpr Size kSize{226, 456};
// Under the model's skin folder.
inline constexpr Triple kPictures{"Mouse_Normal.bmp", "Mouse_Over.bmp", "Mouse_Down.bmp"};
inline constexpr int kButtonCount = 8;
inline constexpr int kLeft = 0, kMiddle = 1, kRight = 2, kForward = 3, kBack = 4;
inline constexpr int kWheelForward = 5, kWheelBackward = 6, kDpi = 7;
using HotSpots = std::array<Rect, kButtonCount>;

struct ModelHotSpots {
  const char* model;
  HotSpots spots;
};

// K48 and K49 are the same shell from above.
inline constexpr HotSpots kK48K49{{{57, 141, 83, 167},
                                   {97, 142, 123, 165},
                                   {139, 144, 163, 169},
                                   {24, 200, 49, 222},
                                   {29, 240, 55, 266},
                                   {95, 119, 124, 140},
                                   {97, 170, 124, 193},
                                   {99, 200, 124, 225}}};

inline constexpr std::array<ModelHotSpots, 7> kModels{{
    {"K41",
     {{{67, 146, 93, 173},
       {98, 155, 125, 175},
       {134, 147, 159, 172},
       {26, 211, 51, 234},
       {31, 248, 56, 271},
       {100, 130, 124, 154},
       {100, 178, 125, 201},
       {101, 201, 125, 226}}}},
    {"K42",
     {{{64, 136, 88, 162},
       {97, 150, 120, 172},
       {132, 139, 154, 162},
       {21, 203, 46, 226},
       {26, 243, 50, 267},
       {99, 122, 122, 144},
       {98, 175, 122, 199},
       {99, 214, 123, 238}}}},
    {"K45",
     {{{56, 145, 82, 167},
       {97, 144, 123, 169},
       {138, 145, 164, 171},
       {24, 214, 50, 237},
       {29, 252, 55, 277},
       {97, 119, 122, 143},
       {98, 171, 122, 196},
       {98, 204, 125, 229}}}},
    {"K46",
     {{{67, 145, 90, 169},
       {99, 140, 124, 164},
       {135, 146, 157, 170},
       {24, 207, 48, 228},
       {31, 244, 55, 268},
       {98, 117, 123, 139},
       {100, 169, 124, 190},
       {97, 190, 125, 212}}}},
    {"K48", kK48K49},
    {"K49", kK48K49},
    {"K410",
     {{{72, 149, 98, 174},
       {135, 141, 156, 161},
       {163, 156, 188, 181},
       {44, 202, 68, 227},
       {53, 247, 77, 272},
       {117, 120, 138, 140},
       {123, 164, 148, 187},
       {125, 192, 150, 215}}}},
}};
}  // namespace mousepage

}  // namespace orbeko::skin
