/*
 * Keeps two decisions on black or white text, one for the accent colour and one for its faded
 * form, and combines them with window state, enabled state, scheme and contrast into a
 * ColorContrastContext. Colour changes go through refreshDecisions(), which renews the decisions
 * and then calls evaluate(); activation and enabled changes go straight to evaluate(). That drops
 * an unchanged context, and otherwise stores it, runs the builder and emits contextChanged. System
 * colour changes are caught at the window, so watchWindow() must run again whenever the widget may
 * have moved to another one.
 */
#include "app/controls/accent_contrast_detector.hpp"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

#include "app/controls/colors.hpp"
#include "app/runtime/environment_keys.hpp"

namespace kn::ui {

// Example: in a key window with storedOpaque true and storedFaded false, an enabled control gets
// black text. Disabled, it takes the faded decision, white, which stays opaque in the light scheme
// and drops to 0.65 in the dark one at standard contrast.
ColorContrastContext ColorContrastContext::make(bool storedOpaque, bool storedFaded, bool isKeyWindow, bool isEnabled,
                                                ColorScheme scheme, ColorSchemeContrast contrast) {
    ColorContrastContext context;
    const bool light = scheme == ColorScheme::light;
    context.useBlackTextWhenOpaque = isKeyWindow ? storedOpaque : light;
    context.useBlackTextWhenFaded = isKeyWindow ? storedFaded : light;
    context.useBlackTextOnAControl = isEnabled ? context.useBlackTextWhenOpaque : context.useBlackTextWhenFaded;
    context.controlTextColor = textColor(context.useBlackTextOnAControl, isEnabled, scheme, contrast);
    context.isEnabled = isEnabled;
    context.preferedContrast = contrast;
    return context;
}

QColor ColorContrastContext::textColor(bool useBlack, bool isEnabled, ColorScheme scheme, ColorSchemeContrast contrast) {
    QColor color = useBlack ? QColor(Qt::black) : QColor(Qt::white);
    if (isEnabled) return color;
    if (!useBlack && scheme == ColorScheme::light) return color;
    color.setAlphaF(contrast == ColorSchemeContrast::increased ? 0.8f : 0.65f);
    return color;
}

AccentContrastDetector::AccentContrastDetector(Content content, std::optional<bool> explicitEnabledStatus, QWidget* parent)
    : QWidget(parent), build_(std::move(content)), explicitEnabledStatus_(explicitEnabledStatus) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QPalette palette = this->palette();
    // There is no earlier decision to keep yet, so an undecidable colour starts as false, meaning
    // white text.
    againstAccent_ = prefersBlackText(Appearance::accentColor(palette)).value_or(false);
    const auto faded = fadedAccentColor(std::nullopt, palette);
    againstFadedAccent_ = faded ? prefersBlackText(*faded).value_or(false) : false;
    lastScheme_ = Appearance::colorScheme(palette);
    Environment::onChange<ColorSchemeContrast>(this, keys::colorSchemeContrast, this,
                                               [this](const ColorSchemeContrast&) { evaluate(); });
    watchWindow();
    // Builds the content during construction. Nobody can be connected to contextChanged by then,
    // so the first context has to be read from context().
    evaluate();
}

void AccentContrastDetector::watchWindow() {
    QWidget* current = window();
    if (current == window_) return;
    if (window_ && window_ != this) window_->removeEventFilter(this);
    window_ = current;
    // A detector that is itself the window needs no filter, as its own events already reach
    // event().
    if (window_ != this) window_->installEventFilter(this);
}

void AccentContrastDetector::systemColorsChanged() {
    // The window learns of the change before the new palette reaches its children: decide with the
    // palette that is on its way (the application's, under what the widget sets itself).
    refreshDecisions(std::nullopt, palette().resolve(QApplication::palette(this)));
}

bool AccentContrastDetector::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::ApplicationPaletteChange) systemColorsChanged();
    return QWidget::eventFilter(watched, event);
}

void AccentContrastDetector::setExplicitEnabledStatus(std::optional<bool> enabled) {
    explicitEnabledStatus_ = enabled;
    evaluate();
}

void AccentContrastDetector::refreshDecisions(std::optional<ColorScheme> scheme) {
    refreshDecisions(scheme, this->palette());
}

void AccentContrastDetector::refreshDecisions(std::optional<ColorScheme> scheme, const QPalette& palette) {
    if (const auto decision = prefersBlackText(Appearance::accentColor(palette))) againstAccent_ = *decision;
    // The faded accent depends on the scheme, so one has to be settled first: the given one, else
    // that of the palette passed in, which may not be the widget's own yet.
    const ColorScheme resolved = scheme.value_or(Appearance::colorScheme(palette));
    if (const auto faded = fadedAccentColor(resolved, palette)) {
        if (const auto decision = prefersBlackText(*faded)) againstFadedAccent_ = *decision;
    }
    evaluate();
}

bool AccentContrastDetector::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
        case QEvent::Show:
            watchWindow();
            refreshDecisions();
            break;
        case QEvent::ApplicationPaletteChange:
            if (window_ == this) systemColorsChanged();
            break;
        case QEvent::ParentChange: watchWindow(); break;
        case QEvent::PaletteChange: {
            const ColorScheme scheme = Appearance::colorScheme(palette());
            // Only a change of scheme renews the stored decisions here; for other palette changes
            // the context is worked out again from the decisions already held.
            if (scheme != lastScheme_) {
                lastScheme_ = scheme;
                refreshDecisions(scheme);
            } else {
                evaluate();
            }
            break;
        }
        case QEvent::ActivationChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::EnabledChange: evaluate(); break;
        default: break;
    }
    return handled;
}

void AccentContrastDetector::evaluate() {
    const bool enabled = explicitEnabledStatus_.value_or(isEnabled());
    const ColorContrastContext context =
        ColorContrastContext::make(againstAccent_, againstFadedAccent_, isActiveWindow(), enabled,
                                   Appearance::colorScheme(this), Appearance::contrast(this));
    // built_ is needed because the first context may equal the default one in context_, and the
    // content would then never be built.
    if (built_ && context == context_) return;
    context_ = context;
    built_ = true;
    if (build_) {
        QWidget* next = build_(context_, content_);
        // The builder may return the widget it was given, which then stays in place. Another one
        // replaces it and the old one is deleted here; null leaves the container empty.
        if (next != content_) {
            delete content_.data();
            content_ = next;
            if (next) layout()->addWidget(next);
        }
    }
    emit contextChanged(context_);
}

}  // namespace kn::ui
