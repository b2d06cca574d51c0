#pragma once
// A value that a test owns and hands out as a binding; unlike ui::State it announces every write,
// so it also holds values without equality (a proof, a section list), as a document does.
#include <utility>

#include "app/runtime/binding.hpp"
#include "app/runtime/observable.hpp"

namespace kn::sections {

template <class T>
class Store : public ui::Observable {
public:
    explicit Store(T initial = T{}) : value_(std::move(initial)) {}
    const T& get() const { return value_; }
    void set(T value) {
        value_ = std::move(value);
        notifyChanged();
    }
    // Read in place and written by moving.
    ui::Binding<T> binding() {
        return ui::Binding<T>::stored([this]() -> const T& { return value_; }, [this](T value) { set(std::move(value)); },
                                      this);
    }

private:
    T value_;
};

}  // namespace kn::sections
