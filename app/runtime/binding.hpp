#pragma once
// A two-way reference to a value that a view shows and edits: get() reads the value where it lives,
// set() writes it there, source() is the observable whose changed() says that the value may have
// changed. Bindings are small values: copies read and write the same place.
//
// A binding over a value that is stored somewhere (a state, a document's list) can also hand out
// that value without copying it: peek() and view() read it in place, and a moved value is moved
// into place. Large values (a proof's sections) are read that way by views that only look at them.
//
// Views re-read their bindings in a refresh() that never writes back (see widget_bindings.hpp).
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "app/runtime/observable.hpp"

namespace kn::ui {

template <class T>
class Binding {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    // Where a stored value lives (good until the value next changes), and what stores a new one.
    using Reader = std::function<const T&()>;
    using Storer = std::function<void(T)>;

    // The value as a binding read it: in place, or a copy the view holds. A view read in place is
    // good until the value next changes: look, then let it go before writing.
    class View {
    public:
        const T& operator*() const { return copy_ ? *copy_ : *place_; }
        const T* operator->() const { return &**this; }

    private:
        friend class Binding;
        explicit View(const T* place) : place_(place) {}
        explicit View(T copy) : copy_(std::move(copy)) {}
        const T* place_ = nullptr;
        std::optional<T> copy_;
    };

    // A constant binding of a default value.
    Binding() : Binding(constant(T{})) {}
    // A binding over the two functions; a missing setter makes it read-only (set does nothing).
    Binding(Getter get, Setter set, Observable* source = nullptr)
        : functions_(std::make_shared<const Functions>(Functions{std::move(get), std::move(set), {}, {}})),
          source_(source) {}

    // A binding over a stored value: `read` answers where it lives, `store` (optional: read-only)
    // takes a new value, which set() moves in when it can.
    static Binding stored(Reader read, Storer store, Observable* source = nullptr) {
        return Binding(std::make_shared<const Functions>(Functions{{}, {}, std::move(read), std::move(store)}), source);
    }

    // A binding that always reads the value and ignores writes.
    static Binding constant(T value) {
        auto held = std::make_shared<const T>(std::move(value));
        return stored([held]() -> const T& { return *held; }, nullptr, nullptr);
    }

    T get() const { return functions_->read ? T(functions_->read()) : functions_->get(); }
    // The value where it lives, or none when the binding computes it (get() makes it then).
    const T* peek() const { return functions_->read ? &functions_->read() : nullptr; }
    // The value, read in place when the binding can, else a copy.
    View view() const {
        if (const T* place = peek()) return View(place);
        return View(get());
    }
    void set(const T& value) const {
        if (functions_->store) functions_->store(value);
        else if (functions_->set) functions_->set(value);
    }
    void set(T&& value) const {
        if (functions_->store) functions_->store(std::move(value));
        else if (functions_->set) functions_->set(value);
    }
    bool isReadOnly() const { return !functions_->set && !functions_->store; }
    // The same binding, saying that it keeps a written value as it was written (its store rewrites
    // nothing): a view that wrote the value need not read it back to see whether it changed.
    // Derived bindings (member, map) do not say it.
    Binding keepingWrittenValues() const {
        Binding kept = *this;
        kept.keepsWrittenValues_ = true;
        return kept;
    }
    bool keepsWrittenValues() const { return keepsWrittenValues_; }
    // The observable whose changed() announces changes of the value; none for constants (or once
    // the observable is gone).
    Observable* source() const { return source_.data(); }

    // A binding of one field of the value: writes replace that field of the current value.
    template <class U, class S = T>
        requires std::is_same_v<S, T> && std::is_class_v<S>
    Binding<U> member(U S::*field) const {
        auto self = *this;
        typename Binding<U>::Storer store;
        if (!isReadOnly()) {
            store = [self, field](U value) {
                T whole = self.get();
                whole.*field = std::move(value);
                self.set(std::move(whole));
            };
        }
        // The field of a stored value is read in place too; of a computed one, only the field is kept.
        if (functions_->read) {
            return Binding<U>::stored([self, field]() -> const U& { return self.peek()->*field; }, std::move(store),
                                      source());
        }
        typename Binding<U>::Setter setter;
        if (store) setter = [store](const U& value) { store(value); };
        return Binding<U>([self, field] { return self.get().*field; }, std::move(setter), source());
    }

    // A converted binding: `to` turns the value into U; `from` (optional) makes the new value from
    // the current one and the written U. Without `from` the result is read-only.
    template <class U>
    Binding<U> map(std::function<U(const T&)> to, std::function<T(const T& current, const U& written)> from = {}) const {
        auto self = *this;
        typename Binding<U>::Setter setter;
        if (from && !isReadOnly()) {
            setter = [self, from = std::move(from)](const U& value) { self.set(from(*self.view(), value)); };
        }
        return Binding<U>([self, to = std::move(to)] { return to(*self.view()); }, std::move(setter), source());
    }

    // Calls fn (on the main thread) whenever the source announces a change, for as long as the
    // context lives. Nothing happens for a binding without source.
    QMetaObject::Connection onChange(QObject* context, std::function<void()> fn) const {
        if (!source_) return {};
        return QObject::connect(source_.data(), &Observable::changed, context, std::move(fn));
    }

private:
    // The functions of a computed value (get, set) or of a stored one (read, store), made once and
    // shared by the copies: one allocation a binding, one count to keep.
    struct Functions {
        Getter get;
        Setter set;
        Reader read;
        Storer store;
    };
    Binding(std::shared_ptr<const Functions> functions, Observable* source)
        : functions_(std::move(functions)), source_(source) {}

    std::shared_ptr<const Functions> functions_;
    QPointer<Observable> source_;
    bool keepsWrittenValues_ = false;
};

}  // namespace kn::ui
