// The section editor's live preview and the proof values it is made from.
#include <memory>
#include <set>

#include "app/proof/proof.hpp"
#include "app/proof/proof_export.hpp"
#include "app/rendering/ui/section_preview_view.hpp"
#include "app/runtime/widget_bindings.hpp"
#include "app/sections/section_editor.hpp"

namespace kn::sections {

SectionEditorProofValues SectionEditorProofValues::ofProof(const ui::Binding<Proof>& proof) {
    auto edit = [proof](const std::function<void(Proof&)>& change) {
        Proof edited = proof.get();
        change(edited);
        proof.set(edited);
    };
    ui::Observable* source = proof.source();
    return {
        .pageSize = ui::Binding<SizeMeasurement>(
            [proof] { return proof.get().settings.pageSize; },
            [edit](const SizeMeasurement& size) { edit([&](Proof& p) { p.settings.pageSize = size; }); }, source),
        .slantOrigin = ui::Binding<SlantedSideBearingOrigin>(
            [proof] { return proof.get().fonts.effectiveSlantOrigin(); },
            [edit](const SlantedSideBearingOrigin& origin) { edit([&](Proof& p) { p.fonts.slantOrigin = origin; }); },
            source),
        .fonts = ui::Binding<ProofFontCollection>([proof] { return proof.get().fonts; }, nullptr, source),
        .settings = ui::Binding<ProofSettings>([proof] { return proof.get().settings; }, nullptr, source),
        .fontsInUse = ui::Binding<std::vector<ProofFont>>([proof] { return proof_export::fontsToPrepare(proof.get()); },
                                                          nullptr, source),
    };
}

QWidget* makeSectionEditorPreview(const SectionEditorInputs& inputs) {
    if (!inputs.proofValues) return nullptr;
    const SectionEditorProofValues values = *inputs.proofValues;
    const ui::Binding<std::optional<ProofSection>> section = inputs.section;
    // A section that has left the list keeps its last value until the editor closes. The inputs
    // are made once and refilled member by member on every read, rather than made afresh (a new
    // section and new settings, with their defaults) only to be overwritten.
    struct Held {
        ProofSection last;
        SectionLivePreviewInputs inputs;
    };
    auto held = std::make_shared<Held>(Held{section.get().value_or(ProofSection(LayoutType::simple, UnitSettings())), {}});
    auto* place = new rendering_ui::SectionPreviewPlace([values, section, held] {
        SectionLivePreviewInputs& preview = held->inputs;
        if (auto current = section.get()) {
            held->last = *current;
            preview.section = std::move(*current);
        } else {
            preview.section = held->last;
        }
        preview.fonts = values.fonts.get();
        preview.fonts.updateDefaultSlantOrigin();
        preview.settings = values.settings.get();
        preview.fontsInUse = values.fontsInUse.get();
        preview.documentFileURL.reset();
        // Handed over whole: the next read fills every member again.
        return std::move(preview);
    });
    const std::set<ui::Observable*> sources{section.source(), values.fonts.source(), values.settings.source(),
                                            values.fontsInUse.source()};
    for (ui::Observable* source : sources) {
        if (source) ui::refreshOn(place, source, [place] { place->refresh(); });
    }
    return place;
}

}  // namespace kn::sections
