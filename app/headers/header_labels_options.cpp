/*
 * Converts header and label records to and from their coded form and supplies their emptiness
 * test, hash and debug text. HeaderLabelsOptions has two written shapes, a bare Boolean and an
 * object, and its decode accepts both. LabelContent and HeaderAndLabelContents are written as
 * objects only, the second holding the first as an optional part.
 */
#include "app/headers/header_labels_options.hpp"

#include "app/coding/coding.hpp"
#include "app/values/coding_user_info.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

const HeaderLabelsOptions& HeaderLabelsOptions::defaultValue() {
    // Built on the first call and shared from then on, so the returned reference stays valid
    // between calls.
    static const HeaderLabelsOptions value;
    return value;
}

void HeaderLabelsOptions::encode(Encoder& encoder) const {
    const bool forEngine = coding_user_info::encodeForProofGen(encoder.userInfo());
    // The short form loses nothing, because decode turns a Boolean into both flags with empty
    // label content. Both flags false and no content give just false; header true with
    // overviewLabels false gives an object with the two flags. For the engine the object is
    // written even when the flags agree.
    if (!forEngine && header == overviewLabels && labelContent.empty()) {
        encoder.encodeValue(header);
        return;
    }
    encoder.encode("header", header);
    encoder.encode("overviewLabels", overviewLabels);
    // Content held while overviewLabels is off is not written, so it is gone after a write and
    // read.
    if (overviewLabels && !labelContent.empty()) encoder.encode("labelContent", labelContent);
}

HeaderLabelsOptions HeaderLabelsOptions::decode(const Decoder& decoder) {
    if (decoder.json().is_boolean()) {
        const bool both = decoder.decode<bool>();
        return {both, both, {}};
    }
    if (!decoder.json().is_object()) throw decoder.typeMismatchError("Dictionary<String, Any>");
    HeaderLabelsOptions value;
    // A missing flag counts as on, whatever the other one says: an object with only "header" set
    // to false still has overviewLabels on. A key of the wrong type is not forgiven here and makes
    // the decoding fail.
    value.header = decoder.decodeIfPresent<bool>("header").value_or(true);
    value.overviewLabels = decoder.decodeIfPresent<bool>("overviewLabels").value_or(true);
    value.labelContent = decoder.decodeIfPresent<LabelContentSettings>("labelContent").value_or(LabelContentSettings{});
    return value;
}

size_t HeaderLabelsOptions::hash() const {
    size_t seed = 0;
    hashing::combine(seed, header);
    hashing::combine(seed, overviewLabels);
    // Entries combined independently of their order.
    size_t entries = 0;
    for (const auto& [kind, configuration] : labelContent.designAttributes) {
        size_t entry = 0;
        hashing::combine(entry, static_cast<int>(kind));
        // An entry without a visibility goes in as -1 instead of being skipped, so its kind still
        // counts in the hash.
        hashing::combine(entry, configuration.visibility ? static_cast<int>(*configuration.visibility) : -1);
        entries ^= entry;
    }
    hashing::combineRaw(seed, entries);
    return seed;
}

bool LabelContent::isEmpty() const {
    if (!overviewLeading.empty() || !overviewTrailing.empty() || !universalInlinePrefixes.empty() ||
        !universalInlineSuffixes.empty() || !inlineFontSizes.empty()) {
        return false;
    }
    // Tracking values are optional, so a list holding nothing but none still counts as empty. The
    // other lists count as filled once they have an entry, even an empty string.
    for (const auto& value : inlineTrackingValues) {
        if (value) return false;
    }
    return true;
}

void LabelContent::encode(Encoder& encoder) const {
    encoder.encode("overviewLeading", overviewLeading);
    encoder.encode("overviewTrailing", overviewTrailing);
    encoder.encode("universalInlinePrefixes", universalInlinePrefixes);
    encoder.encode("universalInlineSuffixes", universalInlineSuffixes);
    encoder.encode("inlineFontSizes", inlineFontSizes);
    encoder.encode("inlineTrackingValues", inlineTrackingValues);
}

LabelContent LabelContent::decode(const Decoder& decoder) {
    LabelContent value;
    value.overviewLeading = decoder.decode<std::vector<std::string>>("overviewLeading");
    value.overviewTrailing = decoder.decode<std::vector<std::string>>("overviewTrailing");
    value.universalInlinePrefixes = decoder.decode<std::vector<std::string>>("universalInlinePrefixes");
    value.universalInlineSuffixes = decoder.decode<std::vector<std::string>>("universalInlineSuffixes");
    value.inlineFontSizes = decoder.decode<std::vector<std::string>>("inlineFontSizes");
    value.inlineTrackingValues = decoder.decode<std::vector<std::optional<std::string>>>("inlineTrackingValues");
    return value;
}

std::string LabelContent::debugDescription() const {
    auto block = [](const char* name, const std::vector<std::string>& entries) {
        std::string text = std::string(name) + ": \n";
        for (size_t i = 0; i < entries.size(); ++i) text += (i ? "\n" : "") + entries[i];
        return text;
    };
    std::vector<std::string> tracking;
    for (const auto& value : inlineTrackingValues) tracking.push_back(value.value_or("nil"));
    return block("overviewLeading", overviewLeading) + "\n" + block("overviewTrailing", overviewTrailing) + "\n" +
           block("universalInlinePrefixes", universalInlinePrefixes) + "\n" +
           block("universalInlineSuffixes", universalInlineSuffixes) + "\n" +
           block("inlineFontSizes", inlineFontSizes) + "\n" + block("inlineTrackingValues", tracking);
}

void AllHeadersAndLabels::HeaderAndLabelContents::encode(Encoder& encoder) const {
    encoder.encode("fontInfoHeaders", fontInfoHeaders);
    encoder.encode("fontInfoLabels", fontInfoLabels);
    encoder.encode("sectionInfoHeader", sectionInfoHeader);
    // Without other labels the key is left out, while the three before it are written even when
    // empty.
    encoder.encodeIfPresent("otherLabels", otherLabels);
}

}  // namespace kn
