#pragma once
// The environment keys that the controls share.
#include <QString>

#include <functional>
#include <optional>

#include "app/controls/appearance.hpp"
#include "app/controls/control_size.hpp"
#include "app/controls/environment.hpp"
#include "app/controls/font_style.hpp"
#include "app/controls/multiline_text_alignment.hpp"

namespace kn::ui {

// Whether a menu shows its indicator: the surroundings' choice (automatic) or a fixed one.
enum class Visibility { automatic, visible, hidden };

// What the remove button of an item does and its help text.
struct RemoveAction {
    QString tooltip;
    std::function<void()> action;
};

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

}  // namespace kn::ui::keys
