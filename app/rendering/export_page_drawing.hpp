#pragma once
// The pages of image and glyph grid sections, drawn straight into a PDF with the page header on
// each. The export and the live preview draw them the same way.
#include <cstdint>
#include <optional>
#include <stop_token>

#include "app/rendering/page_header_drawing.hpp"
#include "app/typography/distilled_content.hpp"
#include "platform/native/core/geometry.hpp"

namespace kn {

namespace content {
class ContentContainer;
}
class PdfDocument;
struct ProofFont;
struct ProofSection;
struct ProofSettings;
enum class SlantedSideBearingOrigin;

// What the pages of one PDF share.
struct ExportPageContext {
    PdfDocument& document;
    Size pageSize;
    const ProofSettings& settings;
    const PageHeaderSetup& header;
};

// The section's image or PDF pages, each fitted into the page less its margin (and less the
// header space when the section keeps its pictures clear of the header), centred, at the
// section's opacity under an opaque header. Pages whose picture cannot be read keep their
// header. Returns the number of pages added; none without a usable file ("Image section has no
// valid image file. Skipping.").
int64_t drawImagePages(const ExportPageContext& context, const ProofSection& section, int64_t firstPageNumber);

// What a glyph grid of the content needs of its font's glyphs, for its lexicon: the characters or
// glyph names of its text as the grid reads them (no case change); none when it shows every glyph.
std::optional<DistilledContent> gridContentGlyphs(const content::ContentContainer& content);

// The section's glyph grid pages in the default style at the section's first font size; an empty
// text shows all glyphs of the font. Stops before the next page once a stop is requested. Returns
// the number of grid pages made (also when drawing stopped early); none without a font size or a
// font lexicon ("Missing font info for Glyph Grid section.").
int64_t drawGlyphGridPages(const ExportPageContext& context, const ProofSection& section, const ProofFont& defaultStyle,
                           std::optional<SlantedSideBearingOrigin> slantOrigin, int64_t firstPageNumber,
                           std::stop_token stop = {});

}  // namespace kn
