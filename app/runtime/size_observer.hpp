#pragma once
// A view's laid-out size, reported once per new size.
#include <QObject>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/runtime/binding.hpp"

namespace kn::ui {

class SizeObserver : public QObject {
    Q_OBJECT
public:
    // The observer is a child of the view; fn gets every new size (not an unchanged one).
    SizeObserver(QWidget* view, std::function<void(QSize)> fn);

    std::optional<QSize> lastSize() const { return last_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(QSize)> fn_;
    std::optional<QSize> last_;
};

// Calls fn with each new size of the view.
SizeObserver* onSizeChange(QWidget* view, std::function<void(QSize)> fn);
// Writes each new size of the view into the binding, only when it differs from the bound value.
SizeObserver* measureSize(QWidget* view, Binding<QSize> size);

}  // namespace kn::ui
