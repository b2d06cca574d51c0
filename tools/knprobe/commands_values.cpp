// knprobe commands over the small values of proofs and sections: recoding any of them, typed
// feature tag lists and language tags.
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/design/auto_value.hpp"
#include "app/design/design_attribute_type.hpp"
#include "app/design/glyph_sizing.hpp"
#include "app/design/language_tag.hpp"
#include "app/design/line_limit_options.hpp"
#include "app/design/missing_glyph_options.hpp"
#include "app/design/multiple_values.hpp"
#include "app/design/open_type_feature_configuration.hpp"
#include "app/design/row_spacing_preset.hpp"
#include "app/design/style_arrangement.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/version_number.hpp"
#include "app/values/coding_user_info.hpp"
#include "app/values/linked_file.hpp"
#include "app/values/page_selection.hpp"
#include "app/values/proof_version.hpp"
#include "app/values/removed_glyphs.hpp"
#include "app/values/single_image_content.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

namespace {

// Decodes the JSON as one type and gives what the system writes of it and its text form.
using Recoder = std::function<std::pair<Json, Json>(const Json& input, const JSONEncoder& encoder)>;

// Wraps one type's decode and encode in a function whose signature no longer names the type, which
// lets a single map hold them all. The value is decoded afresh on each call, and the encoder comes
// from the caller, so its userInfo settings apply. Without a describe function the text form is
// JSON null.
template <class T>
Recoder recoder(std::function<Json(const T&)> describe = nullptr) {
    return [describe](const Json& input, const JSONEncoder& encoder) {
        const T value = sharedJSONDecoder().decodeJson<T>(input);
        return std::pair{encoder.encodeToJson(value), describe ? describe(value) : Json(nullptr)};
    };
}

// The table is built at the first call and constant afterwards. To make a type known to recode,
// add an entry here; its key is what the user types, and need not equal the C++ name, as
// "MultipleValues.Int" shows. The type must be spelled out in recoder<T>, since it cannot be
// deduced from a generic lambda.
const std::map<std::string, Recoder>& recoders() {
    static const std::map<std::string, Recoder> table{
        {"VersionNumber", recoder<VersionNumber>([](const auto& v) { return Json(v.description()); })},
        {"ProofInfo", recoder<ProofInfo>([](const auto& v) { return Json(v.debugDescription()); })},
        {"LinkedFile", recoder<LinkedFile>([](const auto& v) { return Json(v.description()); })},
        {"OpenTypeFeatureConfiguration", recoder<OpenTypeFeatureConfiguration>()},
        {"GlyphSizing", recoder<GlyphSizing>()},
        {"MissingGlyphOptions", recoder<MissingGlyphOptions>()},
        {"DesignAttributeType",
         recoder<DesignAttributeType>([](const auto& v) { return Json(design_attribute_type::displayName(v)); })},
        {"MultipleValues.Int", recoder<MultipleValues<int64_t>>()},
        {"MultipleValues.Double", recoder<MultipleValues<double>>()},
        {"AutoValue.Double", recoder<AutoValue<double>>()},
        {"LineLimitOptions", recoder<LineLimitOptions>()},
        {"StyleArrangement", recoder<StyleArrangement>()},
        {"RowSpacingPreset", recoder<RowSpacingPreset>()},
        {"LanguageTag", recoder<LanguageTag>([](const auto& v) { return Json(v.otName); })},
        {"PageSelection", recoder<PageSelection>()},
        {"SingleImageContent", recoder<SingleImageContent>()},
        {"RemovedGlyphs", recoder<RemovedGlyphs>([](const auto& v) { return Json(v.debugDescription()); })},
    };
    return table;
}

int recodeCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {}, {"--engine", "--prefer-array"});
    const auto& positional = args.positional(2, 2);
    // The lookup is exact, including case, and comes before the JSON is parsed, so an unknown type
    // is reported even when the JSON is malformed too.
    auto it = recoders().find(positional[0]);
    if (it == recoders().end()) throw ProbeError("unknown type " + positional[0]);
    // Set before any decoding, so that console messages from the value types go to standard error
    // and do not mix with the JSON result.
    console::setOutput(stderr);
    JSONEncoder encoder;
    // A key is present only if its flag was given; it is never stored as false. The two flags are
    // independent and can be combined.
    if (args.flag("--engine")) encoder.userInfo[coding_user_info::encodeForProofGenKey] = true;
    if (args.flag("--prefer-array")) encoder.userInfo[coding_user_info::preferEncodingAsArrayKey] = true;
    try {
        // Parsing, decoding and encoding all happen before the print, so an Error from any of them
        // leaves no partial result. The catch passes on only its message, as a ProbeError.
        auto [written, description] = it->second(parseJSON(positional[1]), encoder);
        printJson(Json{{"written", written}, {"description", description}});
    } catch (const Error& error) {
        throw ProbeError(error.what());
    }
    return 0;
}

// Prints the raw tags in the order in which the tag parser returns them. Text with spaces must be
// quoted in a shell, because exactly one argument is accepted.
int featureTagsCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {});
    Json tags = Json::array();
    for (auto tag : open_type_feature_tag::tags(args.positional(1, 1)[0])) {
        tags.push_back(std::string(open_type_feature_tag::rawValue(tag)));
    }
    printJson(tags);
    return 0;
}

// Reduces language tags to their OpenType tags, keeping order and duplicates.
Json otTags(const std::vector<LanguageTag>& tags) {
    Json result = Json::array();
    for (const auto& tag : tags) result.push_back(tag.otTag);
    return result;
}

int languageTagsCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--add"});
    args.positional(0, 0);
    // Uses values(), which returns each occurrence in command line order; value() would give only
    // the last --add. Tags are looked up and added one by one, so for a known tag followed by an
    // unknown one the first has already been added when the error is thrown.
    for (const auto& text : args.values("--add")) {
        auto tag = LanguageTag::tag(text);
        // The error object is made only to borrow its wording; what is thrown is a ProbeError.
        if (!tag) throw ProbeError(LanguageTagError(text).what());
        tag->addToRecentTags();
    }
    // Both lists are read after the additions, so the output reflects them. Without --add the
    // command just prints the lists as they stand.
    printJson(Json{{"recent", otTags(LanguageTag::recentTags())}, {"all", otTags(LanguageTag::allTags())}});
    return 0;
}

const Registrar recodeRegistrar{{"recode", "recode TYPE [--engine] [--prefer-array] JSON",
                                 "Decodes JSON as a proof or section value and prints what is written and its text",
                                 recodeCommand}};
const Registrar featureTagsRegistrar{{"feature-tags", "feature-tags TEXT",
                                      "The OpenType feature tags of a typed tag list", featureTagsCommand}};
const Registrar languageTagsRegistrar{{"language-tags", "language-tags [--add OTTAG]...",
                                       "Adds tags to the recent language tags; prints the recent and all tags",
                                       languageTagsCommand}};

}  // namespace

}  // namespace kn::probe
