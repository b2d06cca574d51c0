#pragma once
// The small symbol beside a font in the proof's font list that tells whether the font can be
// proofed: a turning gear while its binary is exported or compiled, a checkmark when a binary is
// there, a warning triangle after a failed export, with a tool tip that says so. It shows an
// availability and starts nothing; without anything to show it is hidden but keeps its place in
// the layout of its row.
#include <QBasicTimer>
#include <QWidget>

#include <optional>

#include "app/fontc/compilation_indicator.hpp"

namespace kn {

class FontCompilationIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 11;
    static constexpr int leadingPadding = 4;

    explicit FontCompilationIndicator(std::optional<FontProjectStyleBinaryAvailability> availability = std::nullopt,
                                      QWidget* parent = nullptr);

    void setAvailability(std::optional<FontProjectStyleBinaryAvailability> availability);
    const CompilationIndicatorState& state() const { return state_; }
    // The gear's turn in degrees (it moves while compiling and animations are on).
    double angle() const { return angle_; }
    bool isTurning() const { return timer_.isActive(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();

    CompilationIndicatorState state_;
    QBasicTimer timer_;
    double angle_ = 0;
};

}  // namespace kn
