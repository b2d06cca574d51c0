/*
 * Sets choices, check marks and menu entries by calling widgets, actions and models directly,
 * without pointer or key events. Select and check steps find their target through awaitTarget,
 * while the menu step polls for its entry itself. Each then gives sequence a single action,
 * followed by resumeAt with the step's number. That action runs on a later turn of the event loop,
 * so targets are held in guarded pointers and tested again before use.
 */
#include "tools/knui/runner.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMetaMethod>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "platform/native/core/json_text.hpp"
#include "tools/knui/runner_steps.hpp"

namespace kn::knui {

using namespace runner_steps;

// Tries the widget's own hook first, then combo box, button menu, item view, slider and tabs; the
// first kind that fits decides the step. The fail() calls do not return, so a branch that finds no
// matching item cannot fall through to the next kind.
void Runner::runSelect(const Step& step) {
    const size_t index = size_t(step.number);
    const nlohmann::json item = step.body["item"];
    awaitTarget(step, step.target("select"), [this, step, index, item](const Hit& hit) {
        QPointer<QWidget> widget = hit.widget;
        // The JSON type decides the meaning: 2 is the third item, counted from zero, while "2" is
        // the item with that text. A slider takes either one as its value. get<std::string>()
        // throws for a JSON value that is neither an integer nor a string.
        const bool byIndex = item.is_number_integer();
        const int itemIndex = byIndex ? item.get<int>() : -1;
        const QString itemText = byIndex ? QString() : QString::fromStdString(item.get<std::string>());
        const std::string itemName = json_text::dump(item);
        auto choose = [this, step, widget, byIndex, itemIndex, itemText, itemName] {
            if (!widget) fail(step, "the target closed");
            if (!widget->isEnabled()) fail(step, "the target is disabled");
            const QMetaObject* meta = widget->metaObject();
            // A widget that declares an invokable knSelect(QVariant) is asked before its Qt base
            // class is considered. The call has to be direct, because a queued one cannot hand
            // back a result; `chosen` stays false when the widget sets nothing, which fails the
            // step.
            if (int method = meta->indexOfMethod("knSelect(QVariant)"); method >= 0) {
                bool chosen = false;
                const QVariant argument = byIndex ? QVariant(itemIndex) : QVariant(itemText);
                meta->method(method).invoke(widget, Qt::DirectConnection, Q_RETURN_ARG(bool, chosen), Q_ARG(QVariant, argument));
                if (!chosen) fail(step, "no item " + itemName);
                return;
            }
            if (auto* box = qobject_cast<QComboBox*>(widget.data())) {
                int found = byIndex ? itemIndex : -1;
                // The text must match exactly, and the first of several equal items wins. An index
                // from the script skips this loop and meets the range test below, so -1 or count()
                // fails.
                for (int i = 0; !byIndex && i < box->count(); ++i) {
                    if (box->itemText(i) == itemText) {
                        found = i;
                        break;
                    }
                }
                if (found < 0 || found >= box->count()) fail(step, "no item " + itemName);
                box->setCurrentIndex(found);
                // setCurrentIndex() does not emit the signals that stand for a user's choice. They
                // are emitted here, so handlers connected to them run even when the item was
                // already the current one.
                emit box->activated(found);
                emit box->textActivated(box->itemText(found));
                return;
            }
            QMenu* menu = nullptr;
            if (auto* button = qobject_cast<QPushButton*>(widget.data())) menu = button->menu();
            if (auto* button = qobject_cast<QToolButton*>(widget.data())) menu = button->menu();
            if (menu) {
                // The menu is not opened, so a menu that fills itself on aboutToShow needs the
                // signal before its entries are read.
                emit menu->aboutToShow();
                int position = 0;
                for (QAction* action : menu->actions()) {
                    if (action->isSeparator() || !action->isVisible()) continue;
                    // Positions count visible entries without separators: in Open, separator,
                    // Close, the entry Close is 1. A disabled entry keeps its position and fails
                    // the step when chosen.
                    const bool matches = byIndex ? position == itemIndex : withoutMnemonic(action->text()) == itemText;
                    ++position;
                    if (!matches) continue;
                    if (!action->isEnabled()) fail(step, "item " + itemName + " is disabled");
                    action->trigger();
                    return;
                }
                fail(step, "no item " + itemName);
            }
            if (auto* view = qobject_cast<QAbstractItemView*>(widget.data())) {
                QModelIndex found;
                const QAbstractItemModel* model = view->model();
                int position = 0;
                std::function<bool(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
                    // Looks at column 0 of the rows directly under the view's root and does not
                    // descend into their children. Without a model the loop does not run, `found`
                    // stays invalid and the step fails.
                    for (int row = 0; model && row < model->rowCount(parent); ++row) {
                        const QModelIndex each = model->index(row, 0, parent);
                        if (byIndex ? position == itemIndex : each.data().toString() == itemText) {
                            found = each;
                            return true;
                        }
                        ++position;
                    }
                    return false;
                };
                walk(view->rootIndex());
                if (!found.isValid()) fail(step, "no row " + itemName);
                view->scrollTo(found);
                if (view->selectionModel()) {
                    // ClearAndSelect with Rows replaces the earlier selection by the whole row,
                    // not just the cell in column 0.
                    view->selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                } else {
                    view->setCurrentIndex(found);
                }
                return;
            }
            if (auto* slider = qobject_cast<QAbstractSlider*>(widget.data())) {
                // Text has to parse as a whole number: "40" gives 40, "abc" clears `ok`. The range
                // is tested here because the slider would otherwise clamp the value silently and
                // the step would pass.
                bool ok = byIndex;
                const int value = byIndex ? itemIndex : itemText.toInt(&ok);
                if (!ok || value < slider->minimum() || value > slider->maximum()) fail(step, "no value " + itemName + " on the slider");
                slider->setSliderPosition(value);
                // With tracking off, setSliderPosition() moves just the handle; setValue() then
                // commits the value.
                slider->setValue(value);
                return;
            }
            QTabBar* tabs = qobject_cast<QTabBar*>(widget.data());
            // A tab widget is handled through its tab bar, so both kinds share the search below.
            // Where labels repeat, the last match is taken.
            if (auto* tabWidget = qobject_cast<QTabWidget*>(widget.data())) tabs = tabWidget->tabBar();
            if (tabs) {
                int found = byIndex ? itemIndex : -1;
                for (int i = 0; !byIndex && i < tabs->count(); ++i) {
                    if (withoutMnemonic(tabs->tabText(i)) == itemText) found = i;
                }
                if (found < 0 || found >= tabs->count()) fail(step, "no tab " + itemName);
                tabs->setCurrentIndex(found);
                return;
            }
            fail(step, "cannot select in a " + roleOf(widget).toStdString());
        };
        sequence(step, {choose}, resumeAt(index));
    });
}

// Brings the target to the wanted state instead of toggling it, so a target already in that state
// gets no signal or model write. A menu action is tried first, then a row, a checkable button and
// a checkable group box.
void Runner::runCheck(const Step& step) {
    const size_t index = size_t(step.number);
    const bool on = step.body["on"].get<bool>();
    awaitTarget(step, step.target("check"), [this, step, index, on](const Hit& hit) {
        QPointer<QWidget> widget = hit.widget;
        QPointer<QAction> action = hit.action;
        // A persistent index follows its row when the model inserts or removes others before the
        // action runs, and turns invalid when the row itself goes.
        const QPersistentModelIndex row = hit.row;
        auto check = [step, widget, action, row, on] {
            if (action) {
                if (!action->isCheckable()) throw ScriptError(step.number, step.kind, "the menu entry is not checkable");
                if (action->isChecked() != on) action->trigger();
                return;
            }
            if (row.isValid()) {
                // A row's check box, through its model as a click on the box goes.
                auto* model = const_cast<QAbstractItemModel*>(row.model());
                if (!(model->flags(row) & Qt::ItemIsUserCheckable)) {
                    throw ScriptError(step.number, step.kind, "the row has no check box");
                }
                if (widget && !widget->isEnabled()) throw ScriptError(step.number, step.kind, "the target is disabled");
                // A partially checked row counts as not checked here, so it is written to just
                // when the step asks for on.
                const bool checked = row.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
                if (checked != on) model->setData(row, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
                return;
            }
            if (auto* button = qobject_cast<QAbstractButton*>(widget.data()); button && button->isCheckable()) {
                if (!button->isEnabled()) throw ScriptError(step.number, step.kind, "the target is disabled");
                // click() makes the button emit clicked() as for a user; setChecked() would emit
                // toggled() alone.
                if (button->isChecked() != on) button->click();
                return;
            }
            if (auto* group = qobject_cast<QGroupBox*>(widget.data()); group && group->isCheckable()) {
                if (group->isChecked() != on) {
                    // setChecked() on a group box emits toggled() but not clicked(), so the latter
                    // is emitted by hand.
                    group->setChecked(on);
                    emit group->clicked(on);
                }
                return;
            }
            throw ScriptError(step.number, step.kind, "the target is not a switch or check box");
        };
        sequence(step, {check}, resumeAt(index));
    });
}

void Runner::runMenu(const Step& step, int attempt) {
    // A poll timer may still fire after the script has stopped; returning here ends the chain of
    // retries.
    if (stopped_) return;
    const size_t index = size_t(step.number);
    const QString path = QString::fromStdString(step.text("menu"));
    QPointer<QAction> action = menuBarAction(session_.windows(), path);
    // An entry that the window enables once it is ready (its document read, the window active) is
    // waited for as an entry that is not there yet.
    if (!action || !action->isEnabled()) {
        // The wait is counted in polls, not read from a clock. The entry is looked up afresh on
        // each poll, and the last lookup decides whether the message says disabled or missing.
        if (attempt * pollMilliseconds >= targetWaitMilliseconds) {
            failLater(step, action ? "the menu entry \"" + path.toStdString() + "\" is disabled"
                                   : "no menu entry \"" + path.toStdString() + "\"");
            return;
        }
        QTimer::singleShot(pollMilliseconds, this, [this, step, attempt] { runMenu(step, attempt + 1); });
        return;
    }
    sequence(step,
             {[this, step, action, path] {
                 // The entry can be deleted or disabled between the poll that found it and this
                 // action, hence the second test.
                 if (!action) fail(step, "the menu entry went away");
                 if (!action->isEnabled()) fail(step, "the menu entry \"" + path.toStdString() + "\" is disabled");
                 action->trigger();
             }},
             resumeAt(index));
}

}  // namespace kn::knui
