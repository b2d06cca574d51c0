#pragma once
// The spinning indicator of work whose end is unknown (an export, loading fonts), in a fixed
// square per control size, in the surrounding colour scheme or a forced one. It stands still when
// animations are off.
#include <QBasicTimer>
#include <QWidget>

#include "app/runtime/control_size.hpp"

namespace kn::ui {

class IndeterminateSpinner : public QWidget {
    Q_OBJECT
public:
    // dynamic: in the surrounding scheme; dark: dark marks (the light scheme's spinner); light:
    // light marks (the dark scheme's spinner).
    enum class ColorSetting { dynamic, dark, light };

    static constexpr int spokes = 12;

    explicit IndeterminateSpinner(ColorSetting color = ColorSetting::dynamic, QWidget* parent = nullptr);

    // By control size: the scale of the platform's spinner (1, 0.75, 0.45, 0.5) and the side of
    // the square it is framed in (12, 14, 16, 18); larger and unknown sizes as large.
    static double scaleFactor(ControlSize size);
    static int side(ControlSize size);
    // The platform's own spinner diameter at a control size (10, 16, 32, 32), before scaling.
    static double platformDiameter(ControlSize size);

    ColorSetting colorSetting() const { return color_; }
    ControlSize controlSize() const;
    // The diameter as drawn: the platform's diameter times the scale factor.
    double diameter() const;
    QColor markColor() const;
    bool isSpinning() const { return timer_.isActive(); }
    int phase() const { return phase_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void refresh();

    ColorSetting color_;
    QBasicTimer timer_;
    int phase_ = 0;
};

}  // namespace kn::ui
