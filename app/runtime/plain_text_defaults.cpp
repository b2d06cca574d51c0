/*
 * A filter on the application sees events before the widgets they are for. At Polish it changes a
 * label's automatic format to plain; at ToolTip it finds the tip due and, if that looks like HTML,
 * shows an escaped copy instead. Other events go on unchanged.
 */
#include "app/runtime/plain_text_defaults.hpp"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QTextDocument>
#include <QToolTip>

namespace kn::ui {

namespace {

// The tip the help event asks for, when one is shown for this object: the widget's own, an item's
// of a view (the event comes to its viewport) or a menu entry's.
QString tipOf(QObject* watched, QHelpEvent* help, bool& known) {
    // Tells an object that can have no tip from one whose tip is empty; the filter leaves both to
    // Qt.
    known = true;
    if (auto* menu = qobject_cast<QMenu*>(watched)) {
        if (!menu->toolTipsVisible()) return {};
        if (QAction* action = menu->actionAt(help->pos())) return action->toolTip();
        return {};
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) {
        known = false;
        return {};
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget()); view && view->viewport() == widget) {
        const QModelIndex index = view->indexAt(help->pos());
        return index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
    }
    return widget->toolTip();
}

class PlainTextFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            // Tool tips draw their escaped text themselves (below).
            if (auto* label = qobject_cast<QLabel*>(watched);
                label && label->textFormat() == Qt::AutoText && !label->inherits("QTipLabel")) {
                label->setTextFormat(Qt::PlainText);
            }
        } else if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            bool known = false;
            const QString tip = tipOf(watched, help, known);
            if (known && !tip.isEmpty() && Qt::mightBeRichText(tip)) {
                // The tip "<b>x</b>" becomes "&lt;b&gt;x&lt;/b&gt;" inside markup, so the tip's
                // own label must still read rich text; spaces and line breaks are kept.
                QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpacePre),
                                   qobject_cast<QWidget*>(watched));
                // Ends the event here, or the widget would go on to show the unescaped tip.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

PlainTextDefaults::PlainTextDefaults() : filter_(new PlainTextFilter) { qApp->installEventFilter(filter_); }

PlainTextDefaults::~PlainTextDefaults() {
    // The application may already be gone; the filter has no parent, so it is deleted here either
    // way.
    if (qApp) qApp->removeEventFilter(filter_);
    delete filter_;
}

void setPlainText(QLabel* label, const QString& text) {
    // Set before the text, so that the new text is never examined or laid out as HTML.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

}  // namespace kn::ui
