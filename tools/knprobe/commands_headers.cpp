// knprobe commands over the header and label records, date formats, exported-file settings and
// the glyph emptiness test.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/headers/date_format_settings.hpp"
#include "app/headers/exported_file_settings.hpp"
#include "app/headers/header_labels_options.hpp"
#include "app/headers/header_settings.hpp"
#include "app/headers/label_content_editor_model.hpp"
#include "app/headers/label_settings.hpp"
#include "app/headers/string_size.hpp"
#include "app/typography/font_lexicon.hpp"
#include "app/typography/glyph_emptiness.hpp"
#include "app/values/coding_user_info.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/text/text_font.hpp"
#include "tools/knprobe/headers_layouts.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

namespace {

// Exposes the header, label, date and glyph code as probe commands that take their input from the
// command line and print one JSON result. Record arguments pass through two steps, parsing the
// text and then decoding the type, and a failure in either becomes a ProbeError. Most of the work
// is left to the application types; the commands choose inputs and lay out the answers. Some steps
// change state beyond a single call: the console output, the TZ variable and the user defaults.
// They therefore have to run before the code that depends on them.
Json parseJsonArgument(const std::string& text) {
    try {
        return json_text::parseOrdered(text);
    } catch (const std::exception& error) {
        throw ProbeError(std::string("bad JSON: ") + error.what());
    }
}

// Parsing stays outside the try block, so malformed text keeps its "bad JSON" message while
// well-formed JSON of the wrong shape is reported in the decoder's own words. Only DecodingError
// is translated; other exceptions pass through.
template <class T>
T decodeJsonArgument(const std::string& text, const JSONDecoder& decoder = sharedJSONDecoder()) {
    const Json json = parseJsonArgument(text);
    try {
        return decoder.decodeJson<T>(json);
    } catch (const DecodingError& error) {
        throw ProbeError(error.what());
    }
}

using RecordPrinter = std::function<Json(const std::string& text, const JSONEncoder& encoder)>;

// Hides the record type behind one common signature, so that different records fit in a single
// table. The printer decodes the text with the shared decoder and encodes the value with the
// caller's encoder, which makes it a round-trip check. The hook is captured by value because the
// returned printer outlives this call.
template <class T>
RecordPrinter recordPrinter(std::function<void(const T&, Json&)> extra = nullptr) {
    return [extra](const std::string& text, const JSONEncoder& encoder) {
        const T value = decodeJsonArgument<T>(text);
        Json out;
        out["value"] = encoder.encodeToJson(value);
        // Chosen at compile time for each type. Records without debugDescription still get the
        // key, as null, so the output keeps the same shape for every kind.
        if constexpr (requires { value.debugDescription(); }) {
            out["description"] = value.debugDescription();
        } else {
            out["description"] = nullptr;
        }
        // Runs last, so a hook can add keys or replace those set above. The default nullptr makes
        // an empty function, which tests false here.
        if (extra) extra(value, out);
        return out;
    };
}

// Built on the first call and kept for the life of the process. Returning a reference to the same
// map matters: recordCommand compares an iterator from one call with end() from another. A new
// record kind needs only an entry here.
const std::map<std::string, RecordPrinter>& recordPrinters() {
    static const std::map<std::string, RecordPrinter> table{
        {"header", recordPrinter<HeaderSettings>([](const HeaderSettings& v, Json& out) { out["summary"] = v.summary(); })},
        {"dateFormat", recordPrinter<DateFormatSettings>()},
        {"labelContent", recordPrinter<LabelContentSettings>()},
        {"labels", recordPrinter<LabelSettings>([](const LabelSettings& v, Json& out) {
             // The labels may yield no font; that is reported as null rather than as an error.
             const auto font = v.makeFont(false);
             if (!font) {
                 out["font"] = nullptr;
                 return;
             }
             Json features = Json::array();
             for (const auto& setting : font->featureSettings()) features.push_back(setting.tag);
             out["font"] = {{"postScriptName", font->postScriptName()}, {"size", font->size()}, {"features", features}};
         })},
        {"headerLabels", recordPrinter<HeaderLabelsOptions>()},
        {"labelContents", recordPrinter<LabelContent>()},
        {"exportedFiles", recordPrinter<ExportedFileSettings>()},
    };
    return table;
}

// An unknown kind is refused before its JSON is looked at.
int recordCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {}, {"--engine"});
    const auto& positional = args.positional(2, 2);
    auto it = recordPrinters().find(positional[0]);
    if (it == recordPrinters().end()) throw ProbeError("unknown record kind " + positional[0]);
    // Must come before the printer runs, since decoding happens there: console messages then go to
    // stderr and do not mix with the printed JSON.
    console::setOutput(stderr);
    JSONEncoder encoder;
    // The flag affects only the encoding half of the round trip; the record is decoded in the same
    // way with or without it.
    if (args.flag("--engine")) encoder.userInfo[coding_user_info::encodeForProofGenKey] = true;
    printJson(it->second(positional[1], encoder));
    return 0;
}

// Sets up the label editor's model as if it were opened at one of two levels, then prints what it
// resolves and each row it would show. Both JSON options are decoded in either mode, so a
// malformed --section is refused even with --in-proof-settings, where its value is not used.
int labelMergeCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--proof", "--section", "--layout"}, {"--in-proof-settings"});
    args.positional(0, 0);
    // Keeps a missing option apart from one that was given: the result is empty only when the
    // option is absent.
    auto read = [&](const char* option) -> std::optional<LabelContentSettings> {
        if (auto text = args.value(option)) return decodeJsonArgument<LabelContentSettings>(*text);
        return std::nullopt;
    };
    const auto proof = read("--proof");
    const auto section = read("--section");
    LabelContentEditorModel model;
    // Without --layout the model keeps its own defaults for the supported kinds and for whether
    // the layout uses labels.
    if (auto layout = args.value("--layout")) {
        const auto kinds = headers_layouts::supportedKinds(*layout);
        if (!kinds) throw ProbeError("unknown layout " + *layout);
        model.supported = *kinds;
        model.layoutUsesLabels = headers_layouts::usesLabels(*layout);
    }
    model.inProofSettings = args.flag("--in-proof-settings");
    // At the proof level the proof's settings are the ones being edited and nothing is placed
    // beneath them. At the section level they become the fallback, and the section's settings, or
    // default ones, are edited on top.
    if (model.inProofSettings) {
        model.own = proof.value_or(LabelContentSettings{});
    } else {
        model.fallbackStack.proofSettings = proof;
        model.own = section.value_or(LabelContentSettings{});
    }
    auto name = [](std::optional<DesignAttributeLabelVisibility> v) {
        return v ? Json(std::string(rawValue(*v))) : Json(nullptr);
    };
    Json kinds = Json::array();
    Json rows = Json::array();
    for (const auto& row : model.rows()) {
        kinds.push_back(std::string(rawValue(row.kind)));
        Json options = Json::array();
        // An empty entry in the option list is a choice the user can pick, so it is written as
        // "automatic"; elsewhere in the row an empty visibility is written as null.
        for (const auto& option : row.options) options.push_back(option ? name(option) : Json("automatic"));
        rows.push_back({{"kind", std::string(rawValue(row.kind))},
                        {"effective", name(row.effective)},
                        {"inherited", name(row.inherited)},
                        {"setHere", row.setHere},
                        {"setInProofSettings", row.setInProofSettings},
                        {"selection", name(row.selection)},
                        {"options", options}});
    }
    const auto [summary, any] = model.summary();
    Json out;
    out["merged"] = sharedJSONEncoder().encodeToJson(model.resolved());
    out["labelKinds"] = kinds;
    out["summary"] = summary;
    out["any"] = any;
    out["rows"] = rows;
    printJson(out);
    return 0;
}

// Leaving out --visibility is the same as passing "none": the label code receives an empty
// optional. Other words must match a raw value of the enum. The output is null when no label
// results.
int openTypeLabelCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--visibility"});
    const auto& positional = args.positional(1, 1);
    const std::string visibilityText = args.value("--visibility", "none");
    std::optional<DesignAttributeLabelVisibility> visibility;
    if (visibilityText != "none") {
        visibility = fromRawValue<DesignAttributeLabelVisibility>(visibilityText);
        if (!visibility) throw ProbeError("unknown visibility " + visibilityText);
    }
    const auto configuration = decodeJsonArgument<OpenTypeFeatureConfiguration>(positional[0]);
    const auto label = open_type_feature_configuration::labelText(configuration, visibility);
    printJson(label ? Json(*label) : Json(nullptr));
    return 0;
}

// Turns a comma-separated list into flags, starting from settings with no parts. Repeating a part
// changes nothing. "none" counts only as the entire text: "none,year" is refused as an unknown
// part.
DateFormatSettings parseParts(const std::string& text) {
    DateFormatSettings settings = DateFormatSettings::noParts();
    if (text == "none") return settings;
    size_t start = 0;
    // For "year,month" the first pass takes 0 to 4 and moves start to 5; the second finds no
    // comma, so end becomes the size, 10, and start 11 ends the loop. The <= lets a trailing comma
    // produce an empty part, which is refused.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(',', start), text.size());
        const std::string part = text.substr(start, end - start);
        if (part == "year") settings.includeYear = true;
        else if (part == "month") settings.includeMonth = true;
        else if (part == "day") settings.includeDay = true;
        else if (part == "weekday") settings.includeWeekday = true;
        else if (part == "time") settings.includeTime = true;
        else throw ProbeError("unknown date part " + part);
        start = end + 1;
    }
    return settings;
}

int dateFormatCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--locale", "--epoch", "--tz", "--font", "--size"});
    const auto& positional = args.positional(1, 1);
    const DateFormatSettings settings = parseParts(positional[0]);
    // The zone has to be in place before any date is formatted. The change holds for the whole
    // process; the last argument of setenv replaces an existing TZ, and tzset makes the C library
    // read it again.
    if (auto zone = args.value("--tz")) {
        setenv("TZ", zone->c_str(), 1);
        tzset();
    }
    const Locale locale = args.value("--locale") ? Locale(*args.value("--locale")) : Locale::current();
    // Passing --epoch fixes the moment, so that the output can be repeated; otherwise it changes
    // with the clock.
    const Date now = args.value("--epoch") ? Date::fromUnixTime(parseNumber(*args.value("--epoch"))) : Date::now();
    const std::string fontPath = args.value("--font", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const auto font = text::font_access::fontFromFile(fontPath, args.number("--size", 9));
    if (!font) throw ProbeError("cannot open font " + fontPath);
    console::setOutput(stderr);
    const auto style = settings.formatStyle(locale);
    const std::string text = style ? style->format(now) : std::string();
    // Measured with the same font as currentWidth below, so the two widths can be compared
    // directly.
    const auto [widestText, widestWidth] = settings.widestDate(now, locale, *font);
    Json out;
    // Settings that give no format style are reported as null, not as a failure.
    out["text"] = style ? Json(text) : Json(nullptr);
    out["widest"] = Json{{"text", widestText}, {"width", widestWidth}};
    out["currentWidth"] = stringSize(text, *font).width;
    out["description"] = settings.debugDescription();
    printJson(out);
    return 0;
}

// Accepts hexadecimal digits with or without a U+ prefix: "U+0041", "u+41" and "41" all give 65.
char32_t parseCodePoint(const std::string& text) {
    std::string digits = text;
    if (digits.rfind("U+", 0) == 0 || digits.rfind("u+", 0) == 0) digits = digits.substr(2);
    try {
        size_t used = 0;
        const unsigned long value = std::stoul(digits, &used, 16);
        // stoul stops quietly at the first character it cannot use, so "41zz" is caught by
        // comparing the count. It also wraps "-1" round to a huge value, which the upper bound
        // refuses.
        if (used != digits.size() || value > 0x10FFFF) throw ProbeError("bad code point " + text);
        return static_cast<char32_t>(value);
    } catch (const std::logic_error&) {
        throw ProbeError("bad code point " + text);
    }
}

// Pads to at least four digits and lets longer values grow: 0x41 gives U+0041, 0x1F600 gives
// U+1F600. Even eight digits need only 11 bytes with the terminator, so the buffer is large
// enough.
std::string codePointText(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

// Reads the raw arguments itself because --glyph and --char are modes that stay in force for
// several values, and their order matters. "FONT --glyph A B --char U+0041" asks for the glyphs A
// and B and then for the character. A font without questions prints an empty array.
int emptinessCommand(const std::vector<std::string>& raw) {
    // FONT, then questions: each value after --glyph or --char is asked in that mode.
    std::optional<std::string> fontPath;
    std::vector<std::pair<bool, std::string>> questions;  // (by glyph name, value)
    // Empty until the first --glyph or --char, which is how a question without a mode is told
    // apart and refused.
    std::optional<bool> byGlyph;
    bool optionsEnded = false;
    for (const auto& argument : raw) {
        // After a bare "--" the remaining arguments are taken as plain values, so a name that
        // starts with dashes can still be asked for.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--glyph" || argument == "--char")) {
            byGlyph = argument == "--glyph";
        } else if (!optionsEnded && (argument.rfind("--glyph=", 0) == 0 || argument.rfind("--char=", 0) == 0)) {
            // The joined form asks one question and also sets the mode for the plain values after
            // it. Only the first "=" separates, so the value may contain more of them.
            byGlyph = argument.rfind("--glyph=", 0) == 0;
            questions.emplace_back(*byGlyph, argument.substr(argument.find('=') + 1));
        } else if (!optionsEnded && argument.rfind("--", 0) == 0) {
            throw ProbeError("unknown option " + argument);
        } else if (!fontPath) {
            fontPath = argument;
        } else if (byGlyph) {
            questions.emplace_back(*byGlyph, argument);
        } else {
            throw ProbeError("a question must follow --glyph or --char");
        }
    }
    if (!fontPath) throw ProbeError("usage: emptiness FONT [--glyph NAME...] [--char U+XXXX...]");
    console::setOutput(stderr);
    const auto font = text::font_access::fontFromFile(*fontPath, 12);
    if (!font) throw ProbeError("cannot open font " + *fontPath);
    // Built once and used for all the questions.
    const auto lexicon = FontLexicon::build(*font, Uuid(), *fontPath);
    if (!lexicon) throw ProbeError("cannot read the glyphs of " + *fontPath);
    Json out = Json::array();
    for (const auto& [glyphQuestion, value] : questions) {
        Json answer;
        GlyphEmptiness emptiness;
        std::optional<std::string> glyphName;
        if (glyphQuestion) {
            answer["glyph"] = value;
            emptiness = font_lexicon::emptiness(*lexicon, std::string_view(value));
        } else {
            const char32_t c = parseCodePoint(value);
            answer["character"] = codePointText(c);
            // The lookup by character also returns a glyph name, if there is one; the lookup by
            // name leaves glyphName empty, so that key is missing from its answer.
            std::tie(emptiness, glyphName) = font_lexicon::emptiness(*lexicon, c);
        }
        answer["emptiness"] = std::string(glyph_emptiness::name(emptiness.kind));
        // Whether emptiness was expected has meaning only for a glyph that draws nothing, so the
        // key is left out for the others.
        if (emptiness.kind != GlyphEmptiness::Kind::notEmpty) answer["isExpected"] = emptiness.isExpected;
        if (glyphName) answer["glyphName"] = *glyphName;
        out.push_back(answer);
    }
    // Printed after the last question, so one bad code point ends the command without partial
    // output.
    printJson(out);
    return 0;
}

// Changes the stored folder if asked to, then always prints what the settings code reads back. The
// options form a chain and only the first match acts: --set wins over --set-legacy, then
// --set-data, then --clear.
int exportFolderCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--set", "--set-legacy", "--set-data"}, {"--clear"});
    args.positional(0, 0);
    auto& defaults = UserDefaults::standard();
    if (auto path = args.value("--set")) {
        ExportedFileSettings::setDefaultExportFolder(LinkedFile{url::fromUserPath(*path)});
    } else if (auto legacy = args.value("--set-legacy")) {
        // This branch and the next write directly to the defaults key, bypassing
        // setDefaultExportFolder, so the read below shows how a plain string or raw bytes under
        // that key are interpreted.
        defaults.setString("exportFolder", *legacy);
    } else if (auto data = args.value("--set-data")) {
        defaults.setData("exportFolder", Blob{std::vector<uint8_t>(data->begin(), data->end())});
    } else if (args.flag("--clear")) {
        ExportedFileSettings::setDefaultExportFolder(std::nullopt);
    }
    // Read after the write and through the settings code, so the output shows the stored result
    // and not an echo of the argument.
    const auto folder = ExportedFileSettings::defaultExportFolder();
    printJson({{"folder", folder ? Json(folder->description()) : Json(nullptr)}});
    return 0;
}

const Registrar recordRegistrar{{"record", "record KIND [--engine] JSON",
                                 "decodes a header or label record and writes it again", recordCommand}};
const Registrar labelMergeRegistrar{
    {"label-merge", "label-merge [--proof JSON] [--section JSON] [--layout L] [--in-proof-settings]",
     "the resolved label content and the editor's rows", labelMergeCommand}};
const Registrar openTypeLabelRegistrar{{"opentype-label", "opentype-label --visibility V|none CONFIG",
                                        "the OpenType label text of a feature configuration", openTypeLabelCommand}};
const Registrar dateFormatRegistrar{
    {"date-format", "date-format [--locale L] [--epoch S] [--tz ZONE] [--font FILE] [--size S] PARTS",
     "a header date and the widest date of its format", dateFormatCommand}};
// The usage text is also written out in emptinessCommand's error for a missing font; the two
// strings must be changed together.
const Registrar emptinessRegistrar{{"emptiness", "emptiness FONT [--glyph NAME...] [--char U+XXXX...]",
                                    "whether glyphs draw nothing and whether that is expected", emptinessCommand}};
const Registrar exportFolderRegistrar{
    {"export-folder", "export-folder [--set PATH | --set-legacy TEXT | --set-data TEXT | --clear]",
     "the default export folder", exportFolderCommand}};

}  // namespace

}  // namespace kn::probe
