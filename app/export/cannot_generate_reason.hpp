#pragma once
// Why a proof cannot be exported yet: no section, no active section, or no font that can be shown
// (none chosen, none active, missing files, projects to re-open in a font editor). Worked out
// when asked, never stored.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/coding/raw_value.hpp"

namespace kn {

struct ProofFont;
class ProofSectionList;
struct Proof;

enum class CannotGenerateReason {
    noSections,
    noActiveSections,
    noFonts,
    noActiveFonts,
    fontsMissing,
    fontsNotOpen,
    fontsMissingAndNotOpen
};

namespace cannot_generate_reason {
// The explanation the export button shows.
std::string explanation(CannotGenerateReason reason);
}  // namespace cannot_generate_reason

template <>
struct RawValues<CannotGenerateReason> {
    using R = CannotGenerateReason;
    static constexpr std::string_view typeName = "CannotGenerateReason";
    static constexpr std::array table{std::pair{R::noSections, std::string_view("noSections")},
                                      std::pair{R::noActiveSections, std::string_view("noActiveSections")},
                                      std::pair{R::noFonts, std::string_view("noFonts")},
                                      std::pair{R::noActiveFonts, std::string_view("noActiveFonts")},
                                      std::pair{R::fontsMissing, std::string_view("fontsMissing")},
                                      std::pair{R::fontsNotOpen, std::string_view("fontsNotOpen")},
                                      std::pair{R::fontsMissingAndNotOpen, std::string_view("fontsMissingAndNotOpen")}};
};

// What the reason is worked out from: the proof's section counts, its fonts in collection order and
// whether its fonts in use are empty.
struct ProofExportFacts {
    size_t sectionCount = 0;
    size_t activeSectionCount = 0;
    std::vector<ProofFont> fonts;
    bool hasFontsInUse = false;

    // The facts of a proof's section list and fonts.
    static ProofExportFacts of(const ProofSectionList& sections, std::vector<ProofFont> fonts, bool hasFontsInUse);
};

// None when the proof can be exported, else the first reason in the order of the enumeration's
// checks.
std::optional<CannotGenerateReason> cannotGenerateReason(const ProofExportFacts& facts);

// The reason of a proof. Its fonts in use are empty exactly when it has no default style: that
// style is the first available font whenever any font is available.
std::optional<CannotGenerateReason> cannotGenerateReason(const Proof& proof);

// Some font's file is gone, its project's file is gone, its project is unknown, or the project no
// longer lists its style.
bool hasMissingFonts(const std::vector<ProofFont>& fonts);
// Some font belongs to a known project that is not a UFO and is not open in a font editor.
bool hasFontsNotOpen(const std::vector<ProofFont>& fonts);

}  // namespace kn
