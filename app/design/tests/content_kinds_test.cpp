#include <gtest/gtest.h>

#include "app/coding/coding.hpp"
#include "app/design/content_kinds.hpp"

namespace kn {
namespace {

TEST(StringInterpretation, WritesGlyphNamesAndReadsBothNames) {
    EXPECT_EQ(sharedJSONEncoder().encode(StringInterpretation::glyphSet), R"("glyphNames")");
    EXPECT_EQ(sharedJSONEncoder().encode(StringInterpretation::text), R"("text")");
    for (const char* text : {R"("glyphNames")", R"("glyphSet")"}) {
        EXPECT_EQ(sharedJSONDecoder().decode<StringInterpretation>(text), StringInterpretation::glyphSet);
    }
    for (const char* text : {R"("Text")", R"("glyphnames")", R"("")", "1"}) {
        EXPECT_THROW(sharedJSONDecoder().decode<StringInterpretation>(text), DecodingError) << text;
    }
}

TEST(ContentKind, RawValuesAndNames) {
    EXPECT_EQ(allCases<ContentKind>(), (std::vector<ContentKind>{ContentKind::textInput, ContentKind::document,
                                                                 ContentKind::allGlyphs}));
    EXPECT_EQ(content_kind::displayName(ContentKind::allGlyphs), "All Glyphs");
    EXPECT_EQ(fromRawValue<ContentKind>("document"), ContentKind::document);
    EXPECT_FALSE(fromRawValue<ContentKind>("Document"));
}

}  // namespace
}  // namespace kn
