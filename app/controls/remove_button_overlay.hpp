#pragma once
// Gives an item (a row or a control) a small round "Remove" button at its leading edge while the
// pointer is over it, when the environment value removeAction is set on the item or around it.
// The item's hover area reaches 5 points beyond it on every side and 15 on the leading side, where
// the button sits, so moving onto the button keeps it shown. While the button shows, the item moves
// 4 points to the trailing side and its leading part fades (its first 14 points at a tenth, the
// next 10 fading in). The item's own tool tip is the environment value inheritedTooltip (none when
// absent); the button's is the remove action's. Without a remove action the item only gets that
// tool tip.
//
//     Environment::set(row, keys::removeAction, RemoveAction{"Remove Tracking", [=] { ... }});
//     RemoveButtonOverlay::install(row);
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

#include "app/controls/button_styles.hpp"
#include "app/runtime/environment_keys.hpp"

class QGraphicsEffect;
class QVariantAnimation;
class QWindow;

namespace kn::ui {

class RemoveButtonOverlay : public QObject {
    Q_OBJECT
public:
    // The overlay of the item, made on the first call (it lives as long as the item).
    static RemoveButtonOverlay* install(QWidget* item);
    // The overlay installed on the item, if any.
    static RemoveButtonOverlay* of(const QWidget* item);

    // The measurements of the look.
    static constexpr double buttonSide = 23;        // the button's frame
    static constexpr double buttonOverhang = 5;     // how far the button reaches past the leading edge
    static constexpr double contentShift = 4;       // the item's move while hovered
    static constexpr double hoverOutset = 5;        // the hover area beyond the item, every side
    static constexpr double leadingHoverOutset = 15;  // … and on the leading side

    // The hover area of an item's rectangle (in the same coordinates).
    static QRectF hoverArea(const QRectF& item, Qt::LayoutDirection direction = Qt::LeftToRight);

    QWidget* item() const { return item_; }
    bool hasRemoveAction() const { return action_.has_value(); }
    bool contentIsHovered() const { return contentHovered_; }
    bool buttonIsHovered() const { return buttonHovered_; }
    bool isHovered() const { return contentHovered_ || buttonHovered_; }
    // The button while a remove action is set (made when first hovered or asked for, shown only
    // while hovered); none otherwise.
    StyledButton* removeButton() const;
    // How far the item has moved and faded: 0 at rest, 1 while hovered (animated in between).
    double progress() const { return progress_; }

    ~RemoveButtonOverlay() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit RemoveButtonOverlay(QWidget* item);
    void refresh();
    void watchWindow();
    void pointerAt(std::optional<QPointF> windowPosition);
    void setHovered(bool content, bool button);
    void setProgress(double progress);
    void makeButton();
    void placeButton();
    void showButton(bool shown);
    void runAction();

    QWidget* item_;
    std::optional<RemoveAction> action_;
    QPointer<StyledButton> button_;
    QPointer<QWindow> window_;
    QPointer<QGraphicsEffect> effect_;  // the fade, while the item is hovered
    QVariantAnimation* progressAnimation_;
    QVariantAnimation* buttonAnimation_;
    bool contentHovered_ = false;
    bool buttonHovered_ = false;
    double progress_ = 0;
    double buttonShown_ = 0;
};

}  // namespace kn::ui
