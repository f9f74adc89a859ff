#pragma once

#include <QMenu>
#include <QString>

namespace orbeko {

// The owner-drawn popup menu of the notification-area icon: 75 x 22 items with an icon column; the
// selected item is framed and tinted and shows its selected icon.
class CXPMenu : public QMenu {
  Q_OBJECT

 public:
  // What each owner-drawn item carries: numbered icons for the normal and the selected look, and text.
  struct ItemData {
    int normalIcon = 0;
    int selectedIcon = 0;
    QString text;
  };

  explicit CXPMenu(QWidget* parent = nullptr);

  // Appends an item that reports `commandId` when chosen.
  QAction* AppendItem(int commandId, const QString& text, int normalIcon, int selectedIcon);
  // Shows the menu at `globalPos` and returns the chosen item's command id, or 0 when none was chosen.
  int Track(const QPoint& globalPos);

  // The command id of an item of this menu.
  static int CommandOf(const QAction* action);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace orbeko
