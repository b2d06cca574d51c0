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
    // Follows the switch for a value that matches no enumerator; such a value prints like
    // agnostic.
    return "agnostic";
}

Json number(double value) {
    // Whole values are written as integers and others stay as they are: 12.0 prints as 12 and 12.5
    // as 12.5.
    if (value == static_cast<double>(static_cast<int64_t>(value))) return static_cast<int64_t>(value);
    return value;
}

// Pointers to the entries of a container, in its order.
template <class Container>
std::vector<const typename Container::value_type*> pointersTo(const Container& container) {
    // The pointers refer to the container's own entries, so they hold only while that container
    // lives and is not changed. All three uses point into order, which is const and stays until
    // the command returns. For a map the entries are key and value pairs.
    std::vector<const typename Container::value_type*> pointers;
    pointers.reserve(container.size());
    for (const auto& entry : container) pointers.push_back(&entry);
    return pointers;
}

int lexiconOrderCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {});
    const auto& positional = args.positional(1, 1);
    Proof proof = proof_document::read(url::fromUserPath(positional[0]));
    // The export works on the active sections only.
    std::erase_if(proof.sections.items, [](const ProofSection& section) { return !section.active; });
    // Reads the proof after the inactive sections have been erased; moving it above that step
    // would bring them back into the order.
    const auto proofs = proof_engine_route::proofsToRender(proof, Date::now());
    const auto order = font_lexicon_requirements::makeOrder(grid_section_prerender::lexiconProofs(proofs));
    // Having no order to report is a normal answer: the command says so in the JSON and returns 0
    // rather than throwing.
    if (!order) {
        printJson({{"nothingToDo", true}});
        return 0;
    }
    const auto& styles = proof.fonts.styles();
    // Turns a font id into its position among the proof's fonts, which is what the output shows in
    // place of ids. An id that is not found gives -1, so such entries sort ahead of the first
    // font.
    const auto fontIndex = [&](const Uuid& id) -> int64_t {
        const auto found = std::ranges::find_if(styles, [&](const ProofFont& font) { return font.id == id; });
        return found == styles.end() ? -1 : static_cast<int64_t>(found - styles.begin());
    };

    // The lists are sorted as pointers to their entries: the same order at a fraction of the code
    // that sorting the entries themselves instantiates.
    auto initial = pointersTo(order->initialRequirements);
    // Sorts by font, then size, then slant. The negation puts the slanted entry first, since false
    // comes before true: at font 0 and size 12 the slanted one has (0, 12, false) and the other
    // (0, 12, true).
    const auto key = [&](const FontLexiconRequirements& r) {
        return std::tuple(fontIndex(r.proofFontID), r.fontSize, !r.slantedSideBearings);
    };
    // Sorting makes the printed order depend on the key and not on how the container happens to
    // iterate.
    std::ranges::sort(initial, [&](const auto* a, const auto* b) { return key(*a) < key(*b); });
    Json initialJson = Json::array();
    for (const auto* entry : initial) {
        const auto& r = *entry;
        initialJson.push_back(
            {{"font", fontIndex(r.proofFontID)}, {"fontSize", number(r.fontSize)}, {"slanted", r.slantedSideBearings}});
    }

    auto derived = pointersTo(order->derivedSizes);
    // Here an entry is a pair whose first part is a requirement, so the same key serves again. The
    // sizes in the second part are not sorted; they keep the order of their container.
    std::ranges::sort(derived, [&](const auto* a, const auto* b) { return key(a->first) < key(b->first); });
    Json derivedJson = Json::array();
    for (const auto* entry : derived) {
        const auto& [r, sizes] = *entry;
        Json sizesJson = Json::array();
        for (double size : sizes) sizesJson.push_back(number(size));
        derivedJson.push_back({{"font", fontIndex(r.proofFontID)},
                               {"fontSize", number(r.fontSize)},
                               {"slanted", r.slantedSideBearings},
                               {"sizes", sizesJson}});
    }

    auto contents = pointersTo(order->distilledContentByFont);
    // These entries are keyed by font and side bearing mode, so they need their own comparison.
    // Modes of one font follow the order of the enumerators, not the alphabetical order of the
    // names printed.
    std::ranges::sort(contents, [&](const auto* a, const auto* b) {
        return std::tuple(fontIndex(a->first.value), a->first.mode) < std::tuple(fontIndex(b->first.value), b->first.mode);
    });
    Json contentJson = Json::array();
    for (const auto* entry : contents) {
        const auto& [font, content] = *entry;
        Json characters = Json::array();
        // Characters are written as code point numbers, so "A" appears as 65. That keeps unpaired
        // or invisible characters readable in the output.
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

// The command function returns 0 for both answers, so a caller has to look for nothingToDo to tell
// them apart.
const Registrar lexiconOrderRegistrar{{"lexicon-order", "lexicon-order PROOF.knproof",
                                       "the font lexicons the glyph grid sections of a proof's export need",
                                       lexiconOrderCommand}};

}  // namespace

}  // namespace kn::probe
