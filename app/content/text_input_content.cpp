/*
 * Converts typed text to and from its stored form and works out which characters or glyph names a
 * text uses. Encoding picks the short form when nothing but the text needs saying, and decoding
 * takes either form. The distilling functions accept an optional locale, such as caseMappingLocale
 * returns, and it matters only when characters change case.
 */
#include "app/content/text_input_content.hpp"

#include <unicode/locid.h>

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "app/typography/glyph_name_rules.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn::content {

void TextInputContent::encode(Encoder& encoder) const {
    // Unset and true share the bare string, so a stored true comes back as unset.
    if (interpretation == StringInterpretation::text && keepLineBreaks.value_or(true)) {
        encoder.encodeValue(text);
        return;
    }
    encoder.encode("text", text);
    encoder.encode("interpretation", interpretation);
    // An optional equals false only when it is set and false, so neither unset nor true writes the
    // member.
    if (keepLineBreaks == false) encoder.encode("keepLineBreaks", false);
}

TextInputContent TextInputContent::decode(const Decoder& decoder) {
    // Starts with a fresh identifier, which equality includes, so a decoded value does not equal
    // the one that was encoded.
    TextInputContent content;
    if (decoder.json().is_string()) {
        content.text = decoder.decode<std::string>();
        return content;
    }
    // Numbers, arrays and null end here; a bare string has already returned with the default
    // settings.
    if (!decoder.json().is_object()) throw decoder.typeMismatchError("TextInputContent");
    content.text = decoder.decodeIfPresent<std::string>("text").value_or("");
    // Read as a plain string first, so an unknown word can be quoted in the error.
    if (auto stored = decoder.decodeIfPresent<std::string>("interpretation")) {
        auto interpretation = string_interpretation::fromRawValue(*stored);
        if (!interpretation) {
            throw decoder.dataCorruptedError("interpretation",
                                             "Cannot initialize StringInterpretation from invalid String value " + *stored);
        }
        content.interpretation = *interpretation;
    }
    content.keepLineBreaks = decodeKeepLineBreaks(decoder);
    return content;
}

DistilledContent TextInputContent::distilledContent(CaseTransformationType caseTransformation,
                                                    const std::optional<Locale>& locale) const {
    return distilledText(text, interpretation, caseTransformation, locale);
}

DistilledContent distilledText(const std::string& text, StringInterpretation interpretation,
                               CaseTransformationType caseTransformation, const std::optional<Locale>& locale) {
    DistilledContent distilled;
    // Glyph names are taken as written: neither case nor locale touches them, and the character
    // set stays empty.
    if (interpretation == StringInterpretation::glyphSet) {
        for (auto& name : glyphNames(text)) distilled.glyphNames.insert(std::move(name));
        return distilled;
    }
    const Locale rules = locale.value_or(Locale(""));
    std::string transformed;
    switch (caseTransformation) {
        case CaseTransformationType::unchanged: transformed = text; break;
        case CaseTransformationType::lowercase: transformed = unicode::lowercased(text, rules); break;
        case CaseTransformationType::uppercase: transformed = unicode::uppercased(text, rules); break;
        case CaseTransformationType::capitalized: transformed = unicode::capitalized(text, rules); break;
    }
    // Collected after the case change, since those are the characters shown: "aA" in uppercase
    // contributes A and no a.
    for (char32_t c : unicode::codePoints(transformed)) distilled.characters.insert(c);
    return distilled;
}

std::optional<Locale> caseMappingLocale(const std::optional<LanguageTag>& language) {
    if (!language) return std::nullopt;
    // ICU's name joins the parts with underscores, so "zh-Hans" becomes "zh_Hans".
    return Locale(icu::Locale::createCanonical(language->appleLocaleID.c_str()).getName());
}

std::optional<bool> decodeKeepLineBreaks(const Decoder& decoder) {
    const Json& object = decoder.json();
    auto it = object.find("keepLineBreaks");
    // The type is checked before the value is taken, so 0 or "false" reads as unset, not as false.
    if (it == object.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

}  // namespace kn::content
