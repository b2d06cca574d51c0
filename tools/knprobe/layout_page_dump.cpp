/*
 * Turns laid-out pages into a JSON dump and back, and resolves the arguments that name a render
 * job or an engine. pageDump records each box's layout together with measurements it takes afresh
 * by typesetting the box's text. readPageDump goes the other way through decodeBox, keeping the
 * inputs of a box and ignoring those measurements. Both readers get their text from
 * jsonArgumentText and rethrow decoding errors as ProbeError, so a command fails with one line.
 */
#include "tools/knprobe/layout_page_dump.hpp"

#include <fstream>
#include <sstream>

#include "app/coding/coding.hpp"
#include "app/layout/fixed_advance_engine.hpp"
#include "app/layout/font_cache.hpp"
#include "app/layout/page_renderer.hpp"
#include "app/layout/render_job.hpp"
#include "app/layout/typesetting_engine.hpp"

namespace kn::probe {

// Only the first character decides: JSON text with a leading blank is taken for a file name, and a
// file whose name starts with a brace needs a prefix such as "./". An empty argument is tried as a
// file name too, and ends in the ProbeError.
std::string jsonArgumentText(const std::string& argument) {
    if (!argument.empty() && argument.front() == '{') return argument;
    std::ifstream file(argument, std::ios::binary);
    if (!file) throw ProbeError("cannot read " + argument);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

RenderJob readRenderJob(const std::string& argument) {
    try {
        return sharedJSONDecoder().decode<RenderJob>(jsonArgumentText(argument));
    } catch (const DecodingError& error) {
        throw ProbeError(error.what());
    }
}

// For "fixed:12,20.5" the values are "12,20.5", split at the first comma into width 12 and height
// 20.5. "fixed:12" and "fixed:0,20" fall through to the error at the end, while "fixed:1,2,3"
// already fails in parseNumber, which is handed "2,3".
std::unique_ptr<TypesettingEngine> engineFromOption(const std::string& option) {
    if (option == "text") return std::make_unique<TextKit2Engine>();
    if (option.rfind("fixed:", 0) == 0) {
        const std::string values = option.substr(6);
        const size_t comma = values.find(',');
        if (comma != std::string::npos) {
            const double width = parseNumber(values.substr(0, comma));
            const double height = parseNumber(values.substr(comma + 1));
            if (width > 0 && height > 0) return std::make_unique<FixedAdvanceEngine>(width, height);
        }
    }
    throw ProbeError("the engine must be text or fixed:W,H: " + option);
}

Json pageDump(const TextLayoutConfig& config, const std::vector<LayoutPage>& pages) {
    const auto& encoder = sharedJSONEncoder();
    // The dump typesets with its own engine whichever one laid out the pages, so lineCount and
    // didTruncate tell how this engine fits the text into the frame.
    TextKit2Engine engine;
    Json pageList = Json::array();
    for (const auto& page : pages) {
        Json boxes = Json::array();
        for (const auto& box : page.textBoxes) {
            const auto string = page_renderer::makeAttributedString(box.content, FontCache::shared());
            const auto fit = engine.typeset(string, box.frame.size, 0, box.style.writingDirection);
            // Starts as an explicit array so that a box without runs is written as [] and not as
            // null.
            Json runs = Json::array();
            for (const auto& run : box.content.attributeRuns) {
                runs.push_back({{"range", Json::array({run.range.lowerBound, run.range.upperBound})},
                                {"fontSize", run.fontDescriptor.fontSize},
                                {"tracking", run.tracking},
                                {"kerningEnabled", run.kerningEnabled},
                                {"alignment", static_cast<int>(run.paragraphStyle.alignment)}});
            }
            Json json = {{"role", std::string(rawValue(box.role))},
                         {"slot", encoder.encodeToJson(box.slot)},
                         {"frame", Json::array({box.frame.origin.x, box.frame.origin.y, box.frame.size.width,
                                                box.frame.size.height})},
                         {"style", encoder.encodeToJson(box.style)},
                         {"string", text::utf8(box.content.string)},
                         {"lineCount", fit.lineCount},
                         {"didTruncate", fit.didTruncate},
                         {"attributeRuns", runs},
                         {"needsTrailingHyphen", box.content.needsTrailingHyphen}};
            // The two optional values leave their keys out when absent; decodeBox does not read
            // them, so they are lost when a dump is read back.
            if (box.contentRange) {
                json["contentRange"] = Json::array({box.contentRange->lowerBound, box.contentRange->upperBound});
            }
            if (box.effectiveEndIndex) json["effectiveEndIndex"] = *box.effectiveEndIndex;
            boxes.push_back(std::move(json));
        }
        pageList.push_back({{"pageIndex", page.pageIndex}, {"textBoxes", boxes}});
    }
    return {{"config", encoder.encodeToJson(config)}, {"pages", pageList}};
}

namespace {

LayoutTextBox decodeBox(const Decoder& decoder) {
    LayoutTextBox box;
    const Decoder frame = decoder.nested("frame");
    const auto values = frame.decode<std::vector<double>>();
    // The count must be checked before the four values are indexed.
    if (values.size() != 4) throw frame.dataCorruptedError("Expected x, y, width and height.");
    box.frame = {values[0], values[1], values[2], values[3]};
    box.style = decoder.decode<TextBoxStyle>("style");
    const auto string = decoder.decode<std::string>("string");
    box.role = decoder.decode<TextBoxRole>("role");
    box.slot = decoder.decode<TextBoxSlot>("slot");
    box.content = textBoxContent(box.style.attributedStringFromUtf8(string), box.style);
    // Set after textBoxContent, so the box holds exactly the dumped string whatever that call made
    // of it. The hyphen flag follows for the same reason: the assignment above replaces the whole
    // content.
    box.content.string = text::utf16(string);
    box.content.needsTrailingHyphen = decoder.decodeIfPresent<bool>("needsTrailingHyphen").value_or(false);
    return box;
}

}  // namespace

// Pages and boxes keep the order of the document. One box that fails to decode fails the whole
// dump; no partial result is returned.
PageDump readPageDump(const std::string& argument) {
    const std::string text = jsonArgumentText(argument);
    try {
        const Json json = parseJSON(text);
        const Decoder root(json);
        PageDump dump;
        dump.config = root.decode<TextLayoutConfig>("config");
        for (const auto& pageDecoder : root.nested("pages").elements()) {
            LayoutPage page;
            page.pageIndex = pageDecoder.decode<int64_t>("pageIndex");
            for (const auto& boxDecoder : pageDecoder.nested("textBoxes").elements()) {
                page.textBoxes.push_back(decodeBox(boxDecoder));
            }
            dump.pages.push_back(std::move(page));
        }
        return dump;
    } catch (const DecodingError& error) {
        throw ProbeError(error.what());
    }
}

}  // namespace kn::probe
