// knprobe commands of the export through the proof engine: the font lexicon order of a proof's
// glyph grid sections.
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "app/export/grid_section_prerender.hpp"
#include "app/export/proof_engine_route.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/proof/proof.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

namespace {

const char* modeName(SideBearingMode mode) {
    switch (mode) {
        case SideBearingMode::slantedSideBearings: return "slanted";
        case SideBearingMode::verticalSideBearings: return "vertical";
        case SideBearingMode::agnostic: return "agnostic";
    }
    return "agnostic";
}

Json number(double value) {
    if (value == static_cast<double>(static_cast<int64_t>(value))) return static_cast<int64_t>(value);
    return value;
}

int lexiconOrderCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {});
    const auto& positional = args.positional(1, 1);
    Proof proof = proof_document::read(url::fromUserPath(positional[0]));
    // The export works on the active sections only.
    std::erase_if(proof.sections.items, [](const ProofSection& section) { return !section.active; });
    const auto proofs = proof_engine_route::proofsToRender(proof, Date::now());
    const auto order = font_lexicon_requirements::makeOrder(grid_section_prerender::lexiconProofs(proofs));
    if (!order) {
        printJson({{"nothingToDo", true}});
        return 0;
    }
    const auto& styles = proof.fonts.styles();
    const auto fontIndex = [&](const Uuid& id) -> int64_t {
        const auto found = std::ranges::find_if(styles, [&](const ProofFont& font) { return font.id == id; });
        return found == styles.end() ? -1 : static_cast<int64_t>(found - styles.begin());
    };

    auto initial = order->initialRequirements;
    const auto key = [&](const FontLexiconRequirements& r) {
        return std::tuple(fontIndex(r.proofFontID), r.fontSize, !r.slantedSideBearings);
    };
    std::ranges::sort(initial, [&](const auto& a, const auto& b) { return key(a) < key(b); });
    Json initialJson = Json::array();
    for (const auto& r : initial) {
        initialJson.push_back(
            {{"font", fontIndex(r.proofFontID)}, {"fontSize", number(r.fontSize)}, {"slanted", r.slantedSideBearings}});
    }

    std::vector<std::pair<FontLexiconRequirements, std::set<double>>> derived(order->derivedSizes.begin(),
                                                                               order->derivedSizes.end());
    std::ranges::sort(derived, [&](const auto& a, const auto& b) { return key(a.first) < key(b.first); });
    Json derivedJson = Json::array();
    for (const auto& [r, sizes] : derived) {
        Json sizesJson = Json::array();
        for (double size : sizes) sizesJson.push_back(number(size));
        derivedJson.push_back({{"font", fontIndex(r.proofFontID)},
                               {"fontSize", number(r.fontSize)},
                               {"slanted", r.slantedSideBearings},
                               {"sizes", sizesJson}});
    }

    std::vector<std::pair<SlantedSBAwareValue<Uuid>, DistilledContent>> contents(order->distilledContentByFont.begin(),
                                                                                 order->distilledContentByFont.end());
    std::ranges::sort(contents, [&](const auto& a, const auto& b) {
        return std::tuple(fontIndex(a.first.value), a.first.mode) < std::tuple(fontIndex(b.first.value), b.first.mode);
    });
    Json contentJson = Json::array();
    for (const auto& [font, content] : contents) {
        Json characters = Json::array();
        for (char32_t character : content.characters) characters.push_back(static_cast<int64_t>(character));
        Json names = Json::array();
        for (const auto& name : content.glyphNames) names.push_back(name);
        contentJson.push_back({{"font", fontIndex(font.value)},
                               {"mode", modeName(font.mode)},
                               {"allGlyphs", content.allGlyphs},
                               {"characters", characters},
                               {"glyphNames", names}});
    }

    Json out;
    out["initialRequirements"] = initialJson;
    out["derivedSizes"] = derivedJson;
    out["distilledContent"] = contentJson;
    out["slantOrigin"] = std::string(rawValue(order->slantOrigin));
    printJson(out);
    return 0;
}

const Registrar lexiconOrderRegistrar{{"lexicon-order", "lexicon-order PROOF.knproof",
                                       "the font lexicons the glyph grid sections of a proof's export need",
                                       lexiconOrderCommand}};

}  // namespace

}  // namespace kn::probe
