#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

#include "controls/CWndPopup.h"

namespace orbeko {

// A popup menu on CWndPopup: 116 pixels wide, 22-pixel items and 4-pixel separators from y = 6, an
// icon column on the left, hot tracking. Choosing an item (releasing the button on the hot item)
// sends the popup's notification message with wParam 0 and lParam = the item's command id.
class CMenuEx : public CWndPopup {
  Q_OBJECT

 public:
  struct Item {
    bool separator = false;
    int commandId = 0;
    QImage icon;
    QString text;
    QRect rect;
  };

  CMenuEx();

  // Appends an item with the numbered PNG picture `iconResourceId` as its icon (none when missing);
  // returns the number of items.
  int AddMenuItem(const QString& text, int iconResourceId, int commandId);
  int AddSeparator();
  // A wider popup for longer names (at least the standard 116 pixels): the items and their texts keep
  // the standard margins and grow to the right.
  void SetWidth(int width);

  const std::vector<Item>& items() const { return items_; }
  int hotItem() const { return hot_; }

 protected:
  void DrawForeground(QPainter& painter, const QRect& rect) override;
  void DrawImages(QPainter& painter, const QRect& rect) override;
  bool OnHover(int x, int y) override;
  bool OnRelease(int x, int y) override;

 private:
  void Layout();

  std::vector<Item> items_;
  int hot_ = -1;
  int width_;
};

// The language menu of the main window: the twelve languages with their icons on the light popup
// skin. Choosing one sends 0x401 (0, language index 1..12) to the owner.
class CMenuExA : public CMenuEx {
  Q_OBJECT

 public:
  static constexpr std::uint32_t kLanguageMessage = 0x401;

  CMenuExA();

  // Opens a new language menu above the language button (`button` in screen coordinates): 4 pixels
  // left of the button's left edge and 287 pixels above its bottom edge.
  static CMenuExA* Open(QWidget* owner, const QRect& button);

 protected:
  void BuildContent() override;
};

}  // namespace orbeko
