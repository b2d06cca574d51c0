// knprobe commands of the layout engine: fonts of descriptors and text typeset in text box styles.
#include <fstream>
#include <sstream>

#include "app/foundation/coding/coding.hpp"
#include "app/layout/font_cache.hpp"
#include "app/layout/typesetting_engine.hpp"
#include "platform/native/text/attributed_string.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {
namespace {

// A stored value given as JSON text (starting with "{") or as a file holding it.
template <class T>
T decodeArgument(const std::string& argument) {
    std::string text = argument;
    if (argument.empty() || argument.front() != '{') {
        std::ifstream file(argument, std::ios::binary);
        if (!file) throw ProbeError("cannot read " + argument);
        std::ostringstream contents;
        contents << file.rdbuf();
        text = contents.str();
    }
    try {
        return sharedJSONDecoder().decode<T>(text);
    } catch (const DecodingError& error) {
        throw ProbeError(error.what());
    }
}

int fontDescriptorCommand(const std::vector<std::string>& args) {
    Arguments arguments(args, {});
    const auto descriptor = decodeArgument<FontStyleDescriptor>(arguments.positional(1, 1)[0]);
    auto font = FontCache::shared().font(descriptor);
    if (!font) throw ProbeError("no font for the descriptor");
    Json variation = Json::object();
    for (const auto& [tag, value] : variationAxisValues(*font)) variation[tag] = value;
    Json features = Json::array();
    for (const auto& setting : font->featureSettings()) features.push_back(Json::array({setting.tag, setting.value}));
    printJson({{"descriptor", sharedJSONEncoder().encodeToJson(descriptor)},
               {"postScriptName", font->postScriptName()},
               {"path", font->file() ? font->file()->path().string() : std::string()},
               {"faceIndex", font->faceIndex()},
               {"size", font->size()},
               {"variation", variation},
               {"features", features}});
    return 0;
}

Json runJson(const AttributeRun& run) {
    Json axes = Json::object();
    for (const auto& [tag, value] : run.fontDescriptor.axisValues) axes[tag] = value;
    Json json = {{"range", Json::array({run.range.lowerBound, run.range.upperBound})},
                 {"fontSize", run.fontDescriptor.fontSize},
                 {"axisValues", axes},
                 {"tracking", run.tracking},
                 {"kerningEnabled", run.kerningEnabled},
                 {"alignment", static_cast<int>(run.paragraphStyle.alignment)},
                 {"lineHeightMultiple", run.paragraphStyle.lineHeightMultiple},
                 {"minimumLineHeight", run.paragraphStyle.minimumLineHeight},
                 {"maximumLineHeight", run.paragraphStyle.maximumLineHeight},
                 {"hyphenationEnabled", run.paragraphStyle.hyphenationEnabled}};
    if (run.languageTag) json["languageTag"] = *run.languageTag;
    return json;
}

int typesetCommand(const std::vector<std::string>& args) {
    Arguments arguments(args, {"--style", "--width", "--height", "--line-limit", "--direction"}, {"--no-line-cap"});
    const std::string& text = arguments.positional(1, 1)[0];
    const auto styleArgument = arguments.value("--style");
    if (!styleArgument) throw ProbeError("--style STYLE is required");
    const auto style = decodeArgument<TextBoxStyle>(*styleArgument);
    const double width = arguments.number("--width", 100000);
    const double height = arguments.number("--height", 100000);
    const double lineLimit = arguments.number("--line-limit", 0);
    if (lineLimit != std::floor(lineLimit)) throw ProbeError("the line limit must be a whole number");
    WritingDirection direction = style.writingDirection;
    if (auto name = arguments.value("--direction")) {
        auto parsed = fromRawValue<WritingDirection>(*name);
        if (!parsed) throw ProbeError("unknown writing direction: " + *name);
        direction = *parsed;
    }
    const auto string = style.attributedStringFromUtf8(text);
    TextKit2Engine engine(!arguments.flag("--no-line-cap"));
    const auto result = engine.typeset(string, {width, height}, static_cast<int64_t>(lineLimit), direction);
    Json runs = Json::array();
    for (const auto& run : attributeRuns(string, style)) runs.push_back(runJson(run));
    printJson({{"usedSize", Json::array({result.usedSize.width, result.usedSize.height})},
               {"layoutEndIndex", result.layoutEndIndex},
               {"didTruncate", result.didTruncate},
               {"lineCount", result.lineCount},
               {"attributeRuns", runs}});
    return 0;
}

const Registrar fontDescriptorRegistrar{{"font-descriptor", "font-descriptor JSON",
                                         "the font the shared font cache makes for a font style descriptor",
                                         fontDescriptorCommand}};
const Registrar typesetRegistrar{
    {"typeset",
     "typeset --style STYLE [--width W] [--height H] [--line-limit N] [--direction D] [--no-line-cap] TEXT",
     "typesets a text in a text box style: used size, layout end, truncation, lines and attribute runs",
     typesetCommand}};

}  // namespace
}  // namespace kn::probe
