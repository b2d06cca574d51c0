#pragma once
// Standard widgets over bindings. Each widget writes the user's changes through the binding and
// re-reads it in a refresh that never writes back (signals are blocked while it sets the widget)
// and never rewrites a text field while it is being typed in. Refreshes follow the binding's
// source at once; a burst of changes in one turn of the event loop refreshes each widget once
// more on the next turn. They end with the widget.
#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QString>

#include <functional>
#include <string>

#include "app/runtime/binding.hpp"

namespace kn::ui {

// A check box, toggle or checkable button.
void bind(QAbstractButton* button, Binding<bool> value);
// Writes when editing finishes (Return or focus out); refreshes skip the field while it has focus
// and was edited.
void bind(QLineEdit* field, Binding<QString> value);
void bind(QLineEdit* field, Binding<std::string> value);
void bind(QSpinBox* box, Binding<int> value);
void bind(QDoubleSpinBox* box, Binding<double> value);
// The selected index.
void bind(QComboBox* box, Binding<int> value);
void bind(QLabel* label, Binding<QString> text);

// Runs fn now and when the source changes (bursts coalesced as above), for as long as the widget
// lives.
void refreshOn(QWidget* widget, Observable* source, std::function<void()> fn);
template <class T>
void refreshOn(QWidget* widget, const Binding<T>& binding, std::function<void()> fn) {
    refreshOn(widget, binding.source(), std::move(fn));
}

}  // namespace kn::ui
