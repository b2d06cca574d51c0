#pragma once
// The rows of the section list: a list view with extended selection (Shift and Ctrl with the
// arrows, Ctrl+Space, Ctrl+A) whose rows show the active check box (before the layout icon or
// after the name), the layout icon and the name on at most two lines, dimmed while the section is
// inactive. A click on a check box ticks it without touching the selection; Space ticks the
// current row's box.
#include <QListView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <functional>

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
    bool checkboxBefore_ = false;
};

class SectionRowsView : public QListView {
    Q_OBJECT
public:
    explicit SectionRowsView(QWidget* parent = nullptr);

    SectionRowDelegate* rowDelegate() const { return delegate_; }
    // The rectangle of the row's check box, in the viewport.
    QRect checkboxRect(const QModelIndex& index) const;

    // Run by the keys the view leaves to the list: Return or Enter (the primary action) and Delete
    // or Backspace; each returns whether it took the key.
    std::function<bool()> onReturn;
    std::function<bool()> onDelete;

signals:
    // A double click on a row outside its check box.
    void rowDoubleClicked(const QModelIndex& index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SectionRowDelegate* delegate_;
    // The row whose check box the pointer went down on.
    QPersistentModelIndex pressedCheckbox_;
};

}  // namespace kn::sections
