#pragma once
// A value owned by a view or a window, observable: set() announces only real changes.
#include <utility>

#include "app/runtime/binding.hpp"
#include "app/runtime/observable.hpp"

namespace kn::ui {

namespace state_detail {
// What the binding of a state reads once the state is gone.
template <class T>
const T& fallback() {
    static const T value{};
    return value;
}
}  // namespace state_detail

template <class T>
class State : public Observable {
public:
    explicit State(T initial = T{}, QObject* parent = nullptr) : Observable(parent), value_(std::move(initial)) {}

    const T& get() const { return value_; }
    const T& value() const { return value_; }

    // Stores the value and emits changed() when it differs from the stored one.
    void set(T value) {
        if (value == value_) return;
        value_ = std::move(value);
        notifyChanged();
    }

    // A binding over this state, read in place. It reads a default value and ignores writes once
    // the state is gone.
    Binding<T> binding() {
        QPointer<State> self(this);
        return Binding<T>::stored([self]() -> const T& { return self ? self->value_ : state_detail::fallback<T>(); },
                                  [self](T value) {
                                      if (self) self->set(std::move(value));
                                  },
                                  this);
    }

private:
    T value_;
};

// A value held as a document holds it: every write is stored and announced, also one that compares
// equal to the stored value (values whose equality compares identities only, such as a proof's
// fonts).
template <class T>
class StoredValue : public Observable {
public:
    explicit StoredValue(T initial = T{}, QObject* parent = nullptr) : Observable(parent), value_(std::move(initial)) {}

    const T& get() const { return value_; }
    void set(T value) {
        value_ = std::move(value);
        notifyChanged();
    }

    // Changes the value in place and announces it.
    template <class Change>
    void edit(Change&& change) {
        std::forward<Change>(change)(value_);
        notifyChanged();
    }

    // A binding over the value, read in place; the same as a state's once the value is gone.
    Binding<T> binding() {
        QPointer<StoredValue> self(this);
        return Binding<T>::stored([self]() -> const T& { return self ? self->value_ : state_detail::fallback<T>(); },
                                  [self](T value) {
                                      if (self) self->set(std::move(value));
                                  },
                                  this);
    }

    // A binding over one part of the value, which `project` finds in it (`[](T& v) -> Part& {...}`):
    // a write stores that part and announces the whole value.
    template <class Part, class Project>
    Binding<Part> part(Project project) {
        QPointer<StoredValue> self(this);
        return Binding<Part>([self, project] { return self ? Part(project(self->value_)) : Part{}; },
                             [self, project](const Part& value) {
                                 if (self) self->edit([&](T& whole) { project(whole) = value; });
                             },
                             this);
    }

private:
    T value_;
};

}  // namespace kn::ui
