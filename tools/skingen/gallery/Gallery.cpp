// orbeko-gallery: renders every skinned control in each of its states, the message boxes, the progress
// window, the language menu and the main window faces to PNG files, so the look can be reviewed
// without a mouse. Run by the build target "gallery" into <build>/gallery.
//
//   orbeko-gallery --skins <program folder>/skins --out <folder>
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>

#include "config/UiText.h"
#include "controls/CBitmapEdit.h"
#include "controls/CColorBtn.h"
#include "controls/CDlgInfo.h"
#include "controls/CDlgProgress.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/CIrrButton.h"
#include "controls/CMenuEx.h"
#include "controls/CPngHProgressBar.h"
#include "controls/CPngHSliderBar.h"
#include "controls/CSkinScrollBar.h"
#include "controls/CXPMenu.h"
#include "controls/SkinLayout.h"
#include "controls/SkinResources.h"
#include "platform/PostMessage.h"

namespace orbeko {
namespace {

const QColor kBackdrop(0x0c, 0x0d, 0x10);
const QColor kCaptionColor(0xa0, 0xa0, 0xa0);

// The pointer over `pos` of `w`, or pressing there.
void Hover(QWidget* w, QPoint pos) {
  // Sends the enter event and then a plain move straight to the widget, synchronously, so hover
  // state is set without a real pointer. The three points are the same spot relative to the
  // widget, to its window and to the screen.
  QEnterEvent enter(pos, w->mapTo(w->window(), pos), w->mapToGlobal(pos));
  QCoreApplication::sendEvent(w, &enter);
  QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &move);
}
// Only a press is sent and never a release, so the widget is still held down when it is grabbed
// afterwards.
void Press(QWidget* w, QPoint pos) {
  QMouseEvent press(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
}

// A contact sheet: captioned pictures in rows on a dark ground.
class Sheet {
 public:
  // Items collect into the open row until NewRow closes it; Render lays out every closed row
  // beneath a title band.
  explicit Sheet(QString title) : title_(std::move(title)) {}
  // The column takes whichever is wider, the picture or its caption measured in the same font
  // Render draws captions with. A 40 px picture under a 120 px caption gets a 120 px column, so
  // the caption cannot run into the next column.
  void Add(const QString& caption, const QImage& picture) {
    const int captionWidth = QFontMetrics(SkinFont(12)).horizontalAdvance(caption);
    row_.push_back({caption, picture, std::max(picture.width(), captionWidth)});
  }
  // An empty open row is not stored, so calling NewRow twice, or once just before Render, adds no
  // blank band.
  void NewRow() {
    if (!row_.empty()) rows_.push_back(std::move(row_));
    row_.clear();
  }
  // Closes the open row first so the last items added are included.
  QImage Render() {
    NewRow();
    constexpr int kPad = 18, kCaption = 22, kTitle = 40;
    // Height starts at the 40 px title band, and each row adds 22 for captions, its tallest
    // picture and 18 of padding. One row of pictures 100 and 60 tall with widths 200 and 120 gives
    // 40 + 22 + 100 + 18 = 180 high (198 with the bottom pad) and 18 + 218 + 138 = 374 wide.
    int width = 0, height = kTitle;
    for (const auto& row : rows_) {
      int w = kPad, h = 0;
      for (const auto& item : row) {
        w += item.width + kPad;
        h = std::max(h, item.picture.height());
      }
      width = std::max(width, w);
      height += kCaption + h + kPad;
    }
    // At least 320 px wide, so the title still has room on a sheet that holds only small pictures.
    QImage sheet(std::max(width, 320), height + kPad, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(kBackdrop);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(SkinFont(16, 700));
    p.setPen(QColor(0x40, 0xc4, 0xdd));
    p.drawText(QRect(kPad, 8, sheet.width(), 28), Qt::AlignLeft | Qt::AlignVCenter, title_);
    int y = kTitle;
    p.setFont(SkinFont(12));
    for (const auto& row : rows_) {
      int x = kPad, h = 0;
      for (const auto& item : row) {
        p.setPen(kCaptionColor);
        // The caption box reaches into the padding after its column, but no further, since the
        // column width already covers the caption text.
        p.drawText(QRect(x, y, item.width + kPad, kCaption), Qt::AlignLeft | Qt::AlignVCenter, item.caption);
        p.drawImage(x, y + kCaption, item.picture);
        x += item.width + kPad;
        h = std::max(h, item.picture.height());
      }
      y += kCaption + h + kPad;
    }
    return sheet;
  }

 private:
  struct Item {
    QString caption;
    QImage picture;
    int width;  // of the column: the picture or its caption, whichever is wider
  };
  QString title_;
  std::vector<Item> row_;
  std::vector<std::vector<Item>> rows_;
};

// The grab is converted first so both images share the premultiplied format before compositing.
QImage Grab(QWidget* w) {
  QImage picture = w->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Translucent popups are shown over the dark ground they would float over.
  QImage out(picture.size(), QImage::Format_ARGB32_Premultiplied);
  // Transparent pixels of the grab end up showing the sheet's own backdrop colour instead of
  // staying transparent in the saved PNG.
  out.fill(kBackdrop);
  QPainter p(&out);
  p.drawImage(0, 0, picture);
  return out;
}

QImage Scaled(const QImage& image, int factor) {
  // Fast transformation keeps each pixel a hard-edged block, so a 2x or 3x enlargement shows the
  // exact skin pixels.
  return image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The main window's face as it will stand once its buttons are in place: first tab and first profile
// selected, the pointer over the third profile, the model name and a hover hint in the status line.
class FacePreview : public QWidget {
 public:
  // Picks one resource triple for the whole face, so the bitmap buttons, the irregular buttons and
  // the painted background all come from the same language's pictures.
  explicit FacePreview(bool chinese) : chinese_(chinese) {
    namespace mw = skin::mainwnd;
    const skin::ResourceTriple ids = chinese ? mw::kChineseFace : mw::kEnglishFace;
    face_ = SkinTriple::FromResources(ids);
    setFixedSize(ToQSize(mw::kSize));
    for (const QRect& r : {ToQRect(mw::kMinimize), ToQRect(mw::kClose), ToQRect(mw::kLanguageButton)}) {
      auto* b = new CGDIBitmapBtn(this);
      b->SetSkin(r, face_);
    }
    auto* flag = new QLabel(this);
    flag->setPixmap(LoadBitmapResource(skin::language::FlagResource(chinese ? 1 : 2)));
    // The flag label is made one pixel wider than its layout rectangle.
    flag->setGeometry(ToQRect(mw::kLanguageFlag).adjusted(0, 0, 1, 0));
    // Each irregular button is created without a parent and takes this widget as parent through
    // CreateInRegion. Check style lets the selected state stay on, and selected is true only for
    // index 0, so the first tab and the first profile start selected.
    auto irregular = [&](const skin::Quad& q, bool selected) {
      auto* b = new CIrrButton;
      b->SetPictureResources(ids.normal, ids.down, ids.over, ids.normal);
      b->CreateInRegion(QString(), ToQPolygon(q), this);
      b->SetCheckStyle(true);
      b->SetSelected(selected);
      return b;
    };
    for (std::size_t i = 0; i < mw::kTabs.size(); ++i) irregular(mw::kTabs[i], i == 0);
    // Only the profile buttons are kept, for HoverProfile; the tabs and the apply button are
    // reached only as children of this widget.
    for (std::size_t i = 0; i < mw::kProfiles.size(); ++i) profiles_.push_back(irregular(mw::kProfiles[i], i == 0));
    auto* apply = new CIrrButton;
    apply->SetPictureResources(ids.normal, ids.down, ids.over, ids.normal);
    apply->CreateInRegion(QString(), ToQPolygon(mw::kApply), this);
  }
  // The index is not checked and must be below the number of profiles. The hover lands at the
  // centre of the button's own rectangle.
  void HoverProfile(int index) {
    CIrrButton* b = profiles_[static_cast<std::size_t>(index)];
    Hover(b, b->rect().center());
  }

 protected:
  // The normal face is painted across the whole widget as the ground, and the child buttons draw
  // over their own regions. The status line and model name are fixed text for the preview.
  void paintEvent(QPaintEvent*) override {
    namespace mw = skin::mainwnd;
    QPainter p(this);
    p.drawPixmap(0, 0, face_.normal);
    p.setFont(SkinFont(14, 300));
    p.setPen(QColor(190, 190, 190));
    p.drawText(ToQRect(mw::kStatusLine), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               chinese_ ? QStringLiteral("切换到配置 3") : QStringLiteral("Switch to profile 3"));
    QFont model = SkinFont(16, 800);
    p.setFont(model);
    p.setPen(QColor(64, 196, 221));
    p.drawText(ToQRect(mw::kModelName), Qt::AlignCenter, QStringLiteral("K410"));
  }

 private:
  bool chinese_;
  SkinTriple face_;
  std::vector<CIrrButton*> profiles_;
};

// Text and the cancel choice are set before Initialise. The optional pose runs afterwards, on the
// box as built, and the box is grabbed without being shown.
QImage InfoBox(const QString& text, bool withCancel, const std::function<void(CDlgInfo&)>& pose = nullptr) {
  CDlgInfo box;
  box.SetMessageText(text);
  box.SetWithCancel(withCancel);
  box.Initialise();
  if (pose) pose(box);
  return Grab(&box);
}

void MessageBoxes(const QString& out) {
  Sheet sheet(QStringLiteral("Message boxes"));
  // chineseUi is a global switch read while the boxes are built; each change here is undone before
  // the sheet is saved, so the sheets made later start in English.
  chineseUi = 0;
  sheet.Add(QStringLiteral("OK"), InfoBox(QStringLiteral("The profile was saved."), false));
  sheet.Add(QStringLiteral("OK and Cancel, pointer on OK"),
            InfoBox(QStringLiteral("Delete the macro \"Rapid fire\"? This cannot be undone."), true,
                    [](CDlgInfo& b) { Hover(b.okButton(), QPoint(10, 10)); }));
  sheet.NewRow();
  sheet.Add(QStringLiteral("Cancel held down"),
            InfoBox(QStringLiteral("Restore the factory settings of all five profiles?"), true,
                    [](CDlgInfo& b) { Press(b.cancelButton(), QPoint(10, 10)); }));
  {
    CDlgInfo notice;
    notice.SetMessageText(QStringLiteral("The Orbeko mouse was found."));
    notice.SetCountdown(true);
    notice.Initialise();
    // The ticks are called directly instead of waiting on a timer, so the countdown is advanced
    // without any time passing.
    notice.OnCountdownTick();
    notice.OnCountdownTick();
    notice.OnCountdownTick();
    sheet.Add(QStringLiteral("Self-closing notice, two seconds in"), Grab(&notice));
  }
  sheet.NewRow();
  sheet.Add(QStringLiteral("A long text wraps below its line"),
            InfoBox(QStringLiteral("Failed to open file, check whether there is a /home/user/.local/share/ORBEKO/"
                                   "7316/Language.cfg path?"),
                    false));
  chineseUi = 1;
  sheet.Add(QStringLiteral("Chinese"), InfoBox(QStringLiteral("确定要删除这个宏吗？"), true));
  chineseUi = 0;
  sheet.Render().save(out + QStringLiteral("/message-boxes.png"));
}

void ProgressWindows(const QString& out) {
  Sheet sheet(QStringLiteral("Progress window"));
  // The row break after 42 puts 0 % and 42 % on the first row, and 100 % together with the Chinese
  // window on the second.
  for (int percent : {0, 42, 100}) {
    CDlgProgress window;
    window.Prepare();
    window.bar()->SetPos(percent);
    sheet.Add(QStringLiteral("%1 %").arg(percent), Grab(&window));
    if (percent == 42) sheet.NewRow();
  }
  chineseUi = 1;
  CDlgProgress chinese;
  chinese.Prepare();
  chinese.bar()->SetPos(70);
  sheet.Add(QStringLiteral("Chinese, 70 %"), Grab(&chinese));
  chineseUi = 0;
  sheet.Render().save(out + QStringLiteral("/progress-window.png"));
}

void Menus(const QString& out) {
  Sheet sheet(QStringLiteral("Menus"));
  QWidget owner;
  owner.resize(300, 300);
  // The owner widget exists only for Open to anchor the menu. processEvents lets the posted hover
  // and any pending layout take effect before the grab.
  CMenuExA* language = CMenuExA::Open(&owner, QRect(40, 600, 42, 18));
  Hover(language, QPoint(50, skin::menuex::kTop + 22 + 11));
  QCoreApplication::processEvents();
  sheet.Add(QStringLiteral("Language menu, pointer on English"), Grab(language));
  sheet.Add(QStringLiteral("2x"), Scaled(Grab(language), 2));
  language->close();

  CXPMenu tray;
  tray.AppendItem(0x6000, QStringLiteral("Config"), skin::xpmenu::kConfigIcon, skin::xpmenu::kConfigIcon);
  QAction* exit = tray.AppendItem(0x6001, QStringLiteral("Exit"), skin::xpmenu::kExitIcon, skin::xpmenu::kExitIcon);
  tray.popup(QPoint(400, 300));
  // Marking Exit as the active action draws it highlighted while no pointer is present.
  tray.setActiveAction(exit);
  QCoreApplication::processEvents();
  sheet.Add(QStringLiteral("Tray menu, Exit selected (2x)"), Scaled(Grab(&tray), 2));
  tray.close();

  // Three 24 px bands, one for each picture of the group triple. The first band (normal) gets grey
  // text and the other two white.
  QImage rows(302, 3 * 24, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter p(&rows);
    const skin::Triple& group = skin::menupics::kGroup;
    int y = 0;
    for (const char* file : {group.normal, group.over, group.down}) {
      p.drawPixmap(0, y, LoadSkinPixmap(QString::fromLatin1(file)));
      p.setFont(SkinFont(13));
      p.setPen(y == 0 ? QColor(83, 97, 103) : QColor(Qt::white));
      p.drawText(QRect(10, y, 280, 24), Qt::AlignVCenter, QStringLiteral("Counter-Strike"));
      y += 24;
    }
  }
  sheet.Add(QStringLiteral("Menu library rows: normal, over, down"), rows);
  sheet.Render().save(out + QStringLiteral("/menus.png"));
}

// The controls cut from a picture triple, in each state.
void Controls(const QString& out) {
  // Each state gets a fresh page and button, destroyed at the end of its pass, so no state carries
  // over to the next. The pressed look comes from check style plus checked rather than from a
  // press event.
  Sheet sheet(QStringLiteral("Controls"));
  const SkinTriple info = SkinTriple::FromFiles(skin::info::kOkOnly);
  const QRect ok = ToQRect(skin::info::kOk);
  for (const char* state : {"normal", "hover", "pressed", "disabled"}) {
    QWidget page;
    page.resize(ok.size());
    auto* b = new CGDIBitmapBtn(&page);
    b->SetPictures(ok, info.normal, info.over, info.down, info.normal);
    b->setGeometry(QRect(QPoint(0, 0), ok.size()));
    b->SetText(QStringLiteral("OK"));
    b->SetTextColors(QColor(83, 97, 103), Qt::white, Qt::white);
    if (std::strcmp(state, "hover") == 0) Hover(b, QPoint(5, 5));
    if (std::strcmp(state, "pressed") == 0) {
      b->SetCheckStyle(true);
      b->SetCheck(true);
    }
    if (std::strcmp(state, "disabled") == 0) b->setEnabled(false);
    sheet.Add(QStringLiteral("Bitmap button, %1").arg(QLatin1String(state)), Scaled(Grab(b), 2));
  }
  sheet.NewRow();

  // Irregular buttons: the first two tabs of the English face.
  const skin::ResourceTriple ids = skin::mainwnd::kEnglishFace;
  for (const char* state : {"normal", "hover", "selected"}) {
    // The tab sits on a label showing the whole face, and the grab is cropped to the tab's box
    // grown 6 px left and right and 4 px up and down, so the surrounding face shows around it.
    QLabel parent;
    parent.setPixmap(LoadBitmapResource(ids.normal));
    parent.resize(ToQSize(skin::mainwnd::kSize));
    auto* tab = new CIrrButton;
    tab->SetPictureResources(ids.normal, ids.down, ids.over, ids.normal);
    tab->CreateInRegion(QString(), ToQPolygon(skin::mainwnd::kTabs[1]), &parent);
    tab->SetCheckStyle(true);
    if (std::strcmp(state, "hover") == 0) Hover(tab, QPoint(60, 18));
    if (std::strcmp(state, "selected") == 0) tab->SetSelected(true);
    const QRect box = tab->geometry();
    QImage shot = parent.grab(box.adjusted(-6, -4, 6, 4)).toImage();
    sheet.Add(QStringLiteral("Tab, %1").arg(QLatin1String(state)), shot);
  }
  sheet.NewRow();

  // Sliders over a strip of a dark page, and the colour swatch and a bitmap edit field.
  QImage page(480, 60, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter p(&page);
    p.fillRect(page.rect(), QColor(0x14, 0x16, 0x1a));
    p.setPen(QColor(0x2a, 0x30, 0x38));
    p.drawLine(10, 36, 200, 36);
    p.drawLine(270, 36, 460, 36);
  }
  {
    QLabel host;
    host.setPixmap(QPixmap::fromImage(page));
    host.resize(page.size());
    for (int left : {10, 270}) {
      auto* slider = new CPngHSliderBar;
      // Each slider spans 190 px from its left edge, y 30 to 42, and its track stops 20 px short
      // of that right end. It is handed the same strip of page as its background.
      slider->Create(SkinPath(skin::slider::kThumb), left, 30, left + 190, 42, &host, 2560);
      slider->SetTrack(left, 30, left + 170, 42);
      slider->SetRange(1, 20);
      slider->SetBackground(left, 30, 190, 12, QPixmap::fromImage(page));
      slider->SetPos(left == 10 ? 6 : 17);
    }
    auto* swatch = new CColorBtn(&host);
    swatch->setGeometry(215, 24, 40, 24);
    swatch->SetColor(QColor(0x40, 0xc4, 0xdd));
    auto* edit = new CBitmapEdit(&host);
    edit->setGeometry(215, 4, 40, 16);
    edit->SetBackground(QRect(215, 4, 40, 16), QPixmap::fromImage(page));
    edit->setText(QStringLiteral("255"));
    sheet.Add(QStringLiteral("Sliders at 6 and 17 of 1..20, a colour swatch and a number field (2x)"),
              Scaled(Grab(&host), 2));
  }
  sheet.NewRow();

  // A black list with skinned bars: the pointer on the down arrow, then with the thumb held.
  const QPixmap grid = LoadBitmapResource(skin::scrollbar::kResource);
  for (const char* state : {"pointer on the down arrow", "thumb held", "nothing to scroll, bar kept"}) {
    QListWidget list;
    list.resize(220, 171);
    list.setFrameShape(QFrame::NoFrame);
    list.setStyleSheet(
        QStringLiteral("QListWidget { background: #000000; color: #535f67; }"
                       "QListWidget::item:selected { background: #141414; color: #158cb9; }"));
    // The short list gets only 4 rows and a forced scroll bar, so the bar is drawn even though
    // there is nothing to scroll.
    const bool few = std::strcmp(state, "nothing to scroll, bar kept") == 0;
    for (int i = 0; i < (few ? 4 : 60); ++i) list.addItem(QStringLiteral("Key press  A   %1 ms").arg(i * 12));
    list.setCurrentRow(2);
    CSkinScrollWnd* frame = AttachSkinScrollBars(&list, grid);
    if (few) list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list.show();
    // processEvents after show lets the list lay itself out before the bar's height and layout are
    // read.
    QCoreApplication::processEvents();
    CSkinScrollBar* bar = frame->verticalBar();
    if (std::strcmp(state, "pointer on the down arrow") == 0) Hover(bar, QPoint(9, bar->height() - 5));
    if (std::strcmp(state, "thumb held") == 0) {
      bar->setValue(20);
      const ScrollBarLayout l = bar->Layout();
      // The press point comes from the bar's own layout after setValue has moved the thumb: 4 px
      // past the arrow plus the thumb offset.
      Press(bar, QPoint(9, l.arrow + l.offset + 4));
    }
    sheet.Add(QStringLiteral("List, %1").arg(QLatin1String(state)), Grab(&list));
    list.hide();
  }
  sheet.NewRow();

  // Each language index i gets a 45 px column at (i-1)*45, with its flag at the top and its icon
  // 30 px down.
  QImage flags(12 * 45, 22 + 8 + 14, QImage::Format_ARGB32_Premultiplied);
  flags.fill(kBackdrop);
  {
    QPainter p(&flags);
    for (int i = 1; i <= skin::language::kCount; ++i) {
      p.drawPixmap((i - 1) * 45, 0, LoadBitmapResource(skin::language::FlagResource(i)));
      p.drawImage((i - 1) * 45 + 8, 30, LoadPngResource(skin::language::IconResource(i)));
    }
  }
  sheet.Add(QStringLiteral("Flags 142..153 and language icons 130..141 (2x)"), Scaled(flags, 2));
  // Each list icon takes two 24 px slots, normal and selected, and the two tray icons follow after
  // them.
  QImage icons(10 * 24, 16, QImage::Format_ARGB32_Premultiplied);
  icons.fill(Qt::black);
  {
    QPainter p(&icons);
    int x = 0;
    for (const auto& icon : skin::listicons::kIcons) {
      for (const char* file : {icon.normal, icon.selected}) {
        p.drawPixmap(x, 0, LoadSkinPixmap(QString::fromLatin1(file)));
        x += 24;
      }
    }
    p.drawPixmap(x, 0, LoadIconPixmap(skin::xpmenu::kConfigIcon));
    p.drawPixmap(x + 24, 0, LoadIconPixmap(skin::xpmenu::kExitIcon));
  }
  sheet.Add(QStringLiteral("List and tray icons (3x)"), Scaled(icons, 3));
  sheet.Add(
      QStringLiteral("Application icon"),
      LoadIconPixmap(skin::mainwnd::kAppIcon).toImage().scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  sheet.Render().save(out + QStringLiteral("/controls.png"));
}

// The preview is grabbed without being shown. HoverProfile(2) points at the third profile, as the
// status text says.
void Faces(const QString& out) {
  for (const bool chinese : {false, true}) {
    FacePreview preview(chinese);
    preview.HoverProfile(2);
    Grab(&preview).save(out +
                        (chinese ? QStringLiteral("/main-window-zh.png") : QStringLiteral("/main-window-en.png")));
  }
  const struct {
    const char* name;
    skin::ResourceTriple ids;
  } sets[] = {{"en", skin::mainwnd::kEnglishFace}, {"zh", skin::mainwnd::kChineseFace}};
  for (const auto& set : sets) {
    const int ids[] = {set.ids.normal, set.ids.over, set.ids.down};
    const char* states[] = {"normal", "over", "down"};
    for (int i = 0; i < 3; ++i) {
      // The raw face pictures are also saved as they are. The first arg fills %1 with the resource
      // id and the second fills %2 and %3, giving names like face-<id>-en-over.png.
      LoadBitmapResource(ids[i]).save(
          out +
          QStringLiteral("/face-%1-%2-%3.png").arg(ids[i]).arg(QLatin1String(set.name), QLatin1String(states[i])));
    }
  }
}

}  // namespace
}  // namespace orbeko

int main(int argc, char* argv[]) {
  QString skins, out;
  // Arguments are read in pairs; unknown pairs and a trailing lone argument are ignored, and a
  // later repeat of an option overrides an earlier one.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--skins") == 0) skins = QString::fromLocal8Bit(argv[i + 1]);
    if (std::strcmp(argv[i], "--out") == 0) out = QString::fromLocal8Bit(argv[i + 1]);
  }
  if (skins.isEmpty() || out.isEmpty()) {
    std::fprintf(stderr, "usage: orbeko-gallery --skins FOLDER --out FOLDER\n");
    return 2;
  }
  // The platform has to be chosen before QApplication is constructed. Offscreen lets the tool run
  // with no display, but a value the caller set is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The skin root is set and the output folder, with any missing parents, is created before any
  // sheet is drawn or saved.
  orbeko::SetSkinRoot(skins);
  QDir().mkpath(out);
  // Each step writes its own files into the output folder, so the order only decides which files
  // appear first.
  orbeko::Faces(out);
  orbeko::MessageBoxes(out);
  orbeko::ProgressWindows(out);
  orbeko::Menus(out);
  orbeko::Controls(out);
  std::printf("orbeko-gallery: pictures in %s\n", qPrintable(out));
  return 0;
}
