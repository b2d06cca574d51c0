/*
 * Builds a menu entry from a widget action and a row widget made of labels. The row paints just
 * the highlight and the check mark itself, and asks the menu for its active action and the action
 * for its checked state at each painting, so it keeps no copy of either. The menu is the parent of
 * the action, and the action takes over the row as its default widget.
 */
#include "app/controls/two_line_menu_entry.hpp"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "app/controls/icons.hpp"
#include "app/runtime/font_style.hpp"

namespace kn::ui {

namespace {

// The entry's widget. It takes no clicks itself, so that the menu chooses it as any entry; it
// shows the menu's highlight while it is the active one.
class TwoLineMenuEntry : public QWidget {
public:
    TwoLineMenuEntry(QMenu* menu, QAction* action, const QIcon& icon, const QString& title, const QString& caption)
        : QWidget(menu), menu_(menu), action_(action) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(title);
        auto* layout = new QHBoxLayout(this);
        // The left margin is the check mark's column, so the labels do not cover the mark.
        layout->setContentsMargins(checkColumn, 2, 12, 2);
        layout->setSpacing(4);
        if (!icon.isNull()) {
            auto* image = new QLabel(this);
            image->setPixmap(icon.pixmap(QSize(26, 26)));
            layout->addWidget(image);
        }
        auto* lines = new QVBoxLayout;
        lines->setSpacing(0);
        auto* first = new QLabel(title, this);
        auto* second = new QLabel(caption, this);
        second->setFont(font_style::font(FontStyle::system, TextStyle::caption));
        QPalette faint = second->palette();
        QColor secondary = faint.color(QPalette::PlaceholderText);
        secondary.setAlphaF(float(secondary.alphaF() * 0.8));
        // A label draws its text in the WindowText role, so the fainter placeholder colour is put
        // there.
        faint.setColor(QPalette::WindowText, secondary);
        second->setPalette(faint);
        lines->addWidget(first);
        if (!caption.isEmpty()) lines->addWidget(second);
        // Without a caption the label is in no layout but still a child of the row, and would show
        // at the row's corner if not hidden.
        second->setVisible(!caption.isEmpty());
        layout->addLayout(lines, 1);
        // Each row listens to the whole menu, whichever action is hovered, so the row that loses
        // the highlight repaints as well as the one that gains it.
        connect(menu, &QMenu::hovered, this, [this](QAction*) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const bool active = menu_->activeAction() == action_;
        if (active) painter.fillRect(rect(), palette().color(QPalette::Highlight));
        if (action_->isChecked()) {
            const QColor color = palette().color(active ? QPalette::HighlightedText : QPalette::Text);
            const QPixmap mark = Icons::pixmap("checkmark", color, 12, devicePixelRatioF());
            // Centred in the column: (22 − 12) / 2 leaves 5 on either side.
            painter.drawPixmap(QPointF((checkColumn - 12) / 2.0, (height() - 12) / 2.0), mark);
        }
    }

private:
    static constexpr int checkColumn = 22;
    QMenu* menu_;
    QAction* action_;
};

}  // namespace

QWidgetAction* addTwoLineMenuEntry(QMenu* menu, const QIcon& icon, const QString& title, const QString& caption) {
    auto* entry = new QWidgetAction(menu);
    entry->setText(title);
    entry->setDefaultWidget(new TwoLineMenuEntry(menu, entry, icon, title, caption));
    menu->addAction(entry);
    return entry;
}

}  // namespace kn::ui
