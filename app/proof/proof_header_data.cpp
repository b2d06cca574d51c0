/*
 * Builds the header and label texts of a proof and picks one header layout for all of them.
 * headerAndLabelContentsInSectionOrder drives the work: allHeadersAndLabels splits the sections
 * that carry header data into single-style ones and style comparisons and files their contents by
 * section identifier, then headerLayout weighs the collected texts against the available width.
 * The results are finally put back into the order of the proof's section list. The layout step
 * needs the finished texts, so it has to come after the assembly.
 */
#include "app/proof/proof_header_data.hpp"

#include <set>
#include <unordered_map>

#include "app/foundation/collection_extensions.hpp"
#include "app/headers/page_header_text.hpp"
#include "app/proof/header_layout_decision.hpp"
#include "app/proof/proof.hpp"

namespace kn::proof_header_data {

namespace {

using Component = ProofHeader::Component;
using Contents = AllHeadersAndLabels::HeaderAndLabelContents;

// A section carries header data when it is active and shows a header or overview labels.
bool carriesHeaderData(const ProofSection& section) {
    return section.active && (section.showsHeader() || section.showsOverviewLabels());
}

// None means that the caller supplied no label contents for this section, which is not an error.
std::optional<LabelContent> labelsOf(const ProofSection& section, const LabelContentsBySection& labelContents) {
    const auto found = labelContents.find(section.id);
    if (found == labelContents.end()) return std::nullopt;
    return found->second;
}

// Names are listed once, at their first occurrence: sections called "A", "B", "A" give "A", "B".
// The set only detects repeats, as its own order is alphabetical.
std::vector<std::string> sectionNames(const std::vector<const ProofSection*>& sections, bool showSectionName) {
    if (!showSectionName) return {};
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto* section : sections) {
        if (seen.insert(section->name).second) names.push_back(section->name);
    }
    return names;
}

// The value every font gives, when all give the same one; false for no fonts.
template <class F>
bool allAgree(const std::vector<ProofFont>& fonts, F&& value) {
    return collection::allHaveEqual(fonts, std::forward<F>(value));
}

// All style comparisons of a proof show the same fonts, so one shared header and one list of
// labels are made and given to each section. What the fonts have in common goes into the header,
// and what differs goes into the labels.
void addStyleComparisons(const Proof& proof, const std::vector<const ProofSection*>& sections,
                         const std::optional<std::string>& proofFileName, const LabelContentsBySection& labelContents,
                         AllHeadersAndLabels& result) {
    const auto& header = proof.settings.header;
    const auto fonts = ProofFontCollection::activeAvailableFonts(proof.fonts.styles());
    // Font information is read once per font here and reused by the comparisons below.
    std::vector<std::optional<FontInfo>> infos;
    infos.reserve(fonts.size());
    for (const auto& font : fonts) infos.push_back(font.info());
    // Finds the information by the font's position in the vector. It works only for references to
    // elements of fonts itself; a copy of a font would give a meaningless index.
    const auto infoOf = [&](const ProofFont& font) -> const std::optional<FontInfo>& {
        return infos[static_cast<size_t>(&font - fonts.data())];
    };

    const bool sameFiles = allAgree(fonts, [](const ProofFont& font) { return font.fileNameDescription(); });
    const bool sameFamilies = allAgree(fonts, [](const ProofFont& font) { return font.familyName(); });
    const bool sameStyles = allAgree(fonts, [](const ProofFont& font) { return font.displayStyleName(); });
    // Fonts that all lack a designer agree too, so a name must also be present. The order matters:
    // allAgree is false for no fonts, which keeps front() from being called on an empty vector.
    const bool sameDesigners =
        allAgree(fonts, [&](const ProofFont& font) { return infoOf(font) ? infoOf(font)->designerName : std::nullopt; }) &&
        infos.front() && infos.front()->designerName;
    const bool sameVersions = allAgree(fonts, [&](const ProofFont& font) {
        return infoOf(font) ? std::optional<FontVersion>(infoOf(font)->version) : std::nullopt;
    });

    // Components that hold for all compared fonts. The proof's file name belongs to the document
    // and not to a font, so it is common from the start.
    std::vector<Component> common{Component::proofFileName};
    if (sameFiles) common.push_back(Component::fontFileName);
    if (sameFamilies) common.push_back(Component::familyName);
    if (sameStyles) common.push_back(Component::styleName);
    if (sameDesigners) common.push_back(Component::designerName);
    if (sameVersions) common.push_back(Component::version);
    const auto isCommon = [&](Component component) {
        return std::find(common.begin(), common.end(), component) != common.end();
    };

    std::set<Component> excludedFromHeader;
    for (const auto component : ProofHeader::fontInfoComponents()) {
        // Font file and family names are not excluded when they differ. The makeText call below is
        // told about them through its two flags instead.
        if (!isCommon(component) && component != Component::fontFileName && component != Component::familyName) {
            excludedFromHeader.insert(component);
        }
    }
    // The first font can speak for all of them because the differing components are excluded or
    // flagged. With no fonts a null pointer is passed.
    const std::string shared = ProofHeader::makeText(header, fonts.empty() ? nullptr : &fonts.front(), proofFileName,
                                                     !sameFamilies, !sameFiles, excludedFromHeader);

    // Works on a copy so that the change stays out of the page header. When file names are not
    // shown, the style name is switched on, even against the user's setting, to give the labels
    // something that tells the fonts apart.
    HeaderSettings labelSettings = header;
    if (!labelSettings.showFileName) labelSettings.showStyleName = true;
    // Leaves out of the labels what the shared header covers. For Regular and Bold of one family,
    // the family name is dropped here and the style name remains. The designer is left out even
    // when designers differ.
    std::set<Component> excludedFromLabels(common.begin(), common.end());
    excludedFromLabels.insert(Component::proofFileName);
    excludedFromLabels.insert(Component::designerName);
    std::vector<std::string> labels;
    labels.reserve(fonts.size());
    for (const auto& font : fonts) {
        labels.push_back(ProofHeader::makeText(labelSettings, &font, proofFileName, false, false, excludedFromLabels));
    }
    // Labels can still coincide, for instance when two files hold the same family and style, so
    // numbering comes last, on the finished texts.
    labels = numberedDuplicates(labels);

    result.multiStyleFontInfoHeaders = {shared};
    result.multiStyleSectionInfoHeaders = sectionNames(sections, header.showSectionName);
    for (const auto* section : sections) {
        result.headerAndLabelsPerSection[section->id] = Contents{
            {shared}, labels, header.showSectionName ? section->name : std::string(), labelsOf(*section, labelContents)};
    }
}

}  // namespace

// Totals are counted first, because the first occurrence of a text must already know whether
// another follows. "Bold", "Regular", "Bold" becomes "Bold (1)", "Regular", "Bold (2)"; order and
// length stay the same, so results still match their fonts by position.
std::vector<std::string> numberedDuplicates(const std::vector<std::string>& texts) {
    std::unordered_map<std::string, size_t> totals;
    for (const auto& text : texts) ++totals[text];
    std::unordered_map<std::string, size_t> running;
    std::vector<std::string> result;
    result.reserve(texts.size());
    for (const auto& text : texts) {
        if (totals[text] > 1) {
            result.push_back(text + " (" + std::to_string(++running[text]) + ")");
        } else {
            result.push_back(text);
        }
    }
    return result;
}

// A single PDF without a default style gives an empty list, and its sections then get no font
// headers.
std::vector<ProofFont> headerFonts(const Proof& proof, bool multiplePDFs) {
    if (multiplePDFs) return proof.fonts.styles();
    if (auto style = proof.fonts.defaultStyle()) return {*style};
    return {};
}

// The font's identifier travels with the text so that headerLayout can later find the texts
// belonging to a font.
AllHeadersAndLabels::FontInfoLabel fontInfoLabel(const Proof& proof, const ProofFont& font,
                                                 const std::optional<std::string>& proofFileName) {
    return {ProofHeader::makeText(proof.settings.header, &font, proofFileName), font.id};
}

AllHeadersAndLabels allHeadersAndLabels(const Proof& proof, const std::optional<std::string>& proofFileName,
                                        const LabelContentsBySection& labelContents) {
    const bool showSectionName = proof.settings.header.showSectionName;
    const bool multiplePDFs = proof.settings.exportedFiles.multiplePDFs;
    // These pointers lead into proof.sections.items and are used only during this call; the result
    // holds copies of names and identifiers.
    std::vector<const ProofSection*> singleStyle;
    std::vector<const ProofSection*> multiStyle;
    for (const auto& section : proof.sections.items) {
        if (!carriesHeaderData(section)) continue;
        (section.layout() == LayoutType::styleComparison ? multiStyle : singleStyle).push_back(&section);
    }

    AllHeadersAndLabels result;
    // Font headers are made only if a section will show them, so a proof made up of comparisons
    // leaves the single-style lists empty.
    if (!singleStyle.empty()) {
        std::vector<std::string> headers;
        for (const auto& font : headerFonts(proof, multiplePDFs)) {
            result.singleStyleFontInfoHeaders.push_back(fontInfoLabel(proof, font, proofFileName));
            headers.push_back(result.singleStyleFontInfoHeaders.back().string);
        }
        result.singleStyleSectionInfoHeaders = sectionNames(singleStyle, showSectionName);
        // Every single-style section gets the same headers, one per font in the order of
        // headerFonts. Its own labels stay empty, as those serve to tell compared fonts apart.
        for (const auto* section : singleStyle) {
            result.headerAndLabelsPerSection[section->id] =
                Contents{headers, {}, showSectionName ? section->name : std::string(), labelsOf(*section, labelContents)};
        }
    }
    if (!multiStyle.empty()) addStyleComparisons(proof, multiStyle, proofFileName, labelContents, result);
    return result;
}

// The headers must come from the same proof, since their texts are matched to fonts by identifier.
// When section names are hidden, the answer is a single line and nothing is measured.
ProofHeader::Layout headerLayout(const Proof& proof, const AllHeadersAndLabels& headers, Date now) {
    const auto& settings = proof.settings;
    if (!settings.header.showSectionName) return ProofHeader::Layout::singleLine;
    header_layout::HeaderTexts texts;
    for (const auto& label : headers.singleStyleFontInfoHeaders) texts.singleStyleFontInfoHeaders.push_back(label.string);
    texts.singleStyleSectionInfoHeaders = headers.singleStyleSectionInfoHeaders;
    texts.multiStyleFontInfoHeaders = headers.multiStyleFontInfoHeaders;
    texts.multiStyleSectionInfoHeaders = headers.multiStyleSectionInfoHeaders;

    std::vector<header_layout::MeasuringFont> fonts;
    // Labels set in the current font have a different width with each font, so each is measured
    // with its own file and variable axis values. Otherwise one named font measures all texts.
    if (settings.labels.currentFont) {
        const double size = settings.labels.fontSize.valueInPoints();
        for (const auto& font : headerFonts(proof, settings.exportedFiles.multiplePDFs)) {
            auto measuring = header_layout::proofFontMeasuringFont(
                font.id, font.binaryURL, size, font.fontAttributes.variableAxisValues().value_or(AxisValues{}));
            // A font that cannot be measured is left out and does not stop the decision, which
            // then rests on the others.
            if (!measuring) continue;
            // In its own PDF a font sets only its own header, so just the texts with its
            // identifier are paired with it.
            std::vector<std::string> own;
            for (const auto& label : headers.singleStyleFontInfoHeaders) {
                if (label.fontStyleID == font.id) own.push_back(label.string);
            }
            fonts.push_back({*measuring, std::move(own)});
        }
    } else if (auto named = header_layout::namedLabelMeasuringFont(settings.labels, texts)) {
        fonts.push_back(std::move(*named));
    }
    return header_layout::decide(settings.header, header_layout::availableWidth(settings), now, fonts, texts);
}

Date headerDate() {
    if (auto fixed = ProofSettings::fixedHeaderDate()) return fixed->date;
    return Date::now();
}

FinalHeaderAndLabelData headerAndLabelContentsInSectionOrder(const Proof& proof,
                                                             const std::optional<std::string>& proofFileName,
                                                             const LabelContentsBySection& labelContents) {
    const auto all = allHeadersAndLabels(proof, proofFileName, labelContents);
    FinalHeaderAndLabelData result;
    result.allSectionHeadersAndLabels.reserve(proof.sections.items.size());
    for (const auto& section : proof.sections.items) {
        // Sections absent from the map still get an entry, an empty one, so that position i in the
        // result belongs to section i of the proof.
        const auto found = all.headerAndLabelsPerSection.find(section.id);
        result.allSectionHeadersAndLabels.push_back(found == all.headerAndLabelsPerSection.end()
                                                        ? std::nullopt
                                                        : std::optional<Contents>(found->second));
    }
    result.headerLayout = headerLayout(proof, all, headerDate());
    return result;
}

}  // namespace kn::proof_header_data
