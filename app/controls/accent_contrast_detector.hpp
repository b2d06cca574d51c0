#pragma once
// Whether text on the accent colour should be black or white, for the window state, colour
// scheme and contrast setting of the place where it is drawn. AccentContrastDetector is a
// container that works this out and hands the result to the builder of its content.
#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/runtime/appearance.hpp"

namespace kn::ui {

struct ColorContrastContext {
    // Text on the full-strength accent colour should be black.
    bool useBlackTextWhenOpaque = false;
    // Text on the faded accent colour should be black.
    bool useBlackTextWhenFaded = false;
    // Text on an accent-coloured control in its enabled state: the opaque decision when enabled,
    // the faded one when disabled.
    bool useBlackTextOnAControl = false;
    // The colour for that text.
    QColor controlTextColor;
    bool isEnabled = true;
    ColorSchemeContrast preferedContrast = ColorSchemeContrast::standard;

    friend bool operator==(const ColorContrastContext&, const ColorContrastContext&) = default;

    // The context from the two stored decisions: in a key window they apply; elsewhere text is
    // black exactly in the light scheme.
    static ColorContrastContext make(bool storedOpaque, bool storedFaded, bool isKeyWindow, bool isEnabled,
                                     ColorScheme scheme, ColorSchemeContrast contrast);
    // Black or white; when disabled black at 0.8 (increased contrast) or 0.65, white fully opaque
    // in the light scheme and at 0.8 or 0.65 in the dark one.
    static QColor textColor(bool useBlack, bool isEnabled, ColorScheme scheme, ColorSchemeContrast contrast);
};

class AccentContrastDetector : public QWidget {
    Q_OBJECT
public:
    // Builds the content for a context. `current` is the content built before (null the first
    // time); the builder may update and return it, or return a new widget that replaces it.
    using Content = std::function<QWidget*(const ColorContrastContext& context, QWidget* current)>;

    // The enabled state is the explicit one when given, else the widget's own.
    explicit AccentContrastDetector(Content content, std::optional<bool> explicitEnabledStatus = std::nullopt,
                                    QWidget* parent = nullptr);

    ColorContrastContext context() const { return context_; }
    QWidget* content() const { return content_; }
    // The stored decisions for the full-strength and the faded accent colour.
    bool useBlackTextColorAgainstAccentColor() const { return againstAccent_; }
    bool useBlackTextColorAgainstFadedAccentColor() const { return againstFadedAccent_; }
    void setExplicitEnabledStatus(std::optional<bool> enabled);

    // Decides anew for the current accent colour and the faded accent colour of the scheme (the
    // widget's current one when none is given); an undecidable colour keeps the last decision.
    void refreshDecisions(std::optional<ColorScheme> scheme = std::nullopt);
    void refreshDecisions(std::optional<ColorScheme> scheme, const QPalette& palette);

signals:
    void contextChanged(const kn::ui::ColorContrastContext& context);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void evaluate();
    // Watches the window for changes of the system colours, which reach only windows.
    void watchWindow();
    void systemColorsChanged();

    Content build_;
    std::optional<bool> explicitEnabledStatus_;
    bool againstAccent_ = false;
    bool againstFadedAccent_ = false;
    std::optional<ColorScheme> lastScheme_;
    ColorContrastContext context_;
    bool built_ = false;
    QPointer<QWidget> content_;
    QPointer<QWidget> window_;
};

}  // namespace kn::ui
