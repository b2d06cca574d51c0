#pragma once
// Text typed by the user: the recipe of a section that shows its own text.
#include <optional>
#include <string>

#include "app/design/content_kinds.hpp"
#include "app/design/language_tag.hpp"
#include "app/typography/case_transformation_options.hpp"
#include "app/typography/distilled_content.hpp"
#include "platform/native/core/locale.hpp"
#include "platform/native/core/uuid.hpp"

namespace kn {
class Encoder;
class Decoder;
}  // namespace kn

namespace kn::content {

struct TextInputContent {
    // Never stored: every value made or read has its own.
    Uuid id = Uuid::random();
    std::string text;
    StringInterpretation interpretation = StringInterpretation::text;
    // Whether line breaks start new lines; unset counts as true.
    std::optional<bool> keepLineBreaks;

    // A bare string for characters with line breaks kept; otherwise {"text", "interpretation",
    // "keepLineBreaks": false only when false}.
    void encode(Encoder& encoder) const;
    // A string, or an object whose "text" (default empty) must be a string and whose
    // "interpretation" (default text) must be a stored interpretation; a "keepLineBreaks" that is
    // no Boolean is unset.
    static TextInputContent decode(const Decoder& decoder);

    // The characters (after the case transformation in the locale's rules, locale-independent
    // without one) or the glyph names the text uses.
    DistilledContent distilledContent(CaseTransformationType caseTransformation,
                                      const std::optional<Locale>& locale) const;

    friend bool operator==(const TextInputContent&, const TextInputContent&) = default;
};

// The distilled content of a text read in the given way (shared by typed and document texts).
DistilledContent distilledText(const std::string& text, StringInterpretation interpretation,
                               CaseTransformationType caseTransformation, const std::optional<Locale>& locale);

// The locale by whose rules a section's text changes case: its language's locale identifier in
// ICU's form ("De" gives "de"); none without a language (locale-independent rules).
std::optional<Locale> caseMappingLocale(const std::optional<LanguageTag>& language);

// The "keepLineBreaks" member of a recipe's object: unset when missing or no Boolean.
std::optional<bool> decodeKeepLineBreaks(const Decoder& decoder);

}  // namespace kn::content
