#pragma once
// One font of a proof: a font file (a face and design-space location of it) or a style of a font
// project, whether it takes part in the proof, and its last known names and facts. Every fact is
// computed afresh from the record, the font projects and the font data cache.
#include <cstdint>
#include <optional>
#include <vector>
#include <string>
#include <unordered_map>

#include "app/fonts/fallback_font_info.hpp"
#include "app/fonts/font_attribute_container.hpp"
#include "app/fonts/font_identities.hpp"
#include "app/fonts/sort_attribute.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/projects/font_project.hpp"
#include "app/projects/font_project_info.hpp"
#include "app/typography/distilled_content.hpp"
#include "app/typography/font_info.hpp"
#include "app/typography/font_lexicon.hpp"
#include "app/typography/slanted_side_bearing_origin.hpp"
#include "platform/native/core/uuid.hpp"
#include "platform/native/fonts/font.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn {

// The path extension in upper case ("OTF"); empty without one.
std::string upperCasePathExtension(const url::Url& file);

struct ProofFont {
    Uuid id = Uuid::random();
    bool active = true;
    std::optional<FontInfo> storedInfo;
    std::optional<std::string> storedFamilyName;
    std::optional<std::string> storedStyleName;
    std::optional<url::Url> binaryURL;
    // A detached project style as read from a document; the collection turns it into a live one.
    std::optional<FontProjectStyleInfo> fontProjectStyle;
    // The live style of a font project; every project fact reads this one.
    std::optional<FontProject::Style> associatedFontProjectStyle;
    // Set for the copy handed to the proof engine only.
    std::optional<bool> allGlyphsUsed;
    FontAttributeContainer fontAttributes;
    std::optional<std::string> namedInstanceName;
    // Derived when the record is read; never written.
    std::optional<FallbackFontInfo> fallbackInfo;

    // Copied, moved and destroyed in proof_font.cpp: inline, every unit that copied one compiled the copy of
    // every stored fact for itself.
    ProofFont();
    ProofFont(const ProofFont& other);
    ProofFont(ProofFont&& other) noexcept;
    ProofFont& operator=(const ProofFont& other);
    ProofFont& operator=(ProofFont&& other) noexcept;
    ~ProofFont();

    // A binary-file font.
    static ProofFont file(const url::Url& file);
    // A project-style font.
    static ProofFont projectStyle(const FontProject::Style& style);

    // A copy with a new id, without allGlyphsUsed; a font with a binary loses its live style.
    ProofFont duplicated() const;

    // The keyed object of a proof file (and, with "encodeForProofGen", of the proof engine).
    void encode(Encoder& encoder) const;
    static ProofFont decode(const Decoder& decoder);

    // Replaces the live style by the first given style with the same id and project.
    void updateProjectStyle(const std::vector<FontProject::Style>& styles);
    // Takes the binary compiled or exported from its project style, when the map has one.
    void adoptProjectStyleBinary(const std::unordered_map<FontSourceIdentity, url::Url>& binaries);

    // Same binary, face and axis values; else the same project style (by ids, else by the
    // projects' files).
    friend bool operator==(const ProofFont& a, const ProofFont& b);

    // --- Facts.
    std::optional<FontProject> fontProject() const;
    bool projectIsOpen() const;
    bool projectFileIsMissing() const;
    bool styleIsMissingFromProject() const;
    bool sourceIsAvailable() const;
    std::optional<url::Url> fileURL() const;
    std::string fileNameDescription() const;
    std::optional<FontInfo> info() const;
    std::optional<std::string> familyName() const;
    std::optional<std::string> styleName() const;
    std::optional<std::string> displayStyleName() const;
    std::string displayName() const;
    // The family name and the style name (the displayed one with displayStyle), as familyName()
    // and styleName() or displayStyleName() give them, resolving the information once for both.
    struct Names {
        std::optional<std::string> family;
        std::optional<std::string> style;
    };
    Names names(bool displayStyle = false) const;
    std::optional<std::string> kindDescription() const;
    std::string description() const;
    std::optional<FontSourceIdentity> sourceIdentity() const;
    std::optional<FontSourceIdentity> projectStyleIdentity() const;
    std::optional<FontVariantIdentity> variantIdentity() const;
    // Whether the attributes hold a non-empty axis map.
    bool hasAxisValues() const;

    // --- Lexicons and font info (defined with the font lexicons of proof fonts).
    // The font of the binary at a size through the layout engine's font cache; none without a file.
    std::optional<Font> ctFontFromBinary(double size) const;
    // The lexicon of the binary at a size, reusing the character map, empty glyphs and glyph
    // metrics that the font data cache holds and filling in what it lacked. None without a file.
    std::optional<FontLexicon> makeFontLexicon(const std::optional<DistilledContent>& content, bool useSlantedSideBearings,
                                               SlantedSideBearingOrigin slantOrigin, double pointSize) const;
    // Takes the stored info and names from the cache, else from the file.
    void refreshInfoFromBinary();
    struct InfoRequest {
        Uuid id;
        Font font;
        url::Url file;
    };
    // The info of each font, read in parallel on `executor`; a repeated id keeps the last result.
    static std::unordered_map<Uuid, FontInfo> loadFontInfos(const std::vector<InfoRequest>& requests, Executor& executor);
    // Takes the stored info and names from the map's entry for this font, when it has one.
    void applyLoadedInfo(const std::unordered_map<Uuid, FontInfo>& infos);

    // --- Sorting (defined with the sorting of proof fonts).
    bool matches(FontStyleSortFormat format) const;
    bool hasValue(const SortAttribute& attribute) const;

    // A short summary of fonts by families and styles, for the font picker button.
    struct SmartDescription {
        std::string families;
        std::string styles;
        int64_t familyCount = 0;
        int64_t styleCount = 0;
        bool generic = false;

        explicit SmartDescription(const std::vector<ProofFont>& fonts);
    };

private:
    // The names once the information is resolved (the style's as for a font without axis values).
    std::optional<std::string> familyName(const std::optional<FontInfo>& resolved) const;
    std::optional<std::string> styleName(const std::optional<FontInfo>& resolved) const;
};

}  // namespace kn
