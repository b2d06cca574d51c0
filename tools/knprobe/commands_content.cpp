// knprobe commands of the content model: the text of linked documents through the text cache, a
// section's content decoded, edited and written again, and its lines of glyphs for a font.
#include <cstdio>

#include "app/attributes/layout_lexicon.hpp"
#include "app/coding/coding.hpp"
#include "app/content/content_container.hpp"
#include "app/content/text_caches.hpp"
#include "app/foundation/alert.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/values/coding_user_info.hpp"
#include "tools/knprobe/content_lines_report.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {
namespace {

using content::ContentContainer;

int documentText(const std::vector<std::string>& raw) {
    Arguments args(raw, {});
    const auto& files = args.positional(1);
    console::setOutput(stderr);
    // The cache is shared by the whole process, so naming a file twice sends both readings through
    // it, and the extraction count printed last shows whether the text was extracted again.
    auto& cache = content::TextFileCache::shared();
    Json out = Json::array();
    for (const auto& file : files) {
        const auto url = url::fromUserPath(file);
        const auto type = url::contentType(url);
        const auto text = cache.text(url);  // shared, null for no text
        // A file without a known type or without text still gets its entry, with null in that
        // place.
        out.push_back({{"path", file},
                       {"contentType", type ? Json(type->identifier()) : Json(nullptr)},
                       {"text", text ? Json(*text) : Json(nullptr)}});
    }
    // The last element has another shape than the rest: two files print three elements, the third
    // holding just the count.
    out.push_back({{"extractions", cache.extractionCount()}});
    printJson(out);
    return 0;
}

// The text must equal a layout's raw value; anything else ends in ProbeError.
LayoutType layoutArgument(const std::string& text) {
    if (auto layout = fromRawValue<LayoutType>(text)) return *layout;
    throw ProbeError("unknown layout " + text);
}

// Takes the JSON text itself, not a path, and turns a decoding error into a ProbeError.
ContentContainer decodeContent(const std::string& text) {
    try {
        return sharedJSONDecoder().decode<ContentContainer>(text);
    } catch (const Error& error) {
        throw ProbeError(error.what());
    }
}

// "text" or "glyphSet": the case names.
Json interpretationName(std::optional<StringInterpretation> interpretation) {
    // Content whose recipe has no interpretation prints null.
    if (!interpretation) return nullptr;
    return *interpretation == StringInterpretation::text ? "text" : "glyphSet";
}

// Decodes the content, applies the edits in command-line order, encodes the result for the layout
// and reports it with the alerts raised on the way.
int contentCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--layout", "--switch"}, {"--engine", "--copy-to-text"});
    const auto& json = args.positional(1, 1)[0];
    const LayoutType layout = layoutArgument(args.value("--layout", "simple"));
    console::setOutput(stderr);
    ErrorReporter::shared().setConsole(stderr);
    Json alerts = Json::array();
    // Alerts are collected as pairs of message and informative text instead of being shown. Set
    // before the decoding, so alerts raised there are recorded too.
    setAlertPresenter([&alerts](const Alert& alert) { alerts.push_back({alert.message, alert.informativeText}); });

    auto content = decodeContent(json);
    // The switches and the copy in the order given (up to "--").
    for (size_t i = 0; i < raw.size() && raw[i] != "--"; ++i) {
        // The raw arguments are walked again because the order between two different options
        // matters: a copy before a switch acts on other content than a copy after it.
        if (raw[i] == "--copy-to-text") {
            content.copyContentToTextInput();
        } else if (raw[i] == "--switch" || raw[i].starts_with("--switch=")) {
            // Both spellings are read. "--switch X" takes the next argument and moves the index
            // past it, so X is not looked at as an option; "--switch=X" drops the 9 characters up
            // to and including the equals sign.
            const std::string kind = raw[i] == "--switch" ? (i + 1 < raw.size() ? raw[++i] : "") : raw[i].substr(9);
            const auto parsed = fromRawValue<ContentKind>(kind);
            if (!parsed) throw ProbeError("unknown content kind " + kind);
            content.switchRecipe(*parsed);
        }
    }
    // The presenter refers to the local alerts array and must not outlive it. Alerts raised from
    // here on, such as during encoding, are not in the report.
    setAlertPresenter(nullptr);

    UserInfo info;
    // Without --engine the key is left out altogether rather than set to false.
    if (args.flag("--engine")) info[coding_user_info::encodeForProofGenKey] = true;
    Encoder encoder(info);
    // The layout comes into play here for the first time; the edits above do not depend on it.
    content.encode(encoder, layout);
    const auto text = content.contentText();
    Json unused = Json::array();
    // Lists just the kinds of the recipes set aside, not their contents.
    for (const auto& [kind, recipe] : content.unusedRecipes) unused.push_back(std::string(rawValue(kind)));
    printJson(Json{{"written", encoder.json()},
                   {"contentType", std::string(rawValue(content.contentType()))},
                   {"interpretation", interpretationName(content.recipe.interpretation())},
                   {"contentText", text ? Json(*text) : Json(nullptr)},
                   {"hasNoText", content.hasNoText()},
                   {"recipeID", content.recipe.id().uuidString()},
                   {"unusedRecipes", unused},
                   {"alerts", alerts}});
    return 0;
}

int contentLinesCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--font", "--layout"}, {"--remove-empty", "--keep-missing"});
    const auto& json = args.positional(1, 1)[0];
    const auto fontPath = args.value("--font");
    if (!fontPath) throw ProbeError("content-lines needs --font FONT");
    // Unlike in the content command there is no default layout: without --layout the rules of a
    // layout are not applied at all.
    const auto layout = args.value("--layout") ? std::optional(layoutArgument(*args.value("--layout"))) : std::nullopt;
    console::setOutput(stderr);
    auto content = decodeContent(json);

    // As a section of the layout shows it: its own empty-glyph choice or the layout's default, and
    // all glyphs for a glyph grid without text.
    bool removeEmpty = args.flag("--remove-empty") || content.missingGlyphs.removeEmptyGlyphs.value_or(false);
    if (layout) {
        // The flag wins, then the section's own choice, then the layout's default. A section that
        // says false therefore keeps its empty glyphs even where the layout would remove them.
        removeEmpty = args.flag("--remove-empty") ||
                      content.missingGlyphs.removeEmptyGlyphs.value_or(layout_type::lexicon(*layout).removeEmptyGlyphsByDefault);
        if (*layout == LayoutType::glyphGrid && content.hasNoText()) content.recipe = content::ContentStep::allGlyphsRecipe();
    }
    // The flag is turned round: missing glyphs are removed unless --keep-missing is given.
    printJson(contentLinesReport(content, removeEmpty, !args.flag("--keep-missing"), *fontPath));
    return 0;
}

const Registrar documentTextRegistrar{{"document-text", "document-text FILE...",
                                       "each file's text through the document text cache", documentText}};
const Registrar contentRegistrar{
    {"content", "content [--layout L] [--engine] [--switch KIND]... [--copy-to-text] JSON",
     "a section's content decoded, its kind switches and copy applied in order, and written for a layout",
     contentCommand}};
// JSON is the content itself given as an argument, while FONT is a path.
const Registrar contentLinesRegistrar{
    {"content-lines", "content-lines --font FONT [--remove-empty] [--keep-missing] [--layout L] JSON",
     "the lines of glyphs of a section's content for a font", contentLinesCommand}};

}  // namespace
}  // namespace kn::probe
