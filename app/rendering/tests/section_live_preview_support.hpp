#pragma once

#include "app/rendering/section_live_preview.hpp"
#include "app/rendering/tests/section_layout_support.hpp"

namespace kn::test {

// The live preview's inputs for one section of the text fixture font in a proof measured in inches.
inline SectionLivePreviewInputs inputsOf(ProofSection section) {
    SectionLivePreviewInputs inputs;
    inputs.section = std::move(section);
    inputs.settings = test::inchSettings();
    ProofFont font = test::textFont();
    font.refreshInfoFromBinary();
    inputs.fonts.setStyles({font});
    inputs.fontsInUse = inputs.fonts.styles();
    return inputs;
}

}  // namespace kn::test
