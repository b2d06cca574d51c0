#pragma once
// An on/off switch: a capsule track, filled with the accent colour while on, and a round knob at
// the end that the state names. Its size follows the environment's control size; Space toggles it.
#include <QAbstractButton>
#include <QSize>

#include "app/runtime/control_size.hpp"

namespace kn::ui {

class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(QWidget* parent = nullptr);

    // The track's size by control size: mini 26 × 15, small 32 × 18, regular and larger 38 × 22.
    static QSize trackSize(ControlSize size);
    ControlSize controlSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

}  // namespace kn::ui
