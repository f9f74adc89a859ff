#pragma once

// The drawing kit every painter of the generator shares: the palette, the fonts, window surfaces,
// control faces in their three states and text that always fits. The look is one dark graphite theme
// with a cyan-to-blue accent; the light popups (message box, language menu) are its one light variant.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <vector>

#include "controls/SkinLayout.h"

namespace skingen {

enum class Lang { kEnglish, kChinese };
inline constexpr Lang kLangs[] = {Lang::kEnglish, Lang::kChinese};

// The three whole-window pictures of every skinned window.
enum class State { kNormal, kOver, kDown };
inline constexpr State kStates[] = {State::kNormal, State::kOver, State::kDown};

namespace color {
inline const QColor kSurfaceTop{0x0f, 0x10, 0x13};
inline const QColor kSurfaceBottom{0x18, 0x1b, 0x20};
inline const QColor kPanel{0x1c, 0x20, 0x26};
inline const QColor kPanelLight{0x23, 0x28, 0x30};
inline const QColor kHairline{0x2a, 0x30, 0x38};
inline const QColor kHairlineLight{0x3a, 0x42, 0x4c};
inline const QColor kWell{0x00, 0x00, 0x00};
inline const QColor kWellSoft{0x0f, 0x0f, 0x0f};
inline const QColor kCaption{0xbd, 0xbd, 0xc8};
inline const QColor kFigure{0xdc, 0xdc, 0xdc};
inline const QColor kStatus{0xbe, 0xbe, 0xbe};
inline const QColor kSecondary{0x53, 0x5f, 0x67};
inline const QColor kChooser{0xa0, 0xa0, 0xa0};
inline const QColor kMuted{0x6b, 0x77, 0x80};
inline const QColor kAccent{0x40, 0xc4, 0xdd};
inline const QColor kAccentDeep{0x15, 0x8c, 0xb9};
inline const QColor kHot{0x00, 0x93, 0xd1};
inline const QColor kHotDark{0x0a, 0x6f, 0x9e};
inline const QColor kPressedCaption{0x26, 0x1d, 0x05};
inline const QColor kLightTop{0xf6, 0xf8, 0xfa};
inline const QColor kLightBottom{0xe3, 0xe8, 0xed};
inline const QColor kLightBand{0xdc, 0xe2, 0xe8};
inline const QColor kLightLine{0xc3, 0xcc, 0xd5};
inline const QColor kPopupText{0x05, 0x05, 0x05};
inline const QColor kPopupHotText{0xf5, 0xf5, 0xf5};
}  // namespace color

QRect ToQRect(const orbeko::skin::Rect& r);
QSize ToQSize(const orbeko::skin::Size& s);
QPolygonF ToPolygon(const orbeko::skin::Quad& q);

// A transparent ARGB picture of the given size (or filled with `fill`).
QImage NewImage(QSize size, QColor fill = Qt::transparent);
// A painter with antialiasing for shapes and text.
void Prepare(QPainter& p);

// Sans-serif in the language's face: DejaVu Sans for Latin text, Noto Sans CJK SC for Chinese.
QFont Font(Lang lang, int pixelSize, int weight = QFont::Normal);

void FillVertical(QPainter& p, const QRectF& r, QColor top, QColor bottom);
// The dark window surface with its hairline frame; `accentTop` adds the thin accent line on top.
void DrawWindowSurface(QPainter& p, const QRect& r, bool accentTop = true);
// A sunken well (tracks, fields): black with an inner hairline.
void DrawWell(QPainter& p, const QRectF& r, qreal radius = 2);

// A dark raised control face in a state: graphite bevel (normal), lighter with an accent edge (over),
// bright accent fill (down).
void DrawDarkFace(QPainter& p, const QPainterPath& shape, State state);
void DrawDarkButton(QPainter& p, const QRectF& r, State state, qreal radius = 3);
// Caption colour of a dark face in a state (the same the program uses for captions it draws itself).
QColor DarkCaption(State state);

// A check box filling `r`: an empty dark box (normal), the box with an accent edge (over), an accent
// fill with a dark tick (down, which the windows show for checked).
void DrawCheckBox(QPainter& p, const QRectF& r, State state);
// A round option mark centred in `r`, `diameter` across: a grey ring (normal), an accent ring (over), an
// accent ring around a lit dot (down, chosen).
void DrawRadio(QPainter& p, const QRectF& r, qreal diameter, State state);

// A chooser's well (the model chooser's model, a profile chooser) with the arrow of a drop-down in a
// compartment at its right end, 18 pixels wide; the window draws the chosen name left of it.
void DrawDropDownWell(QPainter& p, const QRectF& r, State state);

// A light raised face (message box buttons): white to grey; accent fill when hovered and pressed.
void DrawLightButton(QPainter& p, const QRectF& r, State state, qreal radius = 3);

// Draws `text` centred (or as `flags` say) in `r`, making the font smaller until the text fits, so a
// label in a picture is never clipped. Returns false when even 9 pixels do not fit.
bool DrawFittedText(QPainter& p, const QRect& r, const QString& text, QFont font, QColor color,
                    int flags = Qt::AlignCenter);

// A close cross and a minimise bar centred in `r`.
void DrawCross(QPainter& p, const QRectF& r, qreal half, QColor color, qreal width = 1.6);
// The close button in the top right corner of a dialog face: a cross, on an accent fill when hovered or
// pressed.
void DrawCloseCorner(QPainter& p, const QRectF& r, State state);
void DrawMinimise(QPainter& p, const QRectF& r, qreal half, QColor color, qreal width = 1.6);

// The page area's own surface (what the main window shows around its pages) with a faint cool light
// falling from `light`.
void DrawPageBackdrop(QPainter& p, const QRect& r, QPointF light, qreal reach);
// A boxed section of a page: a slightly raised panel with a hairline edge.
void DrawSectionPanel(QPainter& p, const QRect& r);
// The accent bar that opens a section title: 3 px wide, 15 tall, centred on `middle`.
void DrawAccentBar(QPainter& p, qreal left, qreal middle);
// An edit's field: `r` filled with the edit's own background and a hairline frame one pixel outside
// it, so an edit painting its background over `r` keeps the frame.
void DrawEditField(QPainter& p, const QRect& r, QColor inside);
// A small spin button: a raised face with a filled triangle pointing up or down.
void DrawSpinButton(QPainter& p, const QRectF& r, bool up, State state);
// A closed outline through the points, rounded with Catmull-Rom curves.
QPainterPath SmoothOutline(const std::vector<QPointF>& points);

// A section title of a page: the accent bar at `area`'s left and the bold words after it, centred on
// `middle`, shrunk until they fit the area's width.
void DrawSectionTitle(QPainter& p, Lang lang, const QRect& area, qreal middle, const QString& text, int pixelSize = 16,
                      QColor color = color::kFigure);
// The groove a slider's thumb runs along, tinted from `from` (left) to `to` (right). The thumb stands
// on the slider's bottom edge, so the groove is centred on the thumb's middle.
void DrawSliderGroove(QPainter& p, const QRect& slider, QColor from, QColor to);
// A round option filling `control`: the mark at its left and the words after it, made smaller until
// they end inside the control. Hovered words turn white; the chosen one shows only in the mark.
void DrawRadioChoice(QPainter& p, Lang lang, const QRect& control, const QString& text, State state,
                     qreal diameter = 12);

}  // namespace skingen
