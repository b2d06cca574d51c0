#pragma once
// The records through which header and label decisions travel: a section's headerLabels value,
// the finished label texts of a section, and every header and label text of a proof.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/headers/label_content_settings.hpp"
#include "platform/native/core/uuid.hpp"

namespace kn {

class Encoder;
class Decoder;

// Whether a section's pages draw the page header and the overview labels, with the section's own
// label content choices.
struct HeaderLabelsOptions {
    bool header = true;
    bool overviewLabels = true;
    LabelContentSettings labelContent;

    static const HeaderLabelsOptions& defaultValue();

    // A bare Boolean when both flags agree and there is no label content (never for the proof
    // engine); else {"header", "overviewLabels", "labelContent" (only with overview labels on)}.
    void encode(Encoder& encoder) const;
    // A Boolean, or an object whose keys are all optional.
    static HeaderLabelsOptions decode(const Decoder& decoder);

    friend bool operator==(const HeaderLabelsOptions&, const HeaderLabelsOptions&) = default;
    size_t hash() const;
};

// The finished label texts of one section.
struct LabelContent {
    std::vector<std::string> overviewLeading;
    std::vector<std::string> overviewTrailing;
    std::vector<std::string> universalInlinePrefixes;
    std::vector<std::string> universalInlineSuffixes;
    std::vector<std::string> inlineFontSizes;
    std::vector<std::optional<std::string>> inlineTrackingValues;

    bool isEmpty() const;
    void encode(Encoder& encoder) const;
    static LabelContent decode(const Decoder& decoder);
    std::string debugDescription() const;
    friend bool operator==(const LabelContent&, const LabelContent&) = default;
};

// Every header and label text of a proof, made in one pass.
struct AllHeadersAndLabels {
    struct FontInfoLabel {
        std::string string;
        Uuid fontStyleID;
        friend bool operator==(const FontInfoLabel&, const FontInfoLabel&) = default;
    };

    // What one section's pages show; written for the renderers and the proof engine, never read.
    struct HeaderAndLabelContents {
        std::vector<std::string> fontInfoHeaders;
        std::vector<std::string> fontInfoLabels;
        std::string sectionInfoHeader;
        std::optional<LabelContent> otherLabels;

        void encode(Encoder& encoder) const;
        friend bool operator==(const HeaderAndLabelContents&, const HeaderAndLabelContents&) = default;
    };

    std::vector<FontInfoLabel> singleStyleFontInfoHeaders;
    std::vector<std::string> multiStyleFontInfoHeaders;
    std::vector<std::string> singleStyleSectionInfoHeaders;
    std::vector<std::string> multiStyleSectionInfoHeaders;
    std::map<Uuid, HeaderAndLabelContents> headerAndLabelsPerSection;
};

}  // namespace kn

template <>
struct std::hash<kn::HeaderLabelsOptions> {
    size_t operator()(const kn::HeaderLabelsOptions& value) const noexcept { return value.hash(); }
};
