#pragma once
// The font lexicon order of an export through the proof engine: which lexicons (font, size and
// side-bearing mode) the glyph grid sections of the proofs need, and which glyphs each font must
// be measured for.
#include <functional>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "app/fonts/proof_font.hpp"
#include "app/proof/proof_section.hpp"
#include "app/typography/distilled_content.hpp"
#include "app/typography/slanted_side_bearing_origin.hpp"
#include "platform/native/core/uuid.hpp"

namespace kn {

// The name of one lexicon of an export. A size of -0 equals 0.
struct FontLexiconRequirements {
    Uuid proofFontID;
    double fontSize = 0;
    bool slantedSideBearings = true;

    friend bool operator==(const FontLexiconRequirements&, const FontLexiconRequirements&) = default;
    size_t hash() const;
};

// How a value's user measures side bearings.
enum class SideBearingMode { slantedSideBearings, verticalSideBearings, agnostic };

// A value tagged with a side-bearing mode; equal when mode and value are equal.
template <typename Value>
struct SlantedSBAwareValue {
    SideBearingMode mode = SideBearingMode::agnostic;
    Value value;

    friend bool operator==(const SlantedSBAwareValue&, const SlantedSBAwareValue&) = default;
};

// One proof to generate, as far as its lexicons go.
struct ProofForLexicons {
    std::vector<ProofSection> sections;
    std::vector<ProofFont> fonts;
    std::optional<SlantedSideBearingOrigin> slantOrigin;
    // The fonts the proof shows when it holds only the given section.
    std::function<std::set<Uuid>(const ProofSection&)> fontsShownBy;
};

}  // namespace kn

template <>
struct std::hash<kn::FontLexiconRequirements> {
    size_t operator()(const kn::FontLexiconRequirements& value) const noexcept { return value.hash(); }
};

template <typename Value>
struct std::hash<kn::SlantedSBAwareValue<Value>> {
    size_t operator()(const kn::SlantedSBAwareValue<Value>& value) const noexcept {
        return static_cast<size_t>(value.mode) * 0x9e3779b97f4a7c15ULL ^ std::hash<Value>{}(value.value);
    }
};

namespace kn {

struct FontLexiconOrder {
    // One entry per glyph grid section and font it shows, at the section's first size; equal
    // entries may occur.
    std::vector<FontLexiconRequirements> initialRequirements;
    // The further sizes of the sections behind an initial requirement.
    std::unordered_map<FontLexiconRequirements, std::set<double>> derivedSizes;
    std::unordered_map<Uuid, ProofFont> proofFontsByID;
    // What the sections showing a font in a mode need of it, united.
    std::unordered_map<SlantedSBAwareValue<Uuid>, DistilledContent> distilledContentByFont;
    SlantedSideBearingOrigin slantOrigin = SlantedSideBearingOrigin::halfXHeight;
};

namespace font_lexicon_requirements {

// Agnostic for a layout that does not care about slanted side bearings; else the section's slanted
// glyph option (its default without one).
SideBearingMode sectionMode(const ProofSection& section);

// All glyphs for an all-glyphs recipe or a missing or empty text; else the recipe's content with
// the stored case change (none consulted by default) in the locale of the section's language.
DistilledContent sectionContent(const ProofSection& section);

// The fonts of a section across the proofs, in proof order, each once.
std::vector<Uuid> fontsOfSection(const std::vector<ProofForLexicons>& proofs, const ProofSection& section);

// None when there are no proofs or the first one has no glyph grid section.
std::optional<FontLexiconOrder> makeOrder(const std::vector<ProofForLexicons>& proofs);

}  // namespace font_lexicon_requirements

}  // namespace kn
