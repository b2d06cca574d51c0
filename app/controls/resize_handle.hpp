#pragma once
// A small horizontal grab bar at the bottom edge of a resizable area. Dragging it changes a bound
// height that stays between a minimum and a maximum (down makes the area taller); the bar
// brightens under the pointer, whose cursor is then the up-down resize cursor, and the owner is
// called back when a drag ends.
//
// The widget is the bar (36 × 4) with the extra margin around it within which hover and drag
// apply; in a layout it takes the bar and the margin. A drag starts once the pointer is 10 px
// from where it was pressed; each move proposes the height at the drag's start plus the distance
// moved since (rounded to whole pixels), so the bar follows the pointer; a proposal outside the
// limits is ignored and the height stays at the last one inside them. The cursor is the widget's
// own, so it can never stay behind when the handle goes away under the pointer.
#include <QPointF>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/runtime/binding.hpp"

namespace kn::ui {

class ResizeHandle : public QWidget {
    Q_OBJECT
public:
    static constexpr double barWidth = 36;
    static constexpr double barHeight = 4;
    static constexpr double minimumDragDistance = 10;
    static constexpr double hoveredOpacity = 0.8;
    static constexpr double restingOpacity = 0.22;

    ResizeHandle(Binding<double> height, double minHeight, double maxHeight, std::function<void()> dragEndAction = {},
                 double extraTapAreaPadding = 0, QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    bool isDragging() const { return dragging_; }
    // The bar's opacity as painted now, and where it is going.
    double barOpacity() const { return opacity_; }
    double targetOpacity() const { return hovered_ ? hoveredOpacity : restingOpacity; }
    QRectF barRect() const;
    // The height a drag proposes after moving by dy from where it started at startHeight, or none
    // when it lies outside the limits.
    static std::optional<double> proposedHeight(double startHeight, double dy, double minHeight, double maxHeight);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHovered(bool hovered);

    Binding<double> height_;
    double minHeight_;
    double maxHeight_;
    std::function<void()> dragEndAction_;
    double padding_;
    bool hovered_ = false;
    bool dragging_ = false;
    std::optional<QPointF> pressedAt_;  // global position of the press
    double startHeight_ = 0;
    double opacity_ = restingOpacity;
    QVariantAnimation fade_;
};

}  // namespace kn::ui
