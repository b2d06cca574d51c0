#pragma once
// The rules of a proof's font list that need no widgets: the height of its popover, the problem of
// a style as the default-style picker names it, the entries of that picker, the upkeep of the
// selection, and the merge of freshly read font information into the proof's fonts.
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/fonts/proof_font.hpp"
#include "app/fonts/proof_font_collection.hpp"
#include "app/fonts/sort_attribute.hpp"

namespace kn::font_picker {

// The list's measurements as the font picker button hands them over.
struct Metrics {
    double heightOfNormalRow = 40;
    double addDeleteButtonWidth = 29;
    double addDeleteButtonLabelWidth = 10;
    double spaceBetweenButtons = 4;
    double approxArrowIconWidth = 15;

    // The trailing padding that puts the empty-list hint's arrow under the add control (40).
    double emptyListHintTrailingPadding() const;
};
// The width of the popover's content.
inline constexpr double listWidth = 320;

// The height rule: 540 for up to two styles, 740 for three to seven, and for eight or more 0.95 of
// the screen's visible height, at most 1200 (740 when no screen height is known).
double popoverHeight(size_t styleCount, std::optional<double> screenHeight);
// The new height when the style count grows across a step of the rule while the list is open
// (from at most two to three or more, or from three to seven to eight or more); none otherwise, so
// the height never shrinks.
std::optional<double> grownPopoverHeight(size_t previousCount, size_t count, std::optional<double> screenHeight);

// "Style" for every style of a UFO project; for a Glyphs project (or an unknown one) by the style's
// type: "Master", "Export", "Icon Set", "Particle" or "Style".
std::string styleKind(const FontProject::Style& style, const std::optional<FontProject>& project);
// A kind as it reads inside a sentence ("Icon Set" → "icon set").
std::string lowerCasedKind(std::string kind);

// Why a style cannot be used, as the default-style picker shows it.
struct StyleProblem {
    // The font's source is missing (a red question mark); else a warning (purple).
    bool sourceIsMissing = false;
    std::optional<std::string> message;
    friend bool operator==(const StyleProblem&, const StyleProblem&) = default;
};
StyleProblem styleProblem(const ProofFont& font);

// One entry of the default-style picker.
struct PickerItem {
    Uuid id;
    // Family and style names that are known, else the file name description.
    std::string name;
    // Drawn in the primary colour (else the secondary one): the font's source is available.
    bool nameIsPrimary = true;
    StyleProblem problem;

    // The name, then, when there is a problem, an em space and its message.
    std::string text() const;
};
std::vector<PickerItem> pickerItems(const std::vector<ProofFont>& fonts);

// The selection without the identifiers of styles that are no longer in the list.
std::set<Uuid> prunedSelection(const std::set<Uuid>& selection, const std::vector<ProofFont>& fonts);
// The identifiers of the styles that have no value for the sort attribute.
std::set<Uuid> stylesMissingValue(const std::vector<ProofFont>& fonts, const SortAttribute& attribute);

// Merges refreshed fonts into the collection as it is now: every style of the collection whose
// identifier is among the refreshed fonts takes their stored info and names. Styles added,
// removed, reordered or switched off meanwhile stay as they are. The list is stored through the
// styles setter only when some style's information changed; returns whether it was.
bool applyRefreshedFonts(ProofFontCollection& collection, const std::vector<ProofFont>& refreshed);

}  // namespace kn::font_picker
