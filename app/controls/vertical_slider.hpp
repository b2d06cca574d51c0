#pragma once
// A slider drawn upright: a thin capsule track filled with the accent colour from the bottom up to
// a round puck that the user drags. It edits a bound value within a closed range, optionally
// snapped to a step, and reports the start and end of a drag. The caller gives the slider's frame
// size; the widget is taller by the puck's overhang above and below when the puck does not slide
// to its edge (its centre then reaches the frame's ends). Colours follow the scheme and the
// contrast setting; sizes follow the control size. The arrow keys step the value (by the step, or
// a hundredth of the range), Page Up and Page Down by a tenth, Home and End go to the bounds.
//
// A range whose bounds are equal shows the puck at the bottom and writes the lower bound; a
// stepped value is kept inside the range.
#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/runtime/appearance.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/control_size.hpp"

namespace kn::ui {

class VerticalSlider : public QWidget {
    Q_OBJECT
public:
    struct Range {
        double lower = 0;
        double upper = 1;
    };

    VerticalSlider(Binding<double> value, Range range, std::optional<double> step, bool puckSlidesToItsEdge,
                   std::function<void(bool editing)> onEditingChanged = {}, QWidget* parent = nullptr);

    // Puck diameter and track width by control size: mini 13 and 3, small 16 and 4, larger 20 and 4.
    static double puckDiameter(ControlSize size);
    static double trackWidth(ControlSize size);

    struct Colors {
        QColor track;
        QColor puckFill;
        QColor puckRing;
        double ringWidth = 0.5;
    };
    // The colours of a scheme and contrast, with the palette's text colour as the primary colour.
    static Colors colors(ColorScheme scheme, ColorSchemeContrast contrast, const QColor& primary);

    // The puck's centre y in a reader of height h for a value (not clamped: a value outside the
    // range lies beyond the track's ends); the bottom for equal bounds.
    static double puckCentreY(double value, Range range, double height, double diameter);
    // The value that puts the puck's centre at y: clamped to the range, then snapped to the step and
    // kept in the range; the lower bound for equal bounds.
    static double valueAt(double y, Range range, std::optional<double> step, double height, double diameter);

    // Sets the slider's own frame (the widget adds the overhang above and below).
    void setFrameSize(QSize size);
    QSize frameSize() const { return frame_; }
    ControlSize controlSize() const;
    double diameter() const;
    // d ÷ 2 when the puck does not slide to its edge, else 0.
    double overhang() const;
    double value() const { return binding_.get(); }
    Range range() const { return range_; }
    std::optional<double> step() const { return step_; }
    bool isValidDrag() const { return validDrag_; }
    QPointF puckCentre() const;
    // The accent part of the track: from the puck's centre down to the track's bottom.
    QRectF accentRect() const;
    QRectF trackRect() const;
    Colors currentColors() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void editingChanged(bool editing);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void dragTo(double y);
    void setEditing(bool editing);
    void write(double value);
    void refreshSize();

    Binding<double> binding_;
    Range range_;
    std::optional<double> step_;
    bool puckSlidesToItsEdge_;
    std::function<void(bool)> onEditingChanged_;
    QSize frame_{30, 120};
    bool pressed_ = false;
    bool validDrag_ = false;
};

}  // namespace kn::ui
