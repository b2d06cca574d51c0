/*
 * Sorts opened files by content type and turns them into sections or a whole new proof. Font files
 * are collected into the proof's fonts, while a document or image gives one section, in the order
 * of the list. The number of font files decides the layout of the document sections, and the
 * proof's constructor fills in what is left unset here.
 */
#include "app/proof/opened_files.hpp"

#include <algorithm>

#include "app/foundation/console.hpp"
#include "app/proof/proof.hpp"

namespace kn {

namespace opened_files {

// The first match wins, in the order font, document, image.
FileKind fileKind(const url::Url& url) {
    const auto type = url::contentType(url);
    if (!type) return FileKind::other;
    if (type->conforms(ContentType::font())) return FileKind::font;
    for (const auto* document : {&ContentType::text(), &ContentType::docx(), &ContentType::doc()}) {
        if (type->conforms(*document)) return FileKind::document;
    }
    for (const auto* image : {&ContentType::jpeg(), &ContentType::png(), &ContentType::tiff(), &ContentType::webP(),
                              &ContentType::heic(), &ContentType::icns(), &ContentType::ico(), &ContentType::pdf()}) {
        if (type->conforms(*image)) return FileKind::image;
    }
    return FileKind::other;
}

size_t fontFileCount(const std::vector<url::Url>& urls) {
    return static_cast<size_t>(std::ranges::count_if(urls, [](const url::Url& url) { return fileKind(url) == FileKind::font; }));
}

}  // namespace opened_files

namespace {

using opened_files::FileKind;

content::ContentContainer contentWithRecipe(content::ContentStep recipe) {
    content::ContentContainer content;
    content.recipe = std::move(recipe);
    content.image = SingleImageContent::empty();
    content.missingGlyphs.removeEmptyGlyphs = std::nullopt;
    return content;
}

// A new active section of the layout with the layout's starting attributes in the units.
ProofSection sectionOf(std::string name, LayoutType layout, const UnitSettings& units, content::ContentContainer content) {
    ProofSection section(layout, units);
    section.name = std::move(name);
    section.content = std::move(content);
    return section;
}

// Looks at the same saved preference as the Proof constructor, so sections built before the proof
// exists match its units when the user has saved settings.
UnitSettings unitsOfNewProofs() {
    if (auto saved = ProofSettings::userPreferred()) return saved->units;
    return UnitSettings::localeDefault();
}

}  // namespace

// Fonts and unusable files add nothing, so the result can be shorter than the list, or empty.
// useStyleComparison affects document sections only; image sections keep the image layout either
// way.
std::vector<ProofSection> ProofSection::sectionsFromFiles(const std::vector<url::Url>& urls, bool useStyleComparison,
                                                          const UnitSettings& units) {
    std::vector<ProofSection> sections;
    for (const auto& url : urls) {
        const auto kind = opened_files::fileKind(url);
        if (kind == FileKind::document) {
            const auto layout = useStyleComparison ? LayoutType::styleComparison : layout_type::layoutForNewSections();
            sections.push_back(sectionOf(url::baseName(url), layout, units,
                                         contentWithRecipe(content::ContentStep::newDocument(LinkedFile{url}, StringInterpretation::text))));
        } else if (kind == FileKind::image) {
            // The recipe of an image section is an empty text input; the picture itself sits in
            // content.image, with all pages selected.
            auto content = contentWithRecipe(content::ContentStep::emptyTextInput());
            content.image = SingleImageContent{LinkedFile{url}, PageSelection::allPages()};
            auto section = sectionOf(url::baseName(url), LayoutType::image, units, std::move(content));
            auto& design = section.design;
            const auto type = url::contentType(url);
            // Tests for equality, not conformance: a mere subtype of PDF becomes an image section
            // too but keeps the layout's own header and margin values. Header labels are filled in
            // only where the layout gave none.
            if (type && *type == ContentType::pdf()) {
                design.set(DesignAttributeValue::avoidHeader(false));
                design.set(DesignAttributeValue::imageMargin(Measurement{0, units.layout}));
                if (!design.contains(DesignAttributeType::headerLabels)) {
                    design.set(DesignAttributeValue::defaultValue(DesignAttributeType::headerLabels));
                }
            }
            sections.push_back(std::move(section));
        }
    }
    return sections;
}

Proof Proof::fromURLs(const std::vector<url::Url>& urls) {
    if (urls.empty()) return Proof();
    std::vector<url::Url> fontURLs;
    for (const auto& url : urls) {
        if (opened_files::fileKind(url) == FileKind::font) fontURLs.push_back(url);
    }
    ProofFontCollection fonts;
    fonts.addFonts(fontURLs);
    // Counts files, not styles: one font file that holds several styles leaves this false.
    const bool multipleFonts = fontURLs.size() >= 2;
    const auto units = unitsOfNewProofs();
    auto sections = ProofSection::sectionsFromFiles(urls, multipleFonts, units);
    // Font files that gave no styles count for nothing here, so two of them alone end in the
    // default proof.
    if (fonts.styles().empty() && sections.empty()) {
        console::printLine("No file types to create a proof from.");
        return Proof();
    }
    console::printLine("Creating a new proof from " + std::to_string(fonts.styles().size()) + " fonts and " +
                       std::to_string(sections.size()) + " linked files (documents or images)...");
    // Stays unset for a single font file without documents or images, and the constructor then
    // makes its one new section. Two font files and one text give one section in the style
    // comparison layout; two font files alone give the default text in that layout.
    std::optional<ProofSectionList> list;
    if (!sections.empty()) {
        list = ProofSectionList(std::move(sections));
    } else if (multipleFonts) {
        list = ProofSectionList({sectionOf(ProofSection::defaultName, LayoutType::styleComparison, units,
                                           contentWithRecipe(content::ContentStep::defaultRecipe(ContentKind::textInput)))});
    }
    return Proof(std::move(list), std::nullopt, std::nullopt, std::move(fonts));
}

}  // namespace kn
