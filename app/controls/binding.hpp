#pragma once
// A two-way reference to a value that a view shows and edits: get() reads the value where it lives,
// set() writes it there, source() is the observable whose changed() says that the value may have
// changed. Bindings are small values: copies read and write the same place.
//
// Views re-read their bindings in a refresh() that never writes back (see widget_bindings.hpp).
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "app/controls/observable.hpp"

namespace kn::ui {

template <class T>
class Binding {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    // A constant binding of a default value.
    Binding() : Binding(constant(T{})) {}
    // A binding over the two functions; a missing setter makes it read-only (set does nothing).
    Binding(Getter get, Setter set, Observable* source = nullptr)
        : get_(std::make_shared<Getter>(std::move(get))),
          set_(set ? std::make_shared<Setter>(std::move(set)) : nullptr),
          source_(source) {}

    // A binding that always reads the value and ignores writes.
    static Binding constant(T value) {
        return Binding([value = std::move(value)] { return value; }, nullptr, nullptr);
    }

    T get() const { return (*get_)(); }
    void set(const T& value) const {
        if (set_) (*set_)(value);
    }
    bool isReadOnly() const { return set_ == nullptr; }
    // The observable whose changed() announces changes of the value; none for constants (or once
    // the observable is gone).
    Observable* source() const { return source_.data(); }

    // A binding of one field of the value: writes replace that field of the current value.
    template <class U, class S = T>
        requires std::is_same_v<S, T> && std::is_class_v<S>
    Binding<U> member(U S::*field) const {
        auto self = *this;
        return Binding<U>([self, field] { return self.get().*field; },
                          isReadOnly() ? typename Binding<U>::Setter{}
                                       : typename Binding<U>::Setter{[self, field](const U& value) {
                                             T whole = self.get();
                                             whole.*field = value;
                                             self.set(whole);
                                         }},
                          source());
    }

    // A converted binding: `to` turns the value into U; `from` (optional) makes the new value from
    // the current one and the written U. Without `from` the result is read-only.
    template <class U>
    Binding<U> map(std::function<U(const T&)> to, std::function<T(const T& current, const U& written)> from = {}) const {
        auto self = *this;
        typename Binding<U>::Setter setter;
        if (from && !isReadOnly()) {
            setter = [self, from = std::move(from)](const U& value) { self.set(from(self.get(), value)); };
        }
        return Binding<U>([self, to = std::move(to)] { return to(self.get()); }, std::move(setter), source());
    }

    // Calls fn (on the main thread) whenever the source announces a change, for as long as the
    // context lives. Nothing happens for a binding without source.
    QMetaObject::Connection onChange(QObject* context, std::function<void()> fn) const {
        if (!source_) return {};
        return QObject::connect(source_.data(), &Observable::changed, context, std::move(fn));
    }

private:
    std::shared_ptr<Getter> get_;
    std::shared_ptr<Setter> set_;
    QPointer<Observable> source_;
};

}  // namespace kn::ui
