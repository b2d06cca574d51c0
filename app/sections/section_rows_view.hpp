#pragma once
// The rows of the section list: a list view with extended selection (Shift and Ctrl with the
// arrows, Ctrl+Space, Ctrl+A) whose rows show the active check box (before the layout icon or
// after the name), the layout icon and the name on at most two lines, dimmed while the section is
// inactive. A click on a check box ticks it without touching the selection; Space ticks the
// current row's box; a right click leaves the selection as it is. The selected rows can be dragged:
// within the list they move, elsewhere they travel as data of the section type, which the list
// also takes between its rows, showing where a drop would go.
#include <QColor>
#include <QHash>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QVariant>

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "app/design/layout_type.hpp"

class QMimeData;

namespace kn::sections {

class SectionRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit SectionRowDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    // Where the check box stands: before the layout icon, or after the name.
    void setCheckboxBefore(bool before) { checkboxBefore_ = before; }
    bool checkboxBefore() const { return checkboxBefore_; }

    // The parts of a row in its rectangle.
    struct Parts {
        QRect checkbox;
        QRect icon;
        QRect name;
    };
    Parts parts(const QStyleOptionViewItem& option) const;
    // The name as drawn: at most two lines, the second cut short with an ellipsis.
    static QStringList nameLines(const QString& name, const QFont& font, int width);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    // A name's lines, and once drawn the lines laid out for drawing.
    struct MeasuredName {
        QStringList lines;
        std::vector<QStaticText> drawn;
    };
    // nameLines, kept for each name and width while the font stays the same (with the font's line
    // height): laying out the list measures every row, drawing it measures the rows in view again.
    // The reference holds until the next call.
    MeasuredName& measuredName(const QString& name, const QFont& font, int width) const;

    // The check box in the style's look for its state, kept for each state, size, palette and
    // pixel ratio: the style strokes its outline anew each time it draws one.
    void drawCheckbox(QPainter* painter, const QStyleOptionViewItem& box) const;

    // The layout symbol of a row in its tint, kept for each layout, tint and pixel ratio.
    QPixmap layoutIcon(LayoutType layout, const QColor& color, double ratio) const;

    struct IconKey {
        int layout;
        QRgb color;
        double ratio;
        friend bool operator==(const IconKey&, const IconKey&) = default;
    };
    struct CheckboxKey {
        int state;
        QSize size;
        qint64 palette;
        Qt::LayoutDirection direction;
        double ratio;
        friend bool operator==(const CheckboxKey&, const CheckboxKey&) = default;
    };
    bool checkboxBefore_ = false;
    mutable std::vector<std::pair<IconKey, QPixmap>> layoutIcons_;
    mutable std::vector<std::pair<CheckboxKey, QPixmap>> checkboxes_;
    mutable QHash<std::pair<int, QString>, MeasuredName> measuredLines_;
    mutable QFont measuredFont_;
    mutable int measuredLineHeight_ = -1;  // none measured yet
};

class SectionRowsView : public QListView {
    Q_OBJECT
    // What the window driver reads of the list, made only when it asks (see driverValue).
    Q_PROPERTY(QVariant knValue READ knValue)
public:
    explicit SectionRowsView(QWidget* parent = nullptr);

    // Makes the list's value for the window driver; none: the driver reads the rows themselves.
    std::function<QVariant()> driverValue;
    QVariant knValue() const { return driverValue ? driverValue() : QVariant(); }

    SectionRowDelegate* rowDelegate() const { return delegate_; }
    // The rectangle of the row's check box, in the viewport.
    QRect checkboxRect(const QModelIndex& index) const;

    // Run by the keys the view leaves to the list: Return or Enter (the primary action) and Delete
    // or Backspace; each returns whether it took the key.
    std::function<bool()> onReturn;
    std::function<bool()> onDelete;
    // Run by the clipboard keys and by the Edit menu's Cut, Copy and Paste (the slots below).
    std::function<void()> onCut;
    std::function<void()> onCopy;
    std::function<void()> onPaste;

    // Drags: the data the selected rows carry (none: no drag), whether the list takes a drop of
    // the data, and what a drop does: the list's own rows move before the destination row
    // offset, data from elsewhere is inserted there.
    std::function<QMimeData*()> dragData;
    std::function<bool(const QMimeData*)> acceptsDrop;
    std::function<void(const std::set<size_t>& rows, int destination)> onMove;
    // Ctrl+Shift+Up and Ctrl+Shift+Down: the selected rows one place up (-1) or down (1).
    std::function<void(int step)> onMoveByOne;
    std::function<void(const QMimeData*, int destination)> onDrop;

    // The row offset a drop at the point in the viewport goes to: before the row under it in its
    // upper half, after it in its lower half, at the end below the rows.
    int dropDestination(const QPoint& position) const;
    // The row offset a drop would go to while a drag is over the list; -1 when none is.
    int dropIndicatorDestination() const { return dropIndicator_; }

public slots:
    void cut();
    void copy();
    void paste();

signals:
    // A double click on a row outside its check box.
    void rowDoubleClicked(const QModelIndex& index);

protected:
    // A row shown or hidden tells a screen reader that it is checked or not.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles = QList<int>()) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Entered, the list has a current row (the first selected one, else the first), which a
    // screen reader reads with it.
    void focusInEvent(QFocusEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The picture a drag carries: the selected rows as they are drawn, stacked.
    QPixmap dragPixmap(const QModelIndexList& rows) const;
    void setDropIndicator(int destination);

    SectionRowDelegate* delegate_;
    // The row whose check box the pointer went down on.
    QPersistentModelIndex pressedCheckbox_;
    int dropIndicator_ = -1;
};

}  // namespace kn::sections
