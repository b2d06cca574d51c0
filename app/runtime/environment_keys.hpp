#pragma once
// The environment keys that the controls share.
#include <QSizeF>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

#include "app/runtime/appearance.hpp"
#include "app/runtime/box_style.hpp"
#include "app/runtime/control_size.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/multiline_text_alignment.hpp"

namespace kn::ui {

// Whether a menu shows its indicator: the surroundings' choice (automatic) or a fixed one.
enum class Visibility { automatic, visible, hidden };

// What the remove button of an item does and its help text.
struct RemoveAction {
    QString tooltip;
    std::function<void()> action;
};

// The surface behind a text editor: the drawn bezel, or a translucent group-box surface.
enum class BackgroundMaterialType { standard, translucent };

}  // namespace kn::ui

namespace kn::ui::keys {

// The size of the controls in a subtree; regular by default.
inline const EnvironmentKey<ControlSize> controlSize{"controlSize", ControlSize::regular};
// The font variant of text controls; absent by default (each control keeps its own font).
inline const EnvironmentKey<std::optional<FontStyle>> fontStyle{"fontStyle", std::nullopt};
// What Return runs when it ends editing in a text control; absent (empty) by default.
inline const EnvironmentKey<std::function<void()>> onEnterAction{"onEnterAction", {}};
// Whether increased contrast is asked for; standard by default.
inline const EnvironmentKey<ColorSchemeContrast> colorSchemeContrast{"colorSchemeContrast",
                                                                     ColorSchemeContrast::standard};
// How the text of text controls lines up; leading by default.
inline const EnvironmentKey<MultilineTextAlignment> multilineTextAlignment{"multilineTextAlignment",
                                                                          MultilineTextAlignment::leading};

// Whether menus show their indicator; automatic (shown) by default.
inline const EnvironmentKey<Visibility> menuIndicatorVisibility{"menuIndicatorVisibility", Visibility::automatic};
// The remove button of an item that can be removed; absent (no button) by default.
inline const EnvironmentKey<std::optional<RemoveAction>> removeAction{"removeAction", std::nullopt};
// The help text that an item shows for itself; absent (none) by default.
inline const EnvironmentKey<std::optional<QString>> inheritedTooltip{"inheritedTooltip", std::nullopt};
// Whether the feature of the button below is on; false by default.
inline const EnvironmentKey<bool> toggleIsOn{"toggleIsOn", false};
// Whether the enclosing button is being pressed (set by the glass toolbar style); false by default.
inline const EnvironmentKey<bool> isPressed{"isPressed", false};

// The text editors: whether Tab and Shift+Tab move the focus (and Return runs onEnterAction),
// what runs whenever Return is typed, the inset of the text (width 6, height 7) and the typing
// aids (only automatic text replacement is on by default).
inline const EnvironmentKey<bool> navigationWithTab{"navigationWithTab", false};
inline const EnvironmentKey<std::function<void()>> onLineBreakTyped{"onLineBreakTyped", {}};
inline const EnvironmentKey<QSizeF> textContainerInset{"textContainerInset", QSizeF(6, 7)};
inline const EnvironmentKey<bool> continuousSpellChecking{"continuousSpellChecking", false};
inline const EnvironmentKey<bool> automaticTextCompletion{"automaticTextCompletion", false};
inline const EnvironmentKey<bool> automaticQuoteSubstitution{"automaticQuoteSubstitution", false};
inline const EnvironmentKey<bool> automaticSpellingCorrection{"automaticSpellingCorrection", false};
inline const EnvironmentKey<bool> automaticDashSubstitution{"automaticDashSubstitution", false};
inline const EnvironmentKey<bool> automaticDataDetection{"automaticDataDetection", false};
inline const EnvironmentKey<bool> automaticTextReplacement{"automaticTextReplacement", true};
// The surface of the text editors; the standard bezel by default.
inline const EnvironmentKey<BackgroundMaterialType> backgroundMaterial{"backgroundMaterial",
                                                                        BackgroundMaterialType::standard};

// The point size an editor wants for its text (the linked-file button's name); absent by default.
inline const EnvironmentKey<std::optional<double>> idealFontSize{"idealFontSize", std::nullopt};
// The file of the proof document that the window shows; absent (no file) by default.
inline const EnvironmentKey<std::optional<std::filesystem::path>> documentFileURL{"documentFileURL", std::nullopt};
// The folder in which a file picker starts when nothing is chosen yet; absent by default.
inline const EnvironmentKey<std::optional<std::filesystem::path>> filePickerStartFolder{"filePickerStartFolder",
                                                                                      std::nullopt};

// The look of the boxes in a subtree; standardSimilar by default.
inline const EnvironmentKey<BoxStyle> boxStyle{"boxStyle", BoxStyle::standardSimilar};
// The corner rounding of the boxes in a subtree; all four corners unset by default.
inline const EnvironmentKey<CornerRadiiPreset> boxCornerRadius{"boxCornerRadius", CornerRadiiPreset{}};
// The width of the form label column in a subtree, in pixels; 60 by default.
inline const EnvironmentKey<double> pluvoFormLabelWidth{"pluvoFormLabelWidth", 60.0};

}  // namespace kn::ui::keys
