#pragma once

#include <QColor>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStyledItemDelegate>
#include <array>
#include <cstdint>

namespace orbeko {

// The owner-drawn list of the macro page and the macro choice page: every line carries a 32-bit line
// value whose top byte is its type; key, pause and movement lines get a small icon from the skin
// folder. A line can be renamed in place. The owner hears of selection changes the user makes and of
// finished renames by posted messages (to the notify window when one is set, else to the parent).
class CListBoxEx : public QListWidget {
  Q_OBJECT

 public:
  // wParam = control id, lParam = current selection (-1 none). Only the user's own changes post it,
  // so owners may select lines themselves without hearing back.
  static constexpr std::uint32_t kMsgListSelChange = 0x465;
  // wParam = control id, lParam = index of the renamed line.
  static constexpr std::uint32_t kMsgListEditCommitted = 0x470;

  // Line types (the top byte of a line value).
  static constexpr int kPlainLine = 0;     // macro names: no icon column
  static constexpr int kIndentedLine = 1;  // text after the icon column, no icon
  static constexpr int kKeyReleaseLine = 2;
  static constexpr int kKeyPressLine = 3;
  static constexpr int kPauseLine = 4;
  static constexpr int kMoveLine = 5;

  static constexpr int kMaxEditLength = 20;  // characters a rename may have
  static constexpr int kDefaultItemHeight = 20;
  static constexpr int kFontPixelHeight = 14;

  // `controlId` is what the posted messages carry in wParam, so one owner can tell its lists apart.
  explicit CListBoxEx(int controlId, QWidget* parent = nullptr);
  ~CListBoxEx() override;

  // type << 24 | the low 24 bits of value; a plain line keeps the whole value (macro ids use the top byte).
  static std::uint32_t MakeLineValue(int type, std::uint32_t value);

  // Closes an open rename without keeping it, appends the line and selects it; editNow opens the rename
  // on it at once. Icons are shown from then on when the type is not 0, and no longer when it is.
  // Returns the new line's index.
  int AddItem(int type, const QString& text, std::uint32_t value, int editNow = 0);
  // Inserts at index (-1 appends) and selects the new line; returns its index, -1 for an index past the end.
  int InsertItem(int index, int type, const QString& text, std::uint32_t value);
  // Puts a new line in place of the one at index and selects it; 1 when there was such a line, else 0.
  int ReplaceItem(int index, int type, const QString& text, std::uint32_t value);

  void SetColors(const QColor& background, const QColor& selection);
  void SetTextColors(const QColor& normal, const QColor& selected);
  void SetItemHeight(int height);
  // With flag 1 the messages go to `window`; with 0 to the parent widget.
  void SetNotifyWindow(QObject* window, int flag);
  // With 1 a double-click on a line opens the rename.
  void EnableRename(int flag);

  int controlId() const { return controlId_; }
  // 0 for an index that is not a line.
  std::uint32_t lineValue(int index) const;
  int lineType(int index) const { return static_cast<int>(lineValue(index) >> 24); }
  QString lineText(int index) const;
  int iconsShown() const { return iconsShown_; }
  int itemHeight() const { return itemHeight_; }
  int hoverLine() const { return hoverLine_; }
  // The line being renamed and its edit, -1 / null when no rename is open.
  int editedLine() const { return editedLine_; }
  QLineEdit* editor() const { return editor_; }

  // Opens the rename on a line (closing any other rename in the process first, keeping its text).
  bool OpenEdit(int index);
  // Closes an open rename without keeping its text.
  void DiscardEdit();

 protected:
  void commitData(QWidget* editor) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void reset() override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  // Draws the lines and makes the rename edit.
  class ItemDelegate : public QStyledItemDelegate {
   public:
    explicit ItemDelegate(CListBoxEx* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

   private:
    CListBoxEx* list_;
  };

  struct Icons {
    QPixmap normal;
    QPixmap selected;
  };

  QListWidgetItem* NewLine(int type, const QString& text, std::uint32_t value) const;
  void SelectQuietly(int index);
  // Runs the handling of one of the user's clicks or keys: only selection changes made then are reported.
  template <typename Handler>
  void AsUserInput(Handler&& handler) {
    ++userInputDepth_;
    handler();
    --userInputDepth_;
  }
  void OnSelectionChanged();
  void Notify(std::uint32_t message, qintptr lParam);
  void EndEditState();
  void RepaintLine(int index);
  const QPixmap* IconFor(int type, bool selected) const;

  int controlId_;
  QPointer<QObject> notifyWindow_;
  int notifyFlag_ = 0;
  int iconsShown_ = 1;
  int renameAllowed_ = 0;
  int editedLine_ = -1;
  QPointer<QLineEdit> editor_;
  int itemHeight_ = kDefaultItemHeight;
  bool hasBackground_ = false;
  QColor background_;
  QColor selectionBackground_;
  QColor textColor_;
  QColor selectedTextColor_;
  int hoverLine_ = -1;
  int userInputDepth_ = 0;      // > 0 while a mouse or key event of the user is handled
  std::array<Icons, 4> icons_;  // types 2..5
};

}  // namespace orbeko
