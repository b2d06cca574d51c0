/*
 * Keeps named values per widget and finds them by walking from a widget up through its ancestors,
 * where the nearest value wins. A logical parent, when set and alive, replaces the Qt parent in
 * that walk, so a separate window can inherit from its anchor. The tables live in one Store; the
 * Hub tells listeners of each set and of each reset that removed something, using the same walk.
 */
#include "app/controls/environment.hpp"

#include <QPointer>

#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kn::ui {

namespace {

// A logical parent inside its own popover would make a cycle: chains end here.
constexpr int maxDepth = 4096;

struct Entry {
    std::string name;
    std::any value;
};

// Values and logical parents, by widget. Widgets leave the tables when they are destroyed.
struct Store {
    std::unordered_map<const QWidget*, std::vector<Entry>> values;
    std::unordered_map<const QWidget*, QPointer<QWidget>> logicalParents;
    std::unordered_map<const QWidget*, QMetaObject::Connection> cleanups;
};

Store& store() {
    static Store instance;
    return instance;
}

// Announces every set and reset: the widget where it happened and the key's name.
class Hub : public QObject {
public:
    struct Listener {
        QPointer<QWidget> widget;
        std::string name;
        std::function<void()> fn;
    };

    static Hub& shared() {
        // Never deleted, so it remains a valid context object for the connections made in add().
        static Hub* hub = new Hub;
        return *hub;
    }

    void changed(const QWidget* where, const char* name) {
        // Listeners may add or remove listeners: work on a copy of the list.
        auto current = listeners_;
        // The copied shared pointers keep each callable alive while it runs, even if its entry is
        // erased meanwhile. The QPointer test skips widgets that an earlier listener destroyed.
        for (const auto& [id, listener] : current) {
            if (!listener->widget || listener->name != name) continue;
            int depth = 0;
            // A listener hears changes on its own widget and on any ancestor, even when a nearer
            // widget overrides the value and the lookup result stays the same.
            for (const QWidget* w = listener->widget; w && depth < maxDepth; w = Environment::parentOf(w), ++depth) {
                if (w == where) {
                    listener->fn();
                    break;
                }
            }
        }
    }

    QMetaObject::Connection add(QWidget* widget, const char* name, std::function<void()> fn) {
        const quint64 id = next_++;
        listeners_.emplace(id, std::make_shared<Listener>(Listener{widget, name, std::move(fn)}));
        return QObject::connect(widget, &QObject::destroyed, this, [this, id] { listeners_.erase(id); });
    }

private:
    std::unordered_map<quint64, std::shared_ptr<Listener>> listeners_;
    quint64 next_ = 0;
};

void watchDestruction(QWidget* widget) {
    auto& tables = store();
    if (tables.cleanups.count(widget)) return;
    const QWidget* key = widget;
    // The pointer serves only as a lookup key, as the QWidget part is already gone when destroyed
    // is emitted. Without the erasure, a new widget at the same address would inherit the old
    // entries.
    tables.cleanups[key] = QObject::connect(widget, &QObject::destroyed, [key] {
        auto& t = store();
        t.values.erase(key);
        t.logicalParents.erase(key);
        t.cleanups.erase(key);
    });
}

}  // namespace

void Environment::setAny(QWidget* widget, const char* name, std::any value) {
    if (!widget) return;
    watchDestruction(widget);
    auto& entries = store().values[widget];
    bool found = false;
    for (auto& entry : entries) {
        if (entry.name == name) {
            entry.value = std::move(value);
            found = true;
            break;
        }
    }
    if (!found) entries.push_back(Entry{name, std::move(value)});
    // Comes last so that listeners that look the value up find the new one.
    Hub::shared().changed(widget, name);
}

void Environment::resetAny(QWidget* widget, const char* name) {
    if (!widget) return;
    auto& values = store().values;
    auto it = values.find(widget);
    if (it == values.end()) return;
    auto& entries = it->second;
    const auto before = entries.size();
    std::erase_if(entries, [name](const Entry& entry) { return entry.name == name; });
    if (entries.size() != before) Hub::shared().changed(widget, name);
}

// The result points into the store: it holds until a value is set or reset on the widget that
// supplied it, or that widget is destroyed. Null means that no widget on the way has the name.
const std::any* Environment::findAny(const QWidget* widget, const char* name) {
    const auto& tables = store();
    if (tables.values.empty()) return nullptr;
    const bool hasLogicalParents = !tables.logicalParents.empty();
    int depth = 0;
    for (const QWidget* w = widget; w && depth < maxDepth; ++depth) {
        if (auto it = tables.values.find(w); it != tables.values.end()) {
            for (const auto& entry : it->second) {
                if (std::strcmp(entry.name.c_str(), name) == 0) return &entry.value;
            }
        }
        w = hasLogicalParents ? parentOf(w) : w->parentWidget();
    }
    return nullptr;
}

QMetaObject::Connection Environment::onChangeAny(QWidget* widget, const char* name, std::function<void()> fn) {
    if (!widget) return {};
    return Hub::shared().add(widget, name, std::move(fn));
}

void Environment::setLogicalParent(QWidget* window, QWidget* anchor) {
    if (!window) return;
    watchDestruction(window);
    // A null anchor, or one destroyed later, makes parentOf() fall back to the Qt parent.
    // Listeners are not told of the new parent.
    store().logicalParents[window] = anchor;
}

QWidget* Environment::parentOf(const QWidget* widget) {
    if (!widget) return nullptr;
    const auto& parents = store().logicalParents;
    if (!parents.empty()) {
        auto it = parents.find(widget);
        if (it != parents.end() && it->second) return it->second.data();
    }
    return widget->parentWidget();
}

}  // namespace kn::ui
