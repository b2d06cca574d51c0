#pragma once
// A tint laid over an area that accepts dropped files while files are dragged over it: the text
// colour at 0.1 (it darkens a light area and lightens a dark one), faded in and out. It covers its
// parent, follows its size, lets every click through and draws nothing while no drag is over.
#include <QWidget>

#include "app/runtime/binding.hpp"

namespace kn::ui {

class EasedValue;

class DragDropOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr double tintOpacity = 0.1;

    // The overlay of the parent; isDraggedOver is read only.
    DragDropOverlay(Binding<bool> isDraggedOver, QWidget* parent);

    // The tint's opacity as drawn now: 0 to 0.1.
    double currentOpacity() const { return opacity_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    Binding<bool> isDraggedOver_;
    double opacity_ = 0;
    EasedValue* fade_ = nullptr;
};

}  // namespace kn::ui
