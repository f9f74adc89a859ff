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
#include <cstddef>

#include "config/DeviceValues.h"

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
inline constexpr std::array<const char*, kCount> kNames{"Chinese",       "English", "French",    "Korean",
                                                        "German",        "Italian", "Spanish",   "Dutch",
                                                        "Port.(Brazil)", "Russian", "Ukrainian", "Trad.Chinese"};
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

// A control placed differently on the Chinese and on the English face of a page.
struct LangRect {
  Rect chinese;
  Rect english;
  constexpr const Rect& For(bool chineseFace) const { return chineseFace ? chinese : english; }
};

// The button settings page: 700 x 456, one face per language in three states (numbered bitmaps). Its
// captions and numbers are part of the faces.
namespace mainset {
inline constexpr Size kSize{700, 456};
inline constexpr ResourceTriple kChineseFace{161, 162, 160};
inline constexpr ResourceTriple kEnglishFace{164, 165, 163};
// One button for each of kDpiSteps, and one for each of kReportIntervals.
inline constexpr std::array<Rect, kDpiSteps.size()> kDpiButtons{{{69, 66, 111, 80},
                                                                 {135, 66, 182, 80},
                                                                 {206, 66, 255, 80},
                                                                 {277, 66, 325, 80},
                                                                 {347, 66, 393, 80},
                                                                 {418, 66, 464, 80},
                                                                 {486, 66, 534, 80},
                                                                 {557, 66, 606, 80}}};
inline constexpr Rect kSpeedSlider{104, 167, 293, 179};
inline constexpr Rect kPrecision{68, 203, 178, 219};
inline constexpr Rect kHeightSlider{422, 167, 624, 179};
inline constexpr int kSpeedSliderId = 2560;
inline constexpr int kHeightSliderId = 2562;
inline constexpr int kLinesBoxId = 2563;
// The slider track ends this far left of the slider's right edge (the thumb's width).
inline constexpr int kSliderTrackInset = 20;
inline constexpr std::array<Rect, kReportIntervals.size()> kRates{
    {{67, 303, 120, 317}, {134, 303, 190, 317}, {201, 303, 261, 317}}};
inline constexpr LangRect kLinesChoice{{406, 331, 558, 345}, {406, 331, 669, 347}};
inline constexpr LangRect kLinesBox{{574, 333, 590, 358}, {550, 355, 573, 377}};
inline constexpr LangRect kLinesUp{{594, 330, 607, 340}, {573, 350, 588, 361}};
inline constexpr LangRect kLinesDown{{594, 341, 607, 350}, {573, 361, 588, 372}};
inline constexpr LangRect kScreenChoice{{406, 361, 527, 375}, {406, 375, 672, 393}};
// Caption areas: DPI, pointer speed, sensor, report rate, wheel, buttons.
inline constexpr std::array<Rect, 6> kCaptions{{{40, 27, 176, 49},
                                                {29, 127, 288, 157},
                                                {372, 129, 568, 154},
                                                {30, 262, 208, 287},
                                                {374, 263, 661, 287},
                                                {29, 366, 205, 395}}};
// The boxed sections of the face: DPI, pointer speed, sensor, report rate, wheel. The buttons caption
// stands outside them, on the left column above the tabs.
inline constexpr std::array<Rect, 5> kPanels{
    {{18, 18, 682, 100}, {18, 114, 346, 246}, {356, 114, 682, 246}, {18, 254, 346, 344}, {356, 254, 682, 400}}};
// The face draws an accent bar at each caption's left; the words are the language file's, drawn by the
// page after the bar, in bold, and may run on to the right of their panel (of the left column for the
// buttons caption) before they shrink.
inline constexpr int kCaptionIndent = 10;
inline constexpr int kCaptionPixelHeight = 16;
inline constexpr unsigned kCaptionColor = 0xDCDCDC;
constexpr Rect CaptionWords(std::size_t i) {
  const Rect& caption = kCaptions[i];
  const Rect& panel = i < kPanels.size() ? kPanels[i] : kPanels[3];
  return {caption.left + kCaptionIndent, caption.top, panel.right - kCaptionIndent, caption.bottom};
}
// The eight button tabs, in button-index order.
inline constexpr int kTabCount = 8;
inline constexpr std::array<Quad, kTabCount> kTabs{{
    {{{19, 408}, {105, 408}, {81, 442}, {18, 442}}},
    {{{105, 408}, {189, 408}, {164, 442}, {100, 442}}},
    {{{190, 408}, {272, 407}, {247, 442}, {182, 442}}},
    {{{276, 408}, {356, 407}, {330, 442}, {264, 442}}},
    {{{361, 407}, {440, 407}, {413, 442}, {346, 442}}},
    {{{447, 407}, {524, 407}, {496, 442}, {428, 442}}},
    {{{532, 407}, {607, 406}, {579, 442}, {510, 442}}},
    {{{618, 407}, {691, 406}, {662, 442}, {592, 442}}},
}};
}  // namespace mainset

// The assignment dialog: its face (three states, under skins/setting) holds the frame, the tab shapes,
// the disable box and the two buttons; their texts are drawn by the dialog.
namespace setting {
inline constexpr Size kSize{412, 300};
inline constexpr Triple kPictures{"setting/Setting_Normal.bmp", "setting/Setting_Over.bmp", "setting/Setting_Down.bmp"};
inline constexpr Rect kClose{383, 1, 411, 24};
inline constexpr int kTabCount = 4;
// Key combination, macro, basic, advanced.
inline constexpr std::array<Rect, kTabCount> kTabs{
    {{0, 37, 110, 64}, {111, 37, 207, 64}, {208, 37, 303, 64}, {304, 37, 412, 64}}};
inline constexpr Rect kDisableBox{23, 258, 42, 277};
inline constexpr Rect kDefault{238, 254, 315, 289};
inline constexpr Rect kOk{316, 254, 393, 289};
inline constexpr Rect kPageArea{21, 74, 391, 243};
inline constexpr Rect kTitle{75, 1, 317, 20};
inline constexpr Rect kCurrentFunction{5, 16, 180, 38};
inline constexpr Rect kDisableLabel{46, 258, 106, 278};
// How close the words of the tabs and of the default and OK buttons may come to their sides: long
// translations need nearly all of the width, the longest single words all but a few pixels.
inline constexpr int kTabTextMargin = 3;
inline constexpr int kButtonTextMargin = 4;
// 0x00BBGGRR.
inline constexpr unsigned kTabTextColor = 0x676153;
inline constexpr unsigned kTitleColor = 0x695F58;
inline constexpr unsigned kLabelColor = 0xC8BDBD;
}  // namespace setting

// The four pages of the assignment dialog, each the size of the dialog's page area.
namespace settingpage {
inline constexpr Size kSize{370, 169};
}  // namespace settingpage

// Basic functions: one list over the whole page.
namespace basepage {
inline constexpr Triple kPictures{"base/Base_Normal.bmp", "base/Base_Over.bmp", "base/Base_Down.bmp"};
inline constexpr Rect kList{0, 0, 372, 171};
inline constexpr int kListId = 101;
inline constexpr int kItemHeight = 18;
inline constexpr unsigned kBackground = 0x0F0F0F, kSelection = 0x252525, kText = 0x6B5C53, kSelectedText = 0x969696;
}  // namespace basepage

// Advanced functions: four rows of option button, label, path field and browse button.
namespace advancedpage {
inline constexpr Triple kPictures{"advanced/Advanced_Normal.bmp", "advanced/Advanced_Over.bmp",
                                  "advanced/Advanced_Down.bmp"};
struct Row {
  Rect option;
  Rect label;
  Rect path;
  Rect browse;
};
inline constexpr std::array<Row, 4> kRows{{
    {{21, 37, 38, 54}, {41, 36, 127, 56}, {124, 36, 263, 52}, {273, 33, 349, 55}},
    {{21, 63, 38, 80}, {41, 63, 127, 83}, {124, 63, 262, 79}, {273, 59, 349, 81}},
    {{21, 88, 38, 105}, {41, 89, 127, 109}, {124, 89, 262, 105}, {273, 86, 349, 108}},
    {{21, 114, 38, 131}, {41, 116, 127, 136}, {124, 116, 262, 132}, {273, 113, 349, 135}},
}};
inline constexpr unsigned kLabelColor = 0x695F58;
}  // namespace advancedpage

// Key combination: four modifier boxes (their names are part of the face) and the key field.
namespace combopage {
inline constexpr Triple kPictures{"combo/Combo_Normal.bmp", "combo/Combo_Over.bmp", "combo/Combo_Down.bmp"};
// Ctrl, Alt, Shift, Win.
inline constexpr std::array<Rect, 4> kBoxes{
    {{59, 45, 72, 58}, {59, 70, 72, 83}, {59, 94, 72, 108}, {58, 119, 72, 133}}};
inline constexpr std::array<const char*, 4> kBoxNames{"Ctrl", "Alt", "Shift", "Win"};
inline constexpr Rect kKeyField{170, 77, 326, 100};
inline constexpr Rect kKeyRepaint{168, 77, 326, 100};
inline constexpr unsigned kKeyColor = 0xC39417;
}  // namespace combopage

// Macro choice: the game list and the macro list of the chosen game.
namespace macrochoice {
inline constexpr Triple kPictures{"macro/Macro_Normal.bmp", "macro/Macro_Over.bmp", "macro/Macro_Down.bmp"};
inline constexpr Rect kGameList{1, 1, 184, 168};
inline constexpr Rect kMacroList{188, 1, 369, 168};
inline constexpr int kGameListId = 10001;
inline constexpr int kMacroListId = 10002;
}  // namespace macrochoice

// The macro editor page: 925 x 456, the main window's whole page area. One face for every language (skin
// files directly under skins); where a control is wider in the English interface, the face draws it at
// the English rectangle and the Chinese interface cuts the narrower one out of it.
namespace macropage {
inline constexpr Size kSize{925, 456};
inline constexpr Triple kPictures{"Macro_normal.bmp", "Macro_over.bmp", "Macro_down.bmp"};
inline constexpr Rect kGroupButton{25, 48, 327, 71};
inline constexpr Rect kMacroList{27, 89, 325, 406};
inline constexpr int kMacroListId = 256;
inline constexpr Rect kNewMacro{26, 412, 67, 441};
inline constexpr LangRect kDeleteMacro{{77, 412, 118, 441}, {77, 412, 138, 441}};
inline constexpr LangRect kImport{{127, 412, 169, 441}, {149, 412, 210, 441}};
inline constexpr LangRect kExport{{179, 412, 220, 441}, {222, 412, 283, 441}};
inline constexpr Rect kEventList{345, 51, 626, 406};
inline constexpr int kEventListId = 257;
inline constexpr int kItemHeight = 18;
inline constexpr Rect kInsertEvent{360, 412, 390, 439};
inline constexpr Rect kDeleteEvent{393, 412, 423, 440};
inline constexpr Rect kModifyEvent{426, 411, 456, 440};
inline constexpr Rect kRecord{783, 22, 899, 53};
// The record button's picture keeps its red dot left of this inset; its words go right of it.
inline constexpr int kRecordTextLeft = 28;
// The chevron at the right end of the group button takes this many pixels; the group name stays left
// of them.
inline constexpr int kGroupChevronWidth = 24;
inline constexpr Rect kNoPause{646, 58, 834, 76};
inline constexpr Rect kCountEdit{852, 87, 892, 102};
inline constexpr int kCountEditId = 1001;
inline constexpr Rect kCountOption{643, 88, 727, 102};
inline constexpr LangRect kLoopHeld{{643, 112, 895, 128}, {645, 108, 895, 143}};    // loop value 0xFFFE
inline constexpr LangRect kLoopToggle{{643, 131, 787, 152}, {643, 142, 736, 158}};  // loop value 0xFFFF
// Mouse-button pictures that record clicks: left, middle, right.
inline constexpr std::array<Rect, 3> kMouseButtons{{{718, 213, 745, 257}, {754, 205, 782, 256}, {791, 213, 823, 257}}};
// The edit panels: key, pause, movement. Each row has its option button; the edits and OK buttons are
// shown only while the row is in use.
inline constexpr Rect kKeyOption{643, 341, 735, 359};
inline constexpr Rect kKeyEdit{740, 341, 858, 359};
inline constexpr int kKeyEditId = 2564;
inline constexpr Rect kKeyOk{865, 341, 905, 359};
inline constexpr Rect kPauseOption{643, 368, 735, 386};
inline constexpr Rect kPauseEdit{740, 368, 858, 386};
inline constexpr int kPauseEditId = 2565;
inline constexpr Rect kPauseOk{865, 368, 905, 386};
inline constexpr Rect kMoveOption{643, 395, 735, 413};
inline constexpr Rect kMoveXEdit{684, 418, 725, 437};
inline constexpr Rect kMoveXUp{727, 418, 739, 427};
inline constexpr Rect kMoveXDown{727, 428, 739, 437};
inline constexpr Rect kMoveYEdit{780, 418, 822, 437};
inline constexpr Rect kMoveYUp{824, 418, 836, 427};
inline constexpr Rect kMoveYDown{824, 428, 836, 437};
inline constexpr int kMoveXEditId = 2566, kMoveYEditId = 2567;
inline constexpr Rect kMoveOk{865, 417, 905, 435};
// Captions and frames (hover areas): the macro list caption and frame, the event list caption and frame.
inline constexpr std::array<Rect, 4> kCaptions{
    {{24, 19, 120, 40}, {26, 87, 324, 406}, {340, 19, 427, 39}, {342, 49, 625, 407}}};
// Colours, 0x00BBGGRR.
inline constexpr unsigned kListBackground = 0x000000, kListSelection = 0x141414, kListText = 0x676153,
                          kListSelectedText = 0xB98C15;
inline constexpr unsigned kEditText = 0xB98C15, kEditBackground = 0x0F0F0F;
inline constexpr unsigned kRecordText = 0xD3BB3D;
}  // namespace macropage

// The lighting page: 925 x 456. Two layouts, chosen by the interface language when the page is made;
// each has its own face (English words, or Chinese words), and the K42, which has no body light, has
// faces of its own without that row's words.
namespace ledpage {
inline constexpr Size kSize{925, 456};
inline constexpr Triple kEnglish{"Light/LedSet_normal.bmp", "Light/LedSet_over.bmp", "Light/LedSet_down.bmp"};
inline constexpr Triple kChinese{"Light/LedSet_normal_zh.bmp", "Light/LedSet_over_zh.bmp", "Light/LedSet_down_zh.bmp"};
inline constexpr Triple kEnglishK42{"Light_K42/LedSet_normal.bmp", "Light_K42/LedSet_over.bmp",
                                    "Light_K42/LedSet_down.bmp"};
inline constexpr Triple kChineseK42{"Light_K42/LedSet_normal_zh.bmp", "Light_K42/LedSet_over_zh.bmp",
                                    "Light_K42/LedSet_down_zh.bmp"};
// Mode buttons by mode value 1..5: steady, breathing, APM breathing, spectrum, off.
inline constexpr std::array<LangRect, 5> kModes{{
    {{197, 103, 279, 120}, {196, 103, 301, 118}},
    {{197, 68, 279, 86}, {196, 70, 286, 87}},
    {{368, 36, 481, 52}, {450, 34, 665, 52}},
    {{197, 36, 309, 52}, {197, 36, 407, 53}},
    {{557, 36, 638, 52}, {710, 34, 828, 54}},
}};
inline constexpr LangRect kSpeedSlider{{459, 65, 603, 80}, {571, 72, 713, 83}};
inline constexpr LangRect kBrightnessSlider{{459, 99, 603, 114}, {571, 105, 713, 115}};
inline constexpr int kSpeedSliderId = 778, kBrightnessSliderId = 777;
inline constexpr LangRect kBodyOn{{199, 136, 248, 150}, {325, 133, 394, 153}};
inline constexpr LangRect kBodyOff{{325, 136, 375, 150}, {451, 133, 526, 152}};
inline constexpr LangRect kPreview{{171, 206, 196, 232}, {170, 207, 195, 232}};
// Red, green, blue.
inline constexpr std::array<LangRect, 3> kColorSliders{{
    {{564, 272, 692, 287}, {571, 279, 698, 287}},
    {{564, 319, 692, 334}, {571, 326, 698, 336}},
    {{564, 354, 692, 379}, {571, 370, 698, 379}},
}};
inline constexpr std::array<int, 3> kColorSliderIds{769, 770, 771};
inline constexpr int kColorTrackInset = 7;
inline constexpr std::array<Rect, 3> kColorFields{{{713, 275, 738, 290}, {713, 323, 738, 338}, {713, 367, 738, 383}}};
inline constexpr std::array<int, 3> kColorFieldIds{772, 773, 774};
// Caption areas: backlight, proximity sensing, colour setting, current colour, preset colours, custom colour.
inline constexpr std::array<LangRect, 6> kCaptions{{
    {{21, 25, 176, 50}, {21, 25, 176, 50}},
    {{21, 138, 171, 167}, {17, 159, 253, 183}},
    {{25, 166, 404, 195}, {17, 184, 516, 206}},
    {{28, 207, 159, 229}, {28, 207, 159, 229}},
    {{30, 247, 131, 265}, {30, 247, 131, 265}},
    {{482, 239, 631, 260}, {482, 239, 631, 260}},
}};
inline constexpr Rect kWheel{771, 264, 891, 383};  // an ellipse in this box
inline constexpr int kSwatchCount = 26;
constexpr Rect SwatchRect(int i, bool chinese) {
  const int r = i / 7, c = i % 7;
  const int left = 40 * c - (c > 4 ? 1 : 0) + (chinese ? 140 : 177);
  const int top = (chinese ? 256 : 258) + 41 * r;
  const int bottom = 258 + 41 * r + (chinese ? 30 : 31);
  return {left, top, left + 31, bottom};
}
// The swatch colours, row by row (red, green, blue).
struct Rgb {
  int r, g, b;
};
inline constexpr std::array<Rgb, kSwatchCount> kSwatches{{
    {250, 5, 126},  {250, 18, 0},   {248, 121, 1},  {249, 237, 0},  {193, 240, 9},  {39, 249, 0},  {24, 164, 42},
    {19, 231, 147}, {13, 233, 223}, {1, 193, 250},  {5, 142, 250},  {0, 111, 249},  {36, 0, 248},  {90, 24, 227},
    {127, 27, 226}, {193, 24, 226}, {230, 250, 84}, {0, 185, 48},   {250, 99, 125}, {196, 59, 35}, {222, 3, 22},
    {23, 122, 173}, {0, 185, 18},   {74, 90, 192},  {111, 78, 238}, {1, 84, 185},
}};
}  // namespace ledpage

// The statistics page: 925 x 456, one layout and one face for every language.
namespace stspage {
inline constexpr Size kSize{925, 456};
inline constexpr Triple kPictures{"Sts_Normal.bmp", "Sts_Over.bmp", "Sts_Down.bmp"};
inline constexpr Rect kLevelPicture{309, 0, 607, 451};
inline constexpr Rect kLevelBarStart{630, 62, 901, 74};
inline constexpr int kLevelBarLeft = 631, kLevelBarTop = 62, kLevelBarBottom = 77, kLevelBarFull = 273;
inline constexpr int kTrophyCount = 13;
constexpr Rect TrophyRect(int i) {
  const int left = 647 + 50 * (i % 5), top = 132 + 58 * (i / 5);
  return {left, top, left + 43, top + 50};
}
inline constexpr Rect kReset{703, 379, 832, 410};
// "trophy/trophy%dDown.bmp", level 0..12: the level picture, the size of kLevelPicture.
inline constexpr const char* kLevelPictureFormat = "trophy/trophy%1Down.bmp";
// Number rows (top, bottom): left, middle, right, clicks total, wheel forward, backward, wheel total, travel.
inline constexpr std::array<std::array<int, 2>, 8> kRows{
    {{85, 106}, {119, 139}, {152, 172}, {183, 203}, {250, 270}, {284, 304}, {319, 339}, {384, 404}}};
inline constexpr int kNumbersLeft = 152, kNumbersRight = 227;      // other skins
inline constexpr int kNumbersLeftZh = 167, kNumbersRightZh = 242;  // Chinese skin
inline constexpr int kTravelLeftZh = 187, kTravelRightZh = 262;    // Chinese skin, travel row
inline constexpr Rect kNumbersColumn{166, 84, 263, 405};
inline constexpr Rect kTravelNumber{187, 384, 262, 404};
inline constexpr unsigned kNumberColor = 0xDCDCDC;
}  // namespace stspage

// The support page: 925 x 456, one face for every language (English words); the versions are drawn by
// the page.
namespace supportpage {
inline constexpr Size kSize{925, 456};
inline constexpr Triple kPictures{"support_normal.bmp", "support_over.bmp", "support_down.bmp"};
inline constexpr Rect kCheckUpdate{405, 264, 520, 293};
inline constexpr Rect kWebSite{711, 264, 826, 293};
inline constexpr Rect kImport{134, 389, 224, 420};
inline constexpr Rect kExport{234, 389, 324, 420};
inline constexpr Rect kRestore{785, 388, 873, 417};
inline constexpr Rect kDriverCaption{77, 110, 274, 141};
inline constexpr Rect kFirmwareCaption{380, 113, 559, 140};
// The switch of the autostart entry: a check box and its words, in the versions panel's free corner.
inline constexpr Rect kAutostart{640, 112, 872, 140};
// The button that opens the program profiles window, under the autostart switch and clear of the line
// the firmware version is written on.
inline constexpr Rect kRules{644, 204, 814, 233};
// Layout rectangles of the two version texts (left, top, right, bottom).
inline constexpr Rect kDriverVersion{127, 169, 127 + 247, 169 + 192};
inline constexpr Rect kFirmwareVersion{440, 169, 440 + 515, 169 + 192};
inline constexpr unsigned kVersionColor = 0xEED2C1;  // 0x00BBGGRR
}  // namespace supportpage

// The program profiles window: the rules that pick a profile for the program in focus. Its face holds the
// frame, the boxes, the list's well and the buttons' shapes in three states; every word is drawn by the
// window in the interface language.
namespace rules {
inline constexpr Size kSize{560, 426};
inline constexpr Triple kPictures{"rules/Rules_Normal.bmp", "rules/Rules_Over.bmp", "rules/Rules_Down.bmp"};
inline constexpr Rect kClose{530, 0, 559, 29};
inline constexpr Rect kTitle{24, 2, 420, 29};
inline constexpr Rect kEnabledBox{20, 46, 39, 65};
inline constexpr Rect kEnabledLabel{48, 44, 540, 68};
inline constexpr Rect kFocusNote{20, 72, 540, 94};
inline constexpr Rect kList{20, 120, 540, 322};
inline constexpr int kRowHeight = 22;
// The profile column at the right end of every row, left of the room the list's scroll bar takes when
// it shows, so the column stays under its caption either way.
inline constexpr int kProfileColumn = 116;
inline constexpr int kProfileLeft = kList.right - 1 - scrollbar::kCell - kProfileColumn;
// Column captions over the list.
inline constexpr Rect kProgramHeader{30, 98, kProfileLeft - 8, 120};
inline constexpr Rect kProfileHeader{kProfileLeft + 8, 98, 530, 120};
inline constexpr Rect kAdd{20, 334, 126, 364};
inline constexpr Rect kRemove{134, 334, 240, 364};
inline constexpr Rect kDefaultLabel{250, 334, 420, 364};
inline constexpr Rect kDefaultChooser{426, 336, 540, 362};
inline constexpr int kDivider = 378;
inline constexpr Rect kOk{366, 388, 450, 418};
inline constexpr Rect kCancel{456, 388, 540, 418};
// Room the menu arrows of the add button and the chooser take at their right ends.
inline constexpr int kArrowRoom = 18;
// 0x00BBGGRR.
inline constexpr unsigned kTitleColor = 0xDCDCDC;
inline constexpr unsigned kLabelColor = 0xC8BDBD;
inline constexpr unsigned kHeaderColor = 0x80776B;
inline constexpr unsigned kNoteColor = 0xDDC440;
inline constexpr unsigned kListBackground = 0x000000, kListHover = 0x141414, kListSelection = 0x252525;
inline constexpr unsigned kListText = 0xA0A0A0, kListSelectedText = 0xDDC440;
inline constexpr unsigned kChooserText = 0xA0A0A0, kChooserHotText = 0xFFFFFF;
}  // namespace rules

}  // namespace orbeko::skin
