#pragma once
// The environment keys that the controls share.
#include <functional>
#include <optional>

#include "app/controls/appearance.hpp"
#include "app/controls/control_size.hpp"
#include "app/controls/environment.hpp"
#include "app/controls/font_style.hpp"
#include "app/controls/multiline_text_alignment.hpp"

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

}  // namespace kn::ui::keys
