#include "app/runtime/environment.hpp"

#include <QMetaMethod>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/runtime/observable.hpp"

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
    // The windows whose logical parent each widget was made (some may since have another one).
    std::unordered_map<const QWidget*, std::vector<QPointer<QWidget>>> logicalChildren;
    std::unordered_map<const QWidget*, QMetaObject::Connection> cleanups;
};

Store& store() {
    static Store instance;
    return instance;
}

// One listener's end of the announcements: the listener's function is connected to changed()
// with the listener's context, so the context's destruction or a disconnect of that connection
// leaves the relay unheard, and an unheard relay is dropped.
class Relay : public Observable {
public:
    bool isHeard() const { return isSignalConnected(QMetaMethod::fromSignal(&Observable::changed)); }
};

// Announces every set and reset: the widget where it happened and the key's name.
class Hub : public QObject {
public:
    struct Listener {
        QPointer<QWidget> widget;
        const QWidget* place;  // the widget, also once it is gone
        std::string name;
        std::shared_ptr<Relay> relay;
        QMetaObject::Connection widgetWatch;
        QMetaObject::Connection contextWatch;
    };

    static Hub& shared() {
        static Hub* hub = new Hub;
        return *hub;
    }

    void changed(const QWidget* where, const char* name) {
        dropUnheard();
        const auto named = byName_.find(name);
        if (named == byName_.end()) return;
        // The listeners that hear the change are those of widgets at or below `where`. With many
        // windows open a key has listeners in all of them, while a value set in one window concerns
        // only that window's widgets: walking the widgets below `where` finds them without looking
        // at the other windows. Near the top of a large window whose key has few listeners, looking
        // up from each listener is cheaper: the walk gives up after a few widgets per listener and
        // the listeners are looked through instead.
        std::vector<quint64> ids;
        if (!listenersBelow(where, named->second, ids)) {
            ids.clear();
            for (const quint64 id : named->second.ids) {
                const auto it = listeners_.find(id);
                if (it == listeners_.end()) continue;
                int depth = 0;
                for (const QWidget* w = it->second->widget; w && depth < maxDepth;
                     w = Environment::parentOf(w), ++depth) {
                    ++examined_;
                    if (w == where) {
                        ids.push_back(id);
                        break;
                    }
                }
            }
        }
        // In the order the listeners were added. Listeners may add or remove listeners: work on a
        // copy (which also keeps each relay alive while it announces).
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        std::vector<std::shared_ptr<Listener>> current;
        current.reserve(ids.size());
        for (const quint64 id : ids) {
            if (auto it = listeners_.find(id); it != listeners_.end()) current.push_back(it->second);
        }
        for (const auto& listener : current) {
            if (!listener->widget || !listener->relay->isHeard()) continue;
            listener->relay->notifyChanged();
        }
    }

    QMetaObject::Connection add(QWidget* widget, const char* name, QObject* context, std::function<void()> fn) {
        dropUnheard();
        const quint64 id = next_++;
        auto listener = std::make_shared<Listener>(Listener{widget, widget, name, std::make_shared<Relay>(), {}, {}});
        auto connection = QObject::connect(listener->relay.get(), &Observable::changed, context, std::move(fn));
        listener->widgetWatch = QObject::connect(widget, &QObject::destroyed, this, [this, id] { remove(id); });
        if (context != widget) {
            listener->contextWatch = QObject::connect(context, &QObject::destroyed, this, [this, id] { remove(id); });
        }
        Named& named = byName_[listener->name];
        named.ids.insert(id);
        named.byWidget[widget].push_back(id);
        listeners_.emplace(id, std::move(listener));
        return connection;
    }

    quint64 examined() const { return examined_; }

private:
    // The listeners of one key.
    struct Named {
        std::unordered_set<quint64> ids;
        std::unordered_map<const QWidget*, std::vector<quint64>> byWidget;
    };

    // Adds the listeners of widgets at or below `where` (through parent widgets and logical parents,
    // as parentOf goes up); false when that took more steps than looking up from every listener.
    bool listenersBelow(const QWidget* where, const Named& named, std::vector<quint64>& ids) {
        const size_t budget = 4 * named.ids.size() + 16;
        size_t steps = 0;
        const auto& children = store().logicalChildren;
        std::vector<const QWidget*> pending{where};
        while (!pending.empty()) {
            const QWidget* w = pending.back();
            pending.pop_back();
            ++examined_;
            if (++steps > budget) return false;  // also ends a cycle of logical parents
            if (auto it = named.byWidget.find(w); it != named.byWidget.end()) {
                ids.insert(ids.end(), it->second.begin(), it->second.end());
            }
            for (const QObject* child : w->children()) {
                if (!child->isWidgetType()) continue;
                const auto* widget = static_cast<const QWidget*>(child);
                if (Environment::parentOf(widget) == w) pending.push_back(widget);
            }
            if (auto it = children.find(w); it != children.end()) {
                for (const QPointer<QWidget>& window : it->second) {
                    // A window parented to w is already among its children.
                    if (window && window->parentWidget() != w && Environment::parentOf(window) == w) {
                        pending.push_back(window);
                    }
                }
            }
        }
        return true;
    }

    void remove(quint64 id) {
        auto it = listeners_.find(id);
        if (it == listeners_.end()) return;
        QObject::disconnect(it->second->widgetWatch);
        QObject::disconnect(it->second->contextWatch);
        if (auto named = byName_.find(it->second->name); named != byName_.end()) {
            named->second.ids.erase(id);
            if (auto place = named->second.byWidget.find(it->second->place); place != named->second.byWidget.end()) {
                std::erase(place->second, id);
                if (place->second.empty()) named->second.byWidget.erase(place);
            }
            if (named->second.ids.empty()) byName_.erase(named);
        }
        listeners_.erase(it);
    }

    // Listeners whose connection was disconnected. Looking at every listener on every change would
    // make building a panel of many listeners quadratic: the search runs once the table has grown
    // by half since the last one (an unheard relay is never announced to in the meantime).
    void dropUnheard() {
        if (listeners_.size() < sweepAt_) return;
        std::vector<quint64> unheard;
        for (const auto& [id, listener] : listeners_) {
            if (!listener->relay->isHeard()) unheard.push_back(id);
        }
        for (quint64 id : unheard) remove(id);
        sweepAt_ = std::max<size_t>(64, listeners_.size() + listeners_.size() / 2);
    }

    std::unordered_map<quint64, std::shared_ptr<Listener>> listeners_;
    std::unordered_map<std::string, Named> byName_;
    size_t sweepAt_ = 0;
    quint64 next_ = 0;
    quint64 examined_ = 0;
};

void watchDestruction(QWidget* widget) {
    auto& tables = store();
    if (tables.cleanups.count(widget)) return;
    const QWidget* key = widget;
    tables.cleanups[key] = QObject::connect(widget, &QObject::destroyed, [key] {
        auto& t = store();
        t.values.erase(key);
        t.logicalParents.erase(key);
        t.logicalChildren.erase(key);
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

QMetaObject::Connection Environment::onChangeAny(QWidget* widget, const char* name, QObject* context,
                                                 std::function<void()> fn) {
    if (!widget || !context) return {};
    return Hub::shared().add(widget, name, context, std::move(fn));
}

void Environment::setLogicalParent(QWidget* window, QWidget* anchor) {
    if (!window) return;
    watchDestruction(window);
    auto& tables = store();
    QPointer<QWidget>& parent = tables.logicalParents[window];
    if (parent == anchor) return;
    if (parent) {
        if (auto it = tables.logicalChildren.find(parent.data()); it != tables.logicalChildren.end()) {
            std::erase_if(it->second, [window](const QPointer<QWidget>& child) { return !child || child == window; });
        }
    }
    parent = anchor;
    if (anchor) {
        watchDestruction(anchor);
        auto& siblings = tables.logicalChildren[anchor];
        std::erase_if(siblings, [](const QPointer<QWidget>& child) { return !child; });
        siblings.push_back(window);
    }
}

quint64 Environment::listenerStepCount() { return Hub::shared().examined(); }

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
