#pragma once
// The environment values of the label content editors: whether they edit the proof's own label
// content (inside the proof settings), and the levels above the settings being edited.
#include "app/headers/label_content_settings.hpp"
#include "app/runtime/environment.hpp"

namespace kn::ui::keys {

// True inside the proof settings editor; false by default.
inline const EnvironmentKey<bool> inProofSettings{"inProofSettings", false};
// The application default and, below a proof window, the proof's label content; by default the
// application default alone.
inline const EnvironmentKey<LabelContentSettings::FallbackStack> labelContentSettingsFallbackStack{
    "labelContentSettingsFallbackStack", LabelContentSettings::FallbackStack{}};

}  // namespace kn::ui::keys
