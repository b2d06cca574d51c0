/*
 * Finds widgets for the steps and describes windows, widgets and menus as JSON. WindowOrder notes
 * windows as they show; findTarget searches them from the front window backwards and returns a
 * Hit, which is a widget, a menu action or a row of an item view and knows its window and the
 * point to click. Search and description share textOf, roleOf and isShown, so a target can be
 * written with the text and role that the output shows. Menus may fill themselves on opening, so
 * the code emits aboutToShow before it reads the actions of one that may be closed.
 */
#include "tools/knui/widgets.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <functional>

namespace kn::knui {

namespace {

// Accepts null and refuses it, so callers can pass what QApplication returns without a test.
// Popups and menus pass; tooltips and splash screens do not.
bool isListedWindow(const QWidget* window) {
    if (!window || !window->isWindow() || !window->isVisible()) return false;
    const auto type = window->windowType();
    return type != Qt::ToolTip && type != Qt::Desktop && type != Qt::SplashScreen;
}

// Names that start with "qt_" are those Qt gives to its own inner parts.
bool isListedWidget(const QWidget* widget) {
    const QString name = widget->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// Every widget of the window, depth first in child order, without the widgets of other windows.
void forEachWidget(QWidget* parent, const std::function<void(QWidget*)>& visit) {
    // A child that is a window of its own, such as a dialog or a menu, is skipped with all its
    // children. Each widget is visited before its children, an order on which the index of a text
    // target depends.
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow()) continue;
        visit(widget);
        forEachWidget(widget, visit);
    }
}

// Rich text is reduced to what the user reads: "<b>OK</b>" gives "OK". With AutoText, Qt's own
// guess decides, so a plain "a < b" stays as it is.
QString plainText(const QString& text, Qt::TextFormat format) {
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text))) return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// What follows a tab is the shortcut shown beside the entry: "&Open\tCtrl+O" gives "Open".
QString actionText(const QAction* action) {
    QString text = action->text();
    if (const auto tab = text.indexOf(QLatin1Char('\t')); tab >= 0) text.truncate(tab);
    return withoutMnemonic(text);
}

QString placeholderOf(const QWidget* widget) {
    if (auto* field = qobject_cast<const QLineEdit*>(widget)) return field->placeholderText();
    if (auto* edit = qobject_cast<const QTextEdit*>(widget)) return edit->placeholderText();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(widget)) return edit->placeholderText();
    if (auto* box = qobject_cast<const QComboBox*>(widget)) return box->placeholderText();
    return {};
}

// Texts are compared whole and with case, so "Save" does not match "Save As". The accessible name
// and the tooltip let a button with only an icon be found, and the placeholder a field without a
// label.
bool matchesText(const QWidget* widget, const QString& text) {
    if (textOf(widget) == text || widget->accessibleName() == text || widget->toolTip() == text) return true;
    const QString placeholder = placeholderOf(widget);
    return !placeholder.isEmpty() && placeholder == text;
}

bool matchesText(const QAction* action, const QString& text) {
    return actionText(action) == text || withoutMnemonic(action->iconText()) == text || action->toolTip() == text;
}

QMenu* menuOf(const QWidget* widget) {
    if (auto* button = qobject_cast<const QPushButton*>(widget)) return button->menu();
    if (auto* button = qobject_cast<const QToolButton*>(widget)) return button->menu();
    return nullptr;
}

// Rows of an item view: top level, and the children of expanded rows of trees.
void forEachRow(const QAbstractItemView* view, const std::function<bool(const QModelIndex&)>& visit) {
    // The visitor returns true to stop. That result passes up through each level of walk, so no
    // further row is visited at any depth.
    const QAbstractItemModel* model = view->model();
    if (!model) return;
    auto* tree = qobject_cast<const QTreeView*>(view);
    std::function<bool(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            // Skipping a hidden row skips its children as well, since the descent comes after this
            // test.
            if (tree && tree->isRowHidden(row, parent)) continue;
            if (visit(index)) return true;
            if (tree && tree->isExpanded(index) && walk(index)) return true;
        }
        return false;
    };
    // Starts at the view's root, which need not be the root of the model.
    walk(view->rootIndex());
}

// Returns the entries and sets current to the text of the chosen one, or to null when there is
// none. Menu entries and rows of a view are handled like those of a combo box, so the output has
// one form for the three.
nlohmann::ordered_json itemsOf(const QWidget* widget, nlohmann::ordered_json& current) {
    auto items = nlohmann::ordered_json::array();
    current = nullptr;
    if (auto* box = qobject_cast<const QComboBox*>(widget)) {
        for (int i = 0; i < box->count(); ++i) {
            // QComboBox marks a separator by this role; it has no flag of its own for it.
            if (box->itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator")) {
                items.push_back({{"text", "-"}});
                continue;
            }
            const auto* model = box->model();
            const bool enabled = model->flags(model->index(i, box->modelColumn(), box->rootModelIndex())) & Qt::ItemIsEnabled;
            items.push_back({{"text", box->itemText(i).toStdString()}, {"checked", i == box->currentIndex()}, {"enabled", enabled}});
        }
        if (box->currentIndex() >= 0) current = box->currentText().toStdString();
    } else if (QMenu* menu = menuOf(widget)) {
        // Built as it would be if it opened now (menus are built each time they open).
        if (!menu->isVisible()) emit menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            if (!action->isVisible()) continue;
            if (action->isSeparator()) {
                items.push_back({{"text", "-"}});
                continue;
            }
            items.push_back({{"text", actionText(action).toStdString()}, {"checked", action->isChecked()}, {"enabled", action->isEnabled()}});
            // Several actions can be checked; the first one counts as current.
            if (action->isChecked() && current.is_null()) current = actionText(action).toStdString();
        }
    } else if (auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
        const auto* selection = view->selectionModel();
        forEachRow(view, [&](const QModelIndex& index) {
            items.push_back({{"text", index.data().toString().toStdString()},
                             {"checked", selection && selection->isSelected(index)},
                             {"enabled", bool(index.flags() & Qt::ItemIsEnabled)}});
            return false;
        });
        // The current row is where the keyboard stands. It can differ from the selected rows,
        // which are marked by "checked".
        if (view->currentIndex().isValid()) current = view->currentIndex().data().toString().toStdString();
    }
    return items;
}

// The window must be an ancestor of the widget, which holds for widgets reached through
// forEachWidget. A button at (10, 5) in a group at (20, 30) gives x 30 and y 35.
nlohmann::ordered_json geometryIn(const QWidget* widget, const QWidget* window) {
    const QPoint origin = widget->mapTo(window, QPoint(0, 0));
    return {origin.x(), origin.y(), widget->width(), widget->height()};
}

// "value" comes from the first source that exists: the knValue property, a slider's position, then
// the entries with the current one. Entries are also listed under "items", even when knValue sets
// the value, so both can be read.
nlohmann::ordered_json describeWidget(QWidget* widget, const QWidget* window) {
    nlohmann::ordered_json entry;
    entry["name"] = widget->objectName().toStdString();
    entry["role"] = roleOf(widget).toStdString();
    entry["text"] = textOf(widget).toStdString();
    entry["enabled"] = widget->isEnabled();
    entry["visible"] = isShown(widget);
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isCheckable()) {
        entry["checked"] = button->isChecked();
    } else if (auto* group = qobject_cast<QGroupBox*>(widget); group && group->isCheckable()) {
        entry["checked"] = group->isChecked();
    }
    const QVariant knValue = widget->property("knValue");
    nlohmann::ordered_json current;
    const bool hasItems = qobject_cast<QComboBox*>(widget) || menuOf(widget) || qobject_cast<QAbstractItemView*>(widget);
    nlohmann::ordered_json items = hasItems ? itemsOf(widget, current) : nlohmann::ordered_json();
    if (knValue.isValid()) {
        entry["value"] = toJson(knValue);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) {
        entry["value"] = slider->value();
    } else if (hasItems) {
        entry["value"] = {{"items", items}, {"current", current}};
    }
    if (hasItems) entry["items"] = items;
    if (!widget->toolTip().isEmpty()) entry["toolTip"] = widget->toolTip().toStdString();
    entry["geometry"] = geometryIn(widget, window);
    return entry;
}

// The entries of a menu are actions, not widgets, so they are described here in the same form.
// Separators and hidden actions are listed too, the latter with "visible" false.
nlohmann::ordered_json describeMenuWindow(QMenu* menu) {
    auto widgets = nlohmann::ordered_json::array();
    for (QAction* action : menu->actions()) {
        nlohmann::ordered_json entry;
        entry["name"] = action->objectName().toStdString();
        entry["role"] = "menu";
        entry["text"] = action->isSeparator() ? std::string("-") : actionText(action).toStdString();
        entry["enabled"] = action->isEnabled();
        entry["visible"] = action->isVisible();
        if (action->isCheckable()) entry["checked"] = action->isChecked();
        // An action without a tooltip of its own reports its text as one; repeating that would
        // tell nothing.
        if (!action->isSeparator() && !action->toolTip().isEmpty() && action->toolTip() != actionText(action)) {
            entry["toolTip"] = action->toolTip().toStdString();
        }
        const QRect rect = menu->actionGeometry(action);
        entry["geometry"] = {rect.x(), rect.y(), rect.width(), rect.height()};
        widgets.push_back(std::move(entry));
    }
    return widgets;
}

QMenuBar* menuBarOf(const WindowOrder& windows) {
    QWidget* window = QApplication::activeWindow();
    // A dialog or popover without a menu bar of its own shows that of the window it belongs to.
    for (QWidget* each = window; each && !qobject_cast<QMenu*>(each); each = each->parentWidget() ? each->parentWidget()->window() : nullptr) {
        if (auto* bar = each->findChild<QMenuBar*>()) return bar;
    }
    // With no active window, or a menu as the active one, the search falls back to the plain
    // window shown last that has a menu bar. Dialogs have another window type and are passed over.
    if (!window || qobject_cast<QMenu*>(window)) {
        const auto list = windows.visibleWindows();
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if ((*it)->windowType() == Qt::Window && (*it)->findChild<QMenuBar*>()) return (*it)->findChild<QMenuBar*>();
        }
        return nullptr;
    }
    return window->findChild<QMenuBar*>();
}

// Declared early because describeAction and describeMenuEntries call each other, one level of
// submenu at a time.
void describeMenuEntries(QMenu* menu, const QString& prefix, nlohmann::ordered_json& entries);

// An entry comes before those of its submenu, and each level adds its title to the path: File,
// then File/Export, then File/Export/PDF. menuBarAction takes paths of the same form. A hidden
// action is left out with its whole submenu.
void describeAction(QAction* action, const QString& prefix, nlohmann::ordered_json& entries) {
    if (action->isSeparator() || !action->isVisible()) return;
    const QString path = prefix.isEmpty() ? actionText(action) : prefix + QLatin1Char('/') + actionText(action);
    nlohmann::ordered_json entry{{"path", path.toStdString()}, {"enabled", action->isEnabled()}};
    if (action->isCheckable()) entry["checked"] = action->isChecked();
    if (!action->shortcut().isEmpty()) entry["shortcut"] = action->shortcut().toString(QKeySequence::PortableText).toStdString();
    entries.push_back(std::move(entry));
    if (QMenu* submenu = action->menu()) describeMenuEntries(submenu, path, entries);
}

void describeMenuEntries(QMenu* menu, const QString& prefix, nlohmann::ordered_json& entries) {
    // Menus that fill themselves when they open.
    emit menu->aboutToShow();
    // The actions are read after the signal; before it, a menu that fills on opening would be
    // empty or hold its former entries.
    for (QAction* action : menu->actions()) describeAction(action, prefix, entries);
}

}  // namespace

// Filtering on the application shows the events of all its widgets, so windows need not register.
// The QApplication must exist by then, and windows shown earlier are not in the order.
WindowOrder::WindowOrder() {
    qApp->installEventFilter(this);
}

// Keeps windows in the order they were first shown. One that is hidden and shown again keeps its
// place: A, B, then A again stays A, B.
bool WindowOrder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow()) {
            // Destroyed windows leave null pointers behind, which are cleared before the next one
            // is added.
            std::erase_if(order_, [](const QPointer<QWidget>& window) { return window.isNull(); });
            if (std::none_of(order_.begin(), order_.end(), [&](const auto& window) { return window == widget; })) {
                order_.emplace_back(widget);
            }
        }
    }
    // The event is only watched; returning true would keep it from the window.
    return false;
}

// Hidden windows stay in the order and are left out here. The plain pointers hold only until a
// window is destroyed, so they should not be kept while events run.
std::vector<QWidget*> WindowOrder::visibleWindows() const {
    std::vector<QWidget*> list;
    for (const auto& window : order_) {
        if (isListedWindow(window)) list.push_back(window);
    }
    return list;
}

// Follows where input goes: an open popup takes it before a modal dialog, and that before the
// active window. When Qt names none of these, the window shown last counts as the front. Null when
// no window is visible.
QWidget* WindowOrder::frontWindow() const {
    if (QWidget* popup = QApplication::activePopupWidget(); isListedWindow(popup)) return popup;
    if (QWidget* modal = QApplication::activeModalWidget(); isListedWindow(modal)) return modal;
    if (QWidget* active = QApplication::activeWindow(); isListedWindow(active)) return active;
    const auto list = visibleWindows();
    return list.empty() ? nullptr : list.back();
}

// For an action the widget is the menu, which is the window to act in.
QWidget* Hit::window() const {
    if (action) return widget;
    if (auto* view = qobject_cast<QAbstractItemView*>(widget.data()); view && row.isValid()) return view->viewport()->window();
    return widget ? widget->window() : nullptr;
}

// Coordinates are those of the window that window() returns, as a synthetic mouse event needs
// them. A menu is its own window, so its action rectangles need no mapping. For a widget of 80 by
// 24 at (20, 30) the centre is (59, 41), because QRect::center() of 0 to 79 and 0 to 23 rounds
// down.
QPoint Hit::centreInWindow() const {
    if (auto* menu = qobject_cast<QMenu*>(widget.data()); menu && action) return menu->actionGeometry(action).center();
    if (auto* view = qobject_cast<QAbstractItemView*>(widget.data()); view && row.isValid()) {
        // The row's rectangle belongs to the viewport and moves as the view scrolls, so this point
        // should be taken after reveal() and used before the next scroll.
        return view->viewport()->mapTo(view->window(), view->visualRect(row).center());
    }
    if (!widget) return {};
    return widget->mapTo(widget->window(), widget->rect().center());
}

void Hit::reveal() const {
    if (!widget || action) return;
    // The part to bring into view: the row, else the widget (its centre, when it is taller or
    // wider than the scrolled area's view).
    QWidget* holder = widget;
    QRect part = widget->rect();
    if (auto* view = qobject_cast<QAbstractItemView*>(widget.data()); view && row.isValid()) {
        // The view scrolls first, so that the rectangle read below is the row's new place.
        view->scrollTo(row);
        holder = view->viewport();
        part = view->visualRect(row);
    }
    // Goes outwards up to the window, so with scroll areas inside each other the inner one moves
    // first. The position is mapped afresh for each area and takes the earlier scrolling into
    // account.
    for (QWidget* ancestor = holder->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(ancestor);
        // Only what lies in the scrolled content counts; a scroll bar of the area is its
        // descendant as well, yet not part of the content.
        if (area && area->widget() && area->widget()->isAncestorOf(holder)) {
            const QRect inContent(holder->mapTo(area->widget(), part.topLeft()), part.size());
            const QSize room = area->viewport()->size();
            // Half the part plus 8 pixels shows it whole with a little space around it. The cap at
            // half the view keeps a large part centred: in a view 400 wide, a part of 100 gets a
            // margin of 58, one of 600 gets 199 instead of 308. The inner max() keeps a view
            // without size from giving a negative margin.
            const int xMargin = std::min(inContent.width() / 2 + 8, std::max(0, room.width() / 2 - 1));
            const int yMargin = std::min(inContent.height() / 2 + 8, std::max(0, room.height() / 2 - 1));
            area->ensureVisible(inContent.center().x(), inContent.center().y(), xMargin, yMargin);
        }
        if (ancestor->isWindow()) break;
    }
}

// "&Save" gives "Save" and "Fish && Chips" gives "Fish & Chips". A single ampersand at the end is
// dropped.
QString withoutMnemonic(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                result += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        result += text[i];
    }
    return result;
}

// The knRole property wins over the class. Order matters below it: check boxes and radio buttons
// are QAbstractButtons too, so they must be tested before "button". What fits no case is a
// "group".
QString roleOf(const QWidget* widget) {
    if (const QVariant role = widget->property("knRole"); role.isValid() && !role.toString().isEmpty()) return role.toString();
    if (qobject_cast<const QMenu*>(widget)) return QStringLiteral("menu");
    if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)) return QStringLiteral("checkbox");
    if (qobject_cast<const QAbstractButton*>(widget)) return QStringLiteral("button");
    if (qobject_cast<const QComboBox*>(widget)) return QStringLiteral("popup");
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
        qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget)) {
        return QStringLiteral("field");
    }
    if (qobject_cast<const QAbstractItemView*>(widget)) return QStringLiteral("list");
    if (qobject_cast<const QAbstractSlider*>(widget)) return QStringLiteral("slider");
    if (qobject_cast<const QLabel*>(widget)) return QStringLiteral("label");
    if (qobject_cast<const QTabBar*>(widget)) return QStringLiteral("tabs");
    return QStringLiteral("group");
}

// The first class that fits decides. Menus come before the test for a window, as a QMenu is one
// itself and would otherwise give its window title.
QString textOf(const QWidget* widget) {
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return withoutMnemonic(button->text());
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        const QString text = plainText(label->text(), label->textFormat());
        // Qt treats an ampersand in a label as a mnemonic only when the label has a buddy, so
        // "R&D" without one keeps it.
        return label->buddy() ? withoutMnemonic(text) : text;
    }
    if (auto* field = qobject_cast<const QLineEdit*>(widget)) return field->text();
    if (auto* box = qobject_cast<const QAbstractSpinBox*>(widget)) return box->text();
    if (auto* edit = qobject_cast<const QTextEdit*>(widget)) return edit->toPlainText();
    // Through the property, which a text view may give its own reading (a long paragraph whole).
    if (qobject_cast<const QPlainTextEdit*>(widget)) return widget->property("plainText").toString();
    if (auto* box = qobject_cast<const QComboBox*>(widget)) return box->currentText();
    if (auto* group = qobject_cast<const QGroupBox*>(widget)) return withoutMnemonic(group->title());
    if (auto* menu = qobject_cast<const QMenu*>(widget)) return withoutMnemonic(menu->title());
    // "[*]" is where Qt puts the mark of a modified window; "Letter[*]" gives "Letter", so the
    // title stays the same whether or not there are changes.
    if (widget->isWindow()) return widget->windowTitle().remove(QStringLiteral("[*]"));
    // For widgets of other classes that offer their text as a property.
    if (const QVariant text = widget->property("text"); text.canConvert<QString>()) return text.toString();
    return {};
}

// Qt calls a widget visible even when an opacity effect has faded it out fully. The widget and its
// ancestors up to the window are checked, since the effect of a parent covers its children.
bool isShown(const QWidget* widget) {
    if (!widget->isVisible()) return false;
    for (const QWidget* each = widget; each; each = each->parentWidget()) {
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(each->graphicsEffect()); effect && effect->isEnabled() &&
                                                                                        effect->opacity() <= 0) {
            return false;
        }
        if (each->isWindow()) break;
    }
    return true;
}

// Gives the first match for a name and the match number index, from 0, for a text. The count runs
// across all windows, front window first and then from the last shown to the first: with A, B, C
// in show order and A in front, the search goes A, C, B.
std::optional<Hit> findTarget(const WindowOrder& windows, const TargetSpec& spec) {
    auto list = windows.visibleWindows();
    std::reverse(list.begin(), list.end());
    if (QWidget* front = windows.frontWindow()) {
        std::erase(list, front);
        list.insert(list.begin(), front);
    }
    const QString name = QString::fromStdString(spec.name);
    const QString text = spec.text ? QString::fromStdString(*spec.text) : QString();
    const QString role = spec.role ? QString::fromStdString(*spec.role) : QString();
    int remaining = spec.index;
    std::optional<Hit> found;
    // Counts one match and tells whether it is the wanted one. With index 1 the first match only
    // lowers the count to 0, and the second is taken. It must therefore be called last in a
    // condition, after all the tests that decide whether something matches.
    const auto take = [&](Hit hit) {
        if (remaining-- == 0) found = std::move(hit);
        return found.has_value();
    };
    for (QWidget* window : list) {
        if (auto* menu = qobject_cast<QMenu*>(window)) {
            for (QAction* action : menu->actions()) {
                if (action->isSeparator() || !action->isVisible()) continue;
                if (!spec.text) {
                    // A name ignores the count: the first one found wins.
                    if (action->objectName() == name) return Hit{menu, action, {}};
                } else if ((role.isEmpty() || role == QLatin1String("menu")) && matchesText(action, text) && take(Hit{menu, action, {}})) {
                    return found;
                }
            }
            continue;
        }
        // A window itself can be found by its name only; a text looks at what is inside it.
        if (!spec.text && window->objectName() == name) return Hit{window, nullptr, {}};
        // The widgets are gathered first, so that the loop can return from the search directly,
        // which a visitor could not do.
        std::vector<QWidget*> widgets;
        forEachWidget(window, [&](QWidget* widget) { widgets.push_back(widget); });
        for (QWidget* widget : widgets) {
            // Hidden widgets take no part in the count, so an index refers to what is on the
            // screen.
            if (!isShown(widget)) continue;
            if (!spec.text) {
                if (widget->objectName() == name) return Hit{widget, nullptr, {}};
                continue;
            }
            // The role "row" is kept for rows of item views, so no widget is matched by it here.
            if ((role.isEmpty() || roleOf(widget) == role) && role != QLatin1String("row") && matchesText(widget, text) &&
                take(Hit{widget, nullptr, {}})) {
                return found;
            }
            auto* view = qobject_cast<QAbstractItemView*>(widget);
            // Without a role, a view's rows are counted right after the view itself and before its
            // child widgets. The persistent index follows the row when others are inserted or
            // removed before the step acts on it.
            if (view && (role.isEmpty() || role == QLatin1String("row"))) {
                forEachRow(view, [&](const QModelIndex& index) {
                    return index.data().toString() == text && take(Hit{view, nullptr, QPersistentModelIndex(index)});
                });
                if (found) return found;
            }
        }
    }
    return std::nullopt;
}

// Goes down into lists and maps by calling itself. An invalid variant gives null.
nlohmann::ordered_json toJson(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return nullptr;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return value.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // JSON has no infinity and no NaN.
        if (!std::isfinite(number)) return nullptr;
        // A whole number is written as an integer, so 3.0 gives 3 and 2.5 stays 2.5. Below 9.0e15
        // each whole number is exact in a double, and the cast cannot overflow.
        if (number == std::trunc(number) && std::fabs(number) < 9.0e15) return static_cast<long long>(number);
        return number;
    }
    case QMetaType::QStringList: {
        auto array = nlohmann::ordered_json::array();
        for (const QString& each : value.toStringList()) array.push_back(each.toStdString());
        return array;
    }
    case QMetaType::QVariantList: {
        auto array = nlohmann::ordered_json::array();
        for (const QVariant& each : value.toList()) array.push_back(toJson(each));
        return array;
    }
    case QMetaType::QVariantMap: {
        auto object = nlohmann::ordered_json::object();
        const auto map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) object[it.key().toStdString()] = toJson(it.value());
        return object;
    }
    case QMetaType::QVariantHash: {
        auto object = nlohmann::ordered_json::object();
        const auto hash = value.toHash();
        QStringList keys = hash.keys();
        // A hash has no fixed order; sorting keeps the output the same from run to run. The map
        // above is sorted already.
        keys.sort();
        for (const QString& key : keys) object[key.toStdString()] = toJson(hash.value(key));
        return object;
    }
    case QMetaType::QJsonValue:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QJsonDocument:
        // Becomes a plain variant and goes through this function again, so its numbers and nested
        // values follow the same rules.
        return toJson(value.toJsonValue().toVariant());
    default:
        // Other types are given as text where Qt can convert them, else as null.
        if (value.canConvert<QString>()) return value.toString().toStdString();
        return nullptr;
    }
}

// Windows come in the order they were first shown, not from front to back.
nlohmann::ordered_json describeWindows(const WindowOrder& windows) {
    auto list = nlohmann::ordered_json::array();
    for (QWidget* window : windows.visibleWindows()) {
        nlohmann::ordered_json entry;
        entry["title"] = textOf(window).toStdString();
        entry["name"] = window->objectName().toStdString();
        const QRect geometry = window->geometry();
        entry["geometry"] = {geometry.x(), geometry.y(), geometry.width(), geometry.height()};
        // Only a window that can show unsaved changes gets "modified"; for others a false would
        // suggest that they track it.
        if (window->windowTitle().contains(QStringLiteral("[*]")) || window->property("knDocument").toBool()) {
            entry["modified"] = window->isWindowModified();
        }
        // Proof windows always tell whether they are pinned; other windows only when they float.
        const bool staysOnTop = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (staysOnTop || window->property("knDocument").toBool()) entry["staysOnTop"] = staysOnTop;
        if (auto* menu = qobject_cast<QMenu*>(window)) {
            entry["widgets"] = describeMenuWindow(menu);
        } else {
            auto widgets = nlohmann::ordered_json::array();
            forEachWidget(window, [&](QWidget* widget) {
                // A widget without a usable name is left out, but its children are still visited
                // and listed.
                if (isListedWidget(widget)) widgets.push_back(describeWidget(widget, window));
            });
            entry["widgets"] = std::move(widgets);
        }
        list.push_back(std::move(entry));
    }
    return list;
}

// A flat list of the entries at all depths, empty when no menu bar is found.
nlohmann::ordered_json describeMenus(const WindowOrder& windows) {
    auto entries = nlohmann::ordered_json::array();
    if (QMenuBar* bar = menuBarOf(windows)) {
        for (QAction* action : bar->actions()) describeAction(action, {}, entries);
    }
    return entries;
}

// Follows a path such as "File/Export/PDF" one title at a time; at each level the first visible
// action with that title is taken. Returns null when a part is not found. A disabled action is
// returned too, so the caller has to test that, and a path may end at a submenu's own action.
QAction* menuBarAction(const WindowOrder& windows, const QString& path) {
    QMenuBar* bar = menuBarOf(windows);
    if (!bar) return nullptr;
    const QStringList parts = path.split(QLatin1Char('/'));
    QList<QAction*> actions = bar->actions();
    QAction* found = nullptr;
    for (const QString& part : parts) {
        found = nullptr;
        for (QAction* action : actions) {
            if (!action->isSeparator() && action->isVisible() && actionText(action) == part) {
                found = action;
                break;
            }
        }
        if (!found) return nullptr;
        if (QMenu* menu = found->menu()) {
            // Comes before the actions are read, so that a menu that fills on opening can be
            // searched without being shown.
            emit menu->aboutToShow();
            actions = menu->actions();
        } else {
            // With nothing left to search, a path that goes on past a plain entry ends in null
            // instead of matching the same level again.
            actions.clear();
        }
    }
    return found;
}

}  // namespace kn::knui
