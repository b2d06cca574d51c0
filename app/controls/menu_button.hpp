#pragma once
// The application's own menu button: a painted label (text, icon or both) that opens a pop-up
// menu when it is pressed anywhere. Its menu is built each time it opens. Three looks: the
// platform's bordered menu button with its indicator (defaultStyle), a faint fill under the
// pointer with a drawn chevron (subtleHover), or the label and chevron alone (borderless). Every
// measurement follows the controlSize environment value; the menuIndicatorVisibility value hides
// the indicator or chevron.
#include <QColor>
#include <QFont>
#include <QMenu>
#include <QToolButton>

#include <functional>

#include "app/runtime/control_size.hpp"
#include "app/runtime/environment_keys.hpp"

class QPainter;
class QVariantAnimation;

namespace kn::ui {

// Fills a menu when it opens (the menu is empty then).
using MenuBuilder = std::function<void(QMenu* menu)>;

// The looks of MenuButton (defaultStyle is the platform's own: `default` is reserved in C++).
enum class MyMenuButtonStyle { defaultStyle, subtleHover, borderless };

// Gives the button an instant pop-up menu that the builder fills anew each time it opens.
QMenu* attachBuiltMenu(QToolButton* button, MenuBuilder content);

// Opens the menu of a button with a primary action (a split button, whose Space runs the action)
// from the keyboard: Alt+Down, Alt+Up, F4 and the context menu key, as a drop-down opens.
void openMenuByKeyboard(QToolButton* button);

// Adds a section header: a disabled entry that shows the title in the menu's small bold font.
QAction* addMenuSectionHeader(QMenu* menu, const QString& title);
// Adds one checkable entry per title, exclusive in one group, the current one checked; choosing
// an entry calls chosen with its index.
QList<QAction*> addMenuPicker(QMenu* menu, const QStringList& titles, int current, std::function<void(int)> chosen);

// Whether the widget shows a focus ring: it has the focus and the focus last moved by keyboard.
bool showsKeyboardFocus(const QWidget* widget);

// Draws the "chevron.down" symbol of a point size and weight (QFont::Black or QFont::ExtraBold)
// centred in the box; the box is 1.4 times the point size wide and the symbol fills its first 1.0.
void drawChevronDown(QPainter& painter, const QRectF& box, double pointSize, QFont::Weight weight, const QColor& color);
// The box of drawChevronDown for a point size.
QSizeF chevronBoxSize(double pointSize);

class MenuButton : public QToolButton {
    Q_OBJECT
public:
    // The measurements of one control size.
    struct Metrics {
        double height;            // h
        double indicatorRoom;     // trailing room for the platform's indicator (defaultStyle)
        double sidePadding;       // subtleHover, both sides
        double cornerRadius;      // of the hover fill without the capsule shape
        double chevronPointSize;  // of the drawn chevron
        friend bool operator==(const Metrics&, const Metrics&) = default;
    };
    static Metrics metrics(ControlSize size);

    // What a look, size and indicator visibility make of the metrics.
    struct Layout {
        double height;
        double spacing;           // between the label and the chevron: h / 6 + 1
        bool drawsChevron;        // only the hover and borderless looks, when not hidden
        double leading;           // padding before the label
        double trailing;          // padding after the label (and chevron)
        double cornerRadius;      // of the hover fill; 0 without one
        double chevronPointSize;
        QFont::Weight chevronWeight;  // black below regular, heavy otherwise
        double chevronOffset;         // downwards: 0.5 above small
        double chevronTrailing;       // -0.4 times the point size
        friend bool operator==(const Layout&, const Layout&) = default;
    };
    static Layout layout(MyMenuButtonStyle style, ControlSize size, Visibility indicator, bool useCapsuleShape);

    // useCapsuleShape: fully round hover fill (the glass look; this application passes false).
    MenuButton(MyMenuButtonStyle style, Qt::Alignment alignment, bool useCapsuleShape, MenuBuilder content,
               QWidget* parent = nullptr);

    // The label: a text (also the accessible name), an icon, or both.
    void setLabel(const QString& text, const QIcon& icon = {});

    MyMenuButtonStyle menuButtonStyle() const { return style_; }
    // Kept for callers; the button's own layout does not read it.
    Qt::Alignment alignment() const { return alignment_; }
    bool useCapsuleShape() const { return useCapsuleShape_; }
    // Whether the pointer is over the button (hover and borderless looks only).
    bool isHovered() const { return hovered_; }
    // The hover fill's opacity as shown now (0 … 0.07).
    double hoverFillOpacity() const { return fill_; }
    Layout currentLayout() const;
    // The label's size (icon, text and the gap between them).
    QSizeF labelSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();
    void setHovered(bool hovered);

    MyMenuButtonStyle style_;
    Qt::Alignment alignment_;
    bool useCapsuleShape_;
    MenuBuilder content_;
    QMenu* menu_;
    QVariantAnimation* fillAnimation_;
    bool hovered_ = false;
    double fill_ = 0;
};

}  // namespace kn::ui
