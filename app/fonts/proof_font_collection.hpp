#pragma once
// A proof's fonts: the ordered list with its sort criteria, the switch for automatic sorting, the
// default style and the slant origin, kept consistent on every change of the list. The `styles`
// and `sortCriteria` setters are the only writers of the list.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/fonts/proof_font.hpp"
#include "app/fonts/sort_attribute.hpp"
#include "app/typography/slanted_side_bearing_origin.hpp"

namespace kn {

class ProofFontCollection {
public:
    bool sortActively = false;
    std::optional<SlantedSideBearingOrigin> slantOrigin;
    std::optional<Uuid> defaultID;

    ProofFontCollection() = default;
    // Copied, moved and destroyed in proof_font_collection.cpp: inline, every unit that copied one compiled the
    // copy of every font for itself.
    ProofFontCollection(const ProofFontCollection& other);
    ProofFontCollection(ProofFontCollection&& other) noexcept;
    ProofFontCollection& operator=(const ProofFontCollection& other);
    ProofFontCollection& operator=(ProofFontCollection&& other) noexcept;
    ~ProofFontCollection();

    // --- The list and its criteria.
    const std::vector<ProofFont>& styles() const { return styles_; }
    // Stores the list, derives the slant origin, sorts when automatic sorting applies, and keeps
    // the default pointing at a font of the list.
    void setStyles(std::vector<ProofFont> styles);
    // What setStyles does with the styles there are, in place: when automatic sorting applies
    // (its switch, a criterion, every style's information loaded) the slant origin, the order
    // and the default are worked out again; otherwise nothing changes.
    void resortStyles();
    const std::vector<SortCriterion>& sortCriteria() const { return sortCriteria_; }
    // Stores the criteria and sorts when automatic sorting applies.
    void setSortCriteria(std::vector<SortCriterion> criteria);
    // Sorts the fonts by the collection's criteria (stable); stores nothing.
    void sortStyles(std::vector<ProofFont>& fonts) const;
    bool sortsBefore(const ProofFont& first, const ProofFont& second) const;
    bool fontInfoIsLoadedForAllStyles() const;

    // Removes the fonts at the offsets (offsets past the end are ignored) and returns them.
    std::vector<ProofFont> removeStyles(const std::set<size_t>& offsets);
    // Moves the fonts at the offsets in front of the font at the destination (clamped).
    void moveStyles(const std::set<size_t>& offsets, long destination);
    // The fonts at valid offsets, in ascending offset order.
    std::vector<ProofFont> fonts(const std::set<size_t>& offsets) const;
    void updateDefaultSlantOrigin();

    // --- The default style.
    std::optional<ProofFont> defaultStyle() const;
    std::optional<ProofFont> firstAvailableStyle() const;
    static std::optional<Uuid> firstAvailableStyleID(const std::vector<ProofFont>& fonts);
    bool defaultIDIsStale(const std::vector<ProofFont>& fonts) const;
    bool isDefault(const Uuid& id) const { return defaultID && *defaultID == id; }
    static std::optional<Uuid> defaultIDFromIndex(int64_t index, const std::vector<ProofFont>& fonts);
    SlantedSideBearingOrigin effectiveSlantOrigin() const;

    // --- Queries.
    static std::vector<ProofFont> activeAvailableFonts(const std::vector<ProofFont>& fonts);
    static std::vector<ProofFont> activeFonts(const std::vector<ProofFont>& fonts);
    // Whether the font's file is there but does not read as a font (a text file, a damaged font):
    // such a font is left out of the active available fonts, and drawn nowhere.
    static bool hasUnusableFile(const ProofFont& font);
    bool containsProjectStyles() const;
    bool containsGlyphsProjectStyles() const;
    bool containsUFOProjectStyles() const;
    bool contains(const FontProject::Style& style) const;
    std::set<std::string> projectStyleIDs() const;
    std::set<Uuid> projectIDs() const;
    std::vector<ProofFont> existingFonts(const std::vector<FontProject::Style>& styles) const;
    bool fontInfoDiffers(const ProofFontCollection& other) const;
    std::vector<SortCriterion> validSortCriteria() const;
    static std::vector<SortCriterion> uniqueSortCriteria(const std::vector<SortCriterion>& criteria);
    bool projectStylesAllHaveBinaries() const;
    // The number of distinct font sources that cannot be found.
    int64_t distinctFontSourceCount() const;
    bool usesChangedProjects(const std::map<Uuid, Uuid>& changes) const;
    bool usesAnyOfStyles(const std::vector<FontProject::Style>& styles) const;
    // Links fonts of projects whose id changed to the same styles of the new projects.
    void relinkChangedProjects(const std::map<Uuid, Uuid>& changes);

    // --- The sets of font sources the font manager loads, in list order.
    std::vector<std::pair<FontVariantIdentity, url::Url>> binaryVariantURLs() const;
    std::vector<std::pair<FontSourceIdentity, url::Url>> ufoProjectSourceURLs() const;
    std::vector<FontSourceIdentity> prioritizedGlyphsProjectStyles() const;

    // --- Adding fonts.
    // Font files, folders of fonts (5 levels, hidden items skipped): files the proof holds are
    // left out unless they are variable. Returns the fonts of the list whose file was chosen.
    std::vector<ProofFont> addFonts(const std::vector<url::Url>& urls);
    // Styles of font projects; returns the new fonts, then those the proof held already.
    std::vector<ProofFont> addStyles(const std::vector<FontProject::Style>& styles);
    std::vector<url::Url> newFontFileURLs(const std::vector<url::Url>& urls) const;
    std::vector<FontProject::Style> stylesNotInProof(const std::vector<FontProject::Style>& styles) const;

    // --- The "fonts" value of a proof file: the keyed form, or the older bare array.
    void encode(Encoder& encoder) const;
    static ProofFontCollection decode(const Decoder& decoder);

    friend bool operator==(const ProofFontCollection& a, const ProofFontCollection& b);

private:
    // setStyles, sorting when `sort` says so.
    void assignStyles(std::vector<ProofFont> styles, bool sort);

    std::vector<ProofFont> styles_;
    std::vector<SortCriterion> sortCriteria_;
};

}  // namespace kn
