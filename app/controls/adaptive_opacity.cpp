/*
 * Fades a text colour according to a widget's enabled state, colour scheme and contrast, and can
 * hold a widget's palette at that colour while those change. The value type only computes:
 * opacity() adds up the differences and resolved() multiplies the base colour's alpha by the
 * result. applyAdaptiveOpacity() attaches a child object to the widget, which listens to the
 * widget's events and the contrast environment and writes the palette again.
 */
#include "app/controls/adaptive_opacity.hpp"

#include <QEvent>
#include <QHash>
#include <QPointer>

#include <algorithm>

#include "app/runtime/environment_keys.hpp"

namespace kn::ui {

const AdaptiveOpacity& AdaptiveOpacity::leadingAccessory() {
    static const AdaptiveOpacity value{ForegroundLevel::secondary, 1.0, -0.3, 0, 0};
    return value;
}

const AdaptiveOpacity& AdaptiveOpacity::trailingAccessory() {
    static const AdaptiveOpacity value{ForegroundLevel::primary, 0.4, -0.2, 0, 0};
    return value;
}

double AdaptiveOpacity::opacity(bool isEnabled, ColorScheme scheme, ColorSchemeContrast contrast) const {
    double value = normal;
    if (!isEnabled) value += disabledDifference;
    if (scheme == ColorScheme::dark) value += darkDifference;
    if (contrast == ColorSchemeContrast::increased) value += highContrastDifference;
    // The clamp comes after the whole sum, so one difference can make up for another: 0.9 + 0.3 -
    // 0.4 gives 0.8, where clamping at each step would give 0.6.
    return std::clamp(value, 0.0, 1.0);
}

QColor AdaptiveOpacity::resolved(const QPalette& palette, bool isEnabled, ColorScheme scheme,
                                 ColorSchemeContrast contrast) const {
    QColor result = Appearance::foreground(palette, color);
    result.setAlphaF(static_cast<float>(result.alphaF() * opacity(isEnabled, scheme, contrast)));
    return result;
}

double AdaptiveOpacity::opacity(const QWidget* widget) const {
    return opacity(widget->isEnabled(), Appearance::colorScheme(widget), Appearance::contrast(widget));
}

QColor AdaptiveOpacity::resolved(const QWidget* widget) const {
    return resolved(widget->palette(), widget->isEnabled(), Appearance::colorScheme(widget),
                    Appearance::contrast(widget));
}

// Covers the same five fields that operator== compares, so equal values hash alike.
std::size_t qHash(const AdaptiveOpacity& value, std::size_t seed) {
    return qHashMulti(seed, static_cast<int>(value.color), value.normal, value.disabledDifference,
                      value.darkDifference, value.highContrastDifference);
}

namespace {

// Re-applies the colour when the widget is enabled or disabled, moves, or the palette it inherits
// changes (a switch between light and dark while the window is open).
class AdaptiveOpacityApplier : public QObject {
public:
    // The widget is also the parent, so the applier dies with it and widget_ needs no null check.
    AdaptiveOpacityApplier(QWidget* widget, AdaptiveOpacity opacity)
        : QObject(widget), widget_(widget), opacity_(opacity) {
        widget->installEventFilter(this);
        Environment::onChange(widget, keys::colorSchemeContrast, this, [this](const ColorSchemeContrast&) { apply(); });
        apply();
    }

    void apply() {
        // setPalette() below sends a PaletteChange to the same widget, which comes back here
        // through eventFilter(); the flag ends that loop.
        if (applying_) return;
        applying_ = true;
        // Resolve against the palette without our own colour in it.
        QPalette base = widget_->parentWidget() ? widget_->parentWidget()->palette() : QPalette();
        // Starting from the widget's own palette would multiply the alpha again at each pass: 0.4,
        // then 0.16.
        const QColor color = opacity_.resolved(base, widget_->isEnabled(), Appearance::colorScheme(base),
                                               Appearance::contrast(widget_));
        QPalette palette = widget_->palette();
        // The disabled group takes the same colour, because the disabled difference is already
        // part of it.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
                palette.setColor(group, role, color);
            }
        }
        widget_->setPalette(palette);
        applying_ = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != widget_) return false;
        switch (event->type()) {
            case QEvent::EnabledChange:
            case QEvent::ParentChange:
            case QEvent::PaletteChange: apply(); break;
            default: break;
        }
        return false;
    }

private:
    QWidget* widget_;
    AdaptiveOpacity opacity_;
    bool applying_ = false;
};

}  // namespace

void applyAdaptiveOpacity(QWidget* widget, const AdaptiveOpacity& opacity) {
    if (!widget) return;
    // The applier has no meta-object of its own: findChildren would take every child for one.
    const QObjectList children = widget->children();
    // An earlier applier goes first, so that two never write to the same palette. For other
    // children the cast gives null and delete does nothing. The loop runs over a copy because
    // deleting a child alters children().
    for (QObject* child : children) delete dynamic_cast<AdaptiveOpacityApplier*>(child);
    new AdaptiveOpacityApplier(widget, opacity);
}

}  // namespace kn::ui
