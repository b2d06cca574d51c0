#pragma once
// The group box of the interface kit: it pads its content, clips it to a rounded shape and puts a
// box look behind it; an interactive box brightens while the pointer is over it and dims when
// disabled. The look (boxStyle) and the rounding of each corner (boxCornerRadius) come from the
// environment, so that a container sets them once for a row of boxes and joins neighbours by
// giving their touching corners the tight preset.
#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

#include "app/controls/insettable_shape.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/box_style.hpp"
#include "app/runtime/control_size.hpp"

class QPainter;
class QVariantAnimation;

namespace kn::ui {

// The drawn imitation of the platform's group box: the shape filled with the text colour at 0.03
// and its border stroked inside the shape, 0.6 wide, in the text colour at 0.06 (light scheme) or
// 0.15 (dark); the newer look has no border line.
class CustomGroupBoxBackground {
public:
    explicit CustomGroupBoxBackground(InsettableShape shape) : shape_(std::move(shape)) {}

    static constexpr double fillOpacity = 0.03;
    static constexpr double lineWidth = 0.6;
    static double lineOpacity(ColorScheme scheme, UIGeneration generation = currentGeneration());

    void paint(QPainter& painter, const QRectF& rect, const QPalette& palette) const;

private:
    InsettableShape shape_;
};

class Box : public QWidget {
    Q_OBJECT
public:
    static constexpr double defaultPadding = 10;

    // The box takes the content as its child. Without a padding the content is 10 from each edge.
    explicit Box(QWidget* content, bool isInteractive = false, std::optional<double> padding = std::nullopt,
                 QWidget* parent = nullptr);
    ~Box() override;

    QWidget* content() const { return content_; }
    bool isInteractive() const { return isInteractive_; }
    double padding() const { return padding_; }
    // The environment's look and corner presets.
    BoxStyle style() const;
    CornerRadiiPreset cornerRadius() const;

    bool isHovered() const { return isHovered_; }
    // Interactive, enabled and hovered.
    bool isHighlighted() const;
    // The hover highlight's opacity as drawn now (it fades in and out).
    double highlightOpacity() const { return highlightOpacity_; }
    // 0.6 for an interactive box that is disabled, else 1.
    double backgroundOpacity() const;
    // Whether a background is drawn: for the two standard looks always; for glass only when the
    // box is interactive and disabled (the glass is off then).
    bool hasBackground() const;

    // The box shape: the control corner radius on every corner for standardSystem, else the
    // environment's presets corner by corner.
    InsettableShape shape() const;
    // The radii of the shape as drawn at the box's size (topLeading, bottomLeading, topTrailing,
    // bottomTrailing), a capsule corner as half the shorter side.
    CornerRadii drawnRadii() const;
    // 1 on a side whose two corners are both capsules, else 0: the background reaches that far
    // beyond the box's frame while the layout size and the content stay where they are.
    int leadingOverhang() const;
    int trailingOverhang() const;
    // The rectangle, in the parent's coordinates, over which the background is painted.
    QRect backgroundGeometry() const;

    // Paints the background (and the highlight) into a rectangle of the painter's device.
    void paintBackground(QPainter& painter, const QRectF& rect) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);
    void animateHighlight();
    void refreshShape();
    void placeBackdrop();

    QWidget* content_ = nullptr;
    bool isInteractive_ = false;
    double padding_ = defaultPadding;
    bool isHovered_ = false;
    double highlightOpacity_ = 0;
    QVariantAnimation* highlight_ = nullptr;
    QPointer<QWidget> backdrop_;
};

// Wraps the content in a box.
Box* box(QWidget* content, bool isInteractive = false, std::optional<double> padding = std::nullopt);

}  // namespace kn::ui
