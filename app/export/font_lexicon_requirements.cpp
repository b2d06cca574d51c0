/*
 * Works out an order from the glyph grid sections of the first proof, while all proofs contribute
 * the fonts these sections show. For each section it collects sizes, side-bearing mode, fonts and
 * needed glyphs, then turns the section-to-fonts table round and walks it font by font to write
 * the requirements. A section's first size becomes a lexicon to measure, its other sizes are left
 * to be scaled from that one.
 */
#include "app/export/font_lexicon_requirements.hpp"

#include <algorithm>

#include "app/foundation/console.hpp"
#include "platform/native/core/locale.hpp"

namespace kn {

// Has to agree with the defaulted equality: equal requirements must give equal hashes. A NaN size
// is not equal to itself, so a lexicon stored under one could not be found again.
size_t FontLexiconRequirements::hash() const {
    // -0 and 0 are one key.
    const double size = fontSize == 0 ? 0.0 : fontSize;
    size_t seed = std::hash<Uuid>{}(proofFontID);
    seed ^= std::hash<double>{}(size) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    seed ^= std::hash<bool>{}(slantedSideBearings) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

namespace font_lexicon_requirements {

namespace {

using Kind = DesignAttributeType;

bool isGlyphGrid(const ProofSection& section) { return section.layout() == LayoutType::glyphGrid; }

}  // namespace

SideBearingMode sectionMode(const ProofSection& section) {
    if (!section.lexicon().caresAboutSlantedSideBearings) return SideBearingMode::agnostic;
    const auto* stored = section.design.value(Kind::slantedGlyphs);
    const auto value = stored ? *stored : DesignAttributeValue::defaultValue(Kind::slantedGlyphs, std::nullopt, section.design);
    const auto* options = value.get<Kind::slantedGlyphs>();
    // A value that holds no slanted glyph options counts as slanted.
    const bool slanted = !options || options->slantSideBearings;
    return slanted ? SideBearingMode::slantedSideBearings : SideBearingMode::verticalSideBearings;
}

DistilledContent sectionContent(const ProofSection& section) {
    const auto& recipe = section.content.recipe;
    if (recipe.allGlyphs()) return DistilledContent::all();
    const auto text = recipe.contentText();
    // An empty text asks for the whole font, not for an empty set of glyphs.
    if (!text || text->empty()) return DistilledContent::all();

    auto caseTransformation = CaseTransformationType::unchanged;
    // The case change decides which glyphs are needed: "abc" set in capitals needs A, B and C. The
    // locale goes along because case rules differ by language, as with the Turkish dotted capital
    // I.
    if (const auto* stored = section.design.value(Kind::changeCase)) {
        if (const auto* options = stored->get<Kind::changeCase>()) caseTransformation = options->type;
    }
    std::optional<Locale> locale;
    if (const auto language = section.design.language()) locale.emplace(language->appleLocaleID);
    return recipe.distilledContent(caseTransformation, locale);
}

std::vector<Uuid> fontsOfSection(const std::vector<ProofForLexicons>& proofs, const ProofSection& section) {
    std::vector<Uuid> fonts;
    std::set<Uuid> seen;
    for (const auto& proof : proofs) {
        if (!proof.fontsShownBy) continue;
        for (const auto& id : proof.fontsShownBy(section)) {
            // The first proof to show a font fixes its place: A, B from one proof and B, C from
            // the next give A, B, C.
            if (seen.insert(id).second) fonts.push_back(id);
        }
    }
    return fonts;
}

std::optional<FontLexiconOrder> makeOrder(const std::vector<ProofForLexicons>& proofs) {
    if (proofs.empty()) return std::nullopt;

    // The proofs with their glyph grid sections only.
    std::vector<ProofForLexicons> filtered = proofs;
    for (auto& proof : filtered) std::erase_if(proof.sections, [](const ProofSection& s) { return !isGlyphGrid(s); });
    // Refers into the filtered copy, which must not be resized or reordered from here on.
    const auto& gridSections = filtered.front().sections;
    if (gridSections.empty()) return std::nullopt;

    FontLexiconOrder order;
    order.slantOrigin = filtered.front().slantOrigin.value_or(SlantedSideBearingOrigin::halfXHeight);

    std::unordered_map<Uuid, std::vector<double>> fontSizesBySection;
    std::vector<std::pair<Uuid, SlantedSBAwareValue<std::vector<Uuid>>>> sectionFonts;
    std::set<Uuid> fontsInUse;
    for (const auto& section : gridSections) {
        fontSizesBySection[section.id] = section.fontSizeValues();
        const auto mode = sectionMode(section);
        auto fonts = fontsOfSection(filtered, section);
        fontsInUse.insert(fonts.begin(), fonts.end());
        if (!fonts.empty()) {
            const auto content = sectionContent(section);
            for (const auto& font : fonts) {
                auto [entry, inserted] = order.distilledContentByFont.try_emplace({mode, font}, content);
                // Sections sharing a font and mode share one lexicon build, so their glyph needs
                // are united: "ab" and "bc" lead to a, b and c.
                if (!inserted) entry->second.merge(content);
            }
        }
        // A repeated section identifier keeps its last fonts, as a keyed table would.
        std::erase_if(sectionFonts, [&](const auto& entry) { return entry.first == section.id; });
        // The fonts are moved away here, so their other uses have to come first.
        sectionFonts.emplace_back(section.id, SlantedSBAwareValue<std::vector<Uuid>>{mode, std::move(fonts)});
    }

    std::unordered_map<Uuid, std::vector<SlantedSBAwareValue<Uuid>>> sectionsByFont;
    for (const auto& [sectionID, fonts] : sectionFonts) {
        for (const auto& font : fonts.value) sectionsByFont[font].push_back({fonts.mode, sectionID});
    }

    std::vector<Uuid> fontOrder;  // first appearance, so that requirements follow the collections
    for (const auto& proof : proofs) {
        for (const auto& font : proof.fonts) {
            if (!fontsInUse.contains(font.id)) continue;
            // Tested before the insertion below, so a font found in several proofs keeps its first
            // place in the order but the data of the last proof.
            if (!order.proofFontsByID.contains(font.id)) fontOrder.push_back(font.id);
            order.proofFontsByID.insert_or_assign(font.id, font);
        }
    }

    for (const auto& fontID : fontOrder) {
        const auto found = sectionsByFont.find(fontID);
        // Happens when a font was shown only by an earlier section whose identifier was repeated:
        // its fonts were replaced, yet it still counts as in use.
        if (found == sectionsByFont.end()) continue;
        for (const auto& entry : found->second) {
            // An agnostic section is entered as not slanted.
            const bool slanted = entry.mode == SideBearingMode::slantedSideBearings;
            const auto sizes = fontSizesBySection.find(entry.value);
            if (sizes == fontSizesBySection.end() || sizes->second.empty()) {
                console::printLine("Unexpected section that needs a font lexicon but doesn’t have a font size.");
                continue;
            }
            const FontLexiconRequirements requirement{fontID, sizes->second.front(), slanted};
            order.initialRequirements.push_back(requirement);
            if (sizes->second.size() > 1) {
                // Sizes 12, 10.25 and 14 give a requirement at 12 and the derived sizes 10.25 and
                // 14. A second section with 12 and 18 in the same font and mode adds an equal
                // requirement and puts 18 into the same set.
                order.derivedSizes[requirement].insert(sizes->second.begin() + 1, sizes->second.end());
            }
        }
    }
    return order;
}

}  // namespace font_lexicon_requirements

}  // namespace kn
