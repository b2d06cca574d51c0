// knprobe commands over the section layout builder: row gaps, the text of a section processed for
// a font, and the pages a thumbnail strip shows for a page selection.
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/proof/proof.hpp"
#include "app/rendering/image_layout_rendering_images.hpp"
#include "app/rendering/layout_configuration.hpp"
#include "app/rendering/section_layout_dispatcher.hpp"
#include "app/rendering/section_page_geometry.hpp"
#include "app/rendering/section_text_content.hpp"
#include "platform/native/text/attributed_string.hpp"
#include "tools/knprobe/commands_layout_config.hpp"

namespace kn::probe {

namespace ilr = image_layout_rendering;

namespace {

// Feeds command line values or a section of a proof file to the section layout builder and prints
// its results as JSON. The proof commands go through openProof and sectionAt to get a section, and
// hand it to the builder or to the projection functions of the shared header. The commands that
// open a font or a proof reserve standard output first. Unusable arguments are thrown as
// ProbeError, so a result is printed once everything before it has succeeded.
int rowGapsCommand(const std::vector<std::string>& raw) {
    Arguments args(raw, {"--preset", "--scale"}, {"--labels"});
    const auto preset = fromRawValue<RowSpacingPreset>(args.value("--preset", "medium"));
    if (!preset) throw ProbeError("unknown row spacing preset " + args.value("--preset", ""));
    std::vector<double> sizes;
    // Each positional argument is one font size. Their order is kept, because the gaps are those
    // between neighbouring rows.
    for (const auto& text : args.positional()) sizes.push_back(parseNumber(text));
    printJson(printedPointList(ilr::rowGaps(*preset, sizes, args.flag("--labels"), args.number("--scale", 1))));
    return 0;
}

// Runs the text processing of a section on a single text, with a lexicon made from a font file,
// and prints the processed text with its index mapping.
int processTextCommand(const std::vector<std::string>& raw) {
    // Comes before the font is opened, so that the reservation already holds while the font is
    // read.
    reserveStandardOutputForJson();
    Arguments args(raw, {"--size"}, {"--remove-empty"});
    const auto& positional = args.positional(2, 2);
    const ProofFont font = ProofFont::file(url::fromUserPath(positional[0]));
    const auto lexicon = font.makeFontLexicon(std::nullopt, false, SlantedSideBearingOrigin::baseline,
                                              args.number("--size", ilr::fallbackFontSize));
    if (!lexicon) throw ProbeError("cannot read the font " + positional[0]);
    // The lexicon is passed as a plain pointer to the local value, which has to stay in place
    // until the call returns.
    const auto processed = ilr::processText(text::utf16(positional[1]), &*lexicon, args.flag("--remove-empty"));
    // The text is converted to UTF-8 for printing, while the mapping counts UTF-16 units. An "é"
    // in composed form is one unit but two bytes, so the mapping must not be used as byte offsets
    // into the printed text.
    printJson(Json{{"text", text::utf8(processed.text)}, {"mapping", processed.mapping}});
    return 0;
}

// The proof of a file, or why it does not open.
Proof openProof(const std::string& path) {
    try {
        return proof_document::read(url::fromUserPath(path));
    } catch (const std::exception& error) {
        // Whatever standard exception the reader throws is turned into one message that carries
        // the path and the cause.
        throw ProbeError("cannot open " + path + ": " + error.what());
    }
}

// Finds the section that --section names. The result refers into the given proof, so the caller
// has to keep the proof alive; both commands hold it in a local variable for that reason.
const ProofSection& sectionAt(const Proof& proof, const Arguments& args) {
    const auto text = args.value("--section");
    if (!text) throw ProbeError("--section N is required");
    const double index = parseNumber(*text);
    // Sections count from 0: with 3 sections, 0 to 2 pass and 3 is refused. The test is done on
    // the double, before the cast, because casting a negative or far too large double to size_t is
    // undefined. NaN is caught by the middle test, as it is unequal even to itself.
    if (index < 0 || index != std::floor(index) || index >= static_cast<double>(proof.sections.items.size())) {
        throw ProbeError("the proof has no section " + *text);
    }
    return proof.sections.items[static_cast<size_t>(index)];
}

int pageSequenceCommand(const std::vector<std::string>& raw) {
    reserveStandardOutputForJson();
    Arguments args(raw, {"--section"}, {"--multi-line-header"});
    const Proof proof = openProof(args.positional(1, 1)[0]);
    printJson(pageSequenceJson(sectionAt(proof, args), proof.settings, args.flag("--multi-line-header")));
    return 0;
}

// Reads the optional label texts. A missing option gives an empty list, the same result as "[]".
// Parsing and conversion share one try, so broken JSON and JSON of another shape end in the same
// message.
std::vector<std::string> parseFontInfoLabels(const std::optional<std::string>& text) {
    if (!text) return {};
    try {
        return parseJSON(*text).get<std::vector<std::string>>();
    } catch (const std::exception& error) {
        throw ProbeError(std::string("--font-info-labels must be a JSON list of texts: ") + error.what());
    }
}

// Builds the layout request of one section for one font and prints its projection. The font is
// chosen by --font-index or is the default style of the proof.
int layoutConfigCommand(const std::vector<std::string>& raw) {
    reserveStandardOutputForJson();
    Arguments args(raw, {"--section", "--font-index", "--page-limit", "--font-info-labels"}, {"--multi-line-header"});
    const Proof proof = openProof(args.positional(1, 1)[0]);
    const ProofSection& section = sectionAt(proof, args);
    const auto& styles = proof.fonts.styles();
    std::optional<ProofFont> current;
    if (const auto index = args.value("--font-index")) {
        const double i = parseNumber(*index);
        // Counts from 0 and is checked like the section index. A bad index is an error and does
        // not fall back to the default style.
        if (i < 0 || i != std::floor(i) || i >= static_cast<double>(styles.size())) {
            throw ProbeError("the proof has no font " + *index);
        }
        current = styles[static_cast<size_t>(i)];
    } else {
        current = proof.fonts.defaultStyle();
    }
    // Without a default style the request is built with a default-constructed font, so the command
    // still prints a result.
    const ProofFont font = current.value_or(ProofFont{});
    // Computed from all styles of the proof, whichever font --font-index picks.
    const auto fontsInUse = ProofFontCollection::activeAvailableFonts(styles);
    const auto fontInfoLabels = parseFontInfoLabels(args.value("--font-info-labels"));
    const auto request = ilr::layoutConfiguration(section, font, fontsInUse, proof.settings,
                                                  args.flag("--multi-line-header"),
                                                  static_cast<int64_t>(args.number("--page-limit", 0)), fontInfoLabels);
    // The request is optional. The section's layout is passed separately, so that it can be
    // printed even when there is no request.
    printJson(layoutConfigJson(section.layout(), request));
    return 0;
}

// Prints the page numbers for a page count and a selection. The selection must be given as JSON
// text on the command line: it goes straight to the decoder, and a file name would fail to decode.
int thumbnailPagesCommand(const std::vector<std::string>& raw) {
    Arguments args(raw, {});
    const auto& positional = args.positional(2, 2);
    const auto count = static_cast<int64_t>(parseNumber(positional[0]));
    PageSelection selection;
    try {
        selection = sharedJSONDecoder().decode<PageSelection>(positional[1]);
    } catch (const std::exception& error) {
        throw ProbeError(std::string("bad page selection: ") + error.what());
    }
    printJson(ilr::thumbnailPageNumbers(count, selection));
    return 0;
}

const Registrar rowGapsRegistrar{{"row-gaps", "row-gaps --preset P [--labels] [--scale S] SIZE...",
                                  "the gaps between rows of the font sizes", rowGapsCommand}};
const Registrar processTextRegistrar{{"process-text", "process-text FONT [--size S] [--remove-empty] TEXT",
                                      "a text without what the font cannot show, with its UTF-16 mapping",
                                      processTextCommand}};
const Registrar layoutConfigRegistrar{
    {"layout-config",
     "layout-config PROOF.knproof --section N [--font-index I] [--page-limit P] [--multi-line-header] "
     "[--font-info-labels JSON]",
     "the layout request of a section as the preview and the export build it", layoutConfigCommand}};
const Registrar pageSequenceRegistrar{{"page-sequence", "page-sequence PROOF.knproof --section N [--multi-line-header]",
                                       "the pages, margin, opacity and header space of an image section",
                                       pageSequenceCommand}};
const Registrar thumbnailPagesRegistrar{{"thumbnail-pages", "thumbnail-pages COUNT SELECTION",
                                         "the page numbers a thumbnail strip shows for a page selection",
                                         thumbnailPagesCommand}};

}  // namespace

}  // namespace kn::probe
