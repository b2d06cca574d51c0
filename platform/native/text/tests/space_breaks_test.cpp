// Paragraphs of letters, spaces and a few punctuation marks find their line break opportunities
// without ICU's line break iterator: the positions must be the iterator's, in every locale that
// tailors line breaking, and any other character must leave the paragraph to the iterator.
#include <gtest/gtest.h>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/native/text/paragraph_line_breaker.hpp"

namespace kn::text::detail {
namespace {

std::unique_ptr<icu::BreakIterator> lineIterator(const char* locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(icu::BreakIterator::createLineInstance(icu::Locale(locale), status));
    EXPECT_TRUE(U_SUCCESS(status));
    return iterator;
}

std::vector<size_t> icuBreaks(std::u16string_view text, icu::BreakIterator& iterator) {
    const icu::UnicodeString string(false, text.data(), static_cast<int32_t>(text.size()));
    iterator.setText(string);
    std::vector<size_t> breaks;
    for (int32_t b = iterator.next(); b != icu::BreakIterator::DONE; b = iterator.next()) {
        breaks.push_back(static_cast<size_t>(b));
    }
    return breaks;
}

std::vector<size_t> spaceBreaks(std::u16string_view text) {
    std::vector<size_t> breaks;
    for (size_t at = 0; at < text.size();) breaks.push_back(at = nextSpaceBreak(text, at));
    return breaks;
}

std::string breakHex(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) out += std::to_string(static_cast<int>(c)) + " ";
    return out;
}

// Letters of two scripts, the space, the infix separators and the closing parentheses.
const std::u16string kBreakAlphabet = u"aZ\u0628\u00E9 ,.:;)]";

TEST(SpaceBreaks, everyShortTextBreaksAsTheIterator) {
    for (const char* locale : {"", "en_US", "ar", "fr", "ja", "fi", "de@lb=strict"}) {
        const auto iterator = lineIterator(locale);
        std::vector<size_t> digits;
        // Every text of one to five characters of the alphabet (four in the tailoring locales),
        // bare and with each terminator.
        for (size_t length = 1; length <= (*locale ? 4u : 5u); ++length) {
            digits.assign(length, 0);
            while (true) {
                std::u16string text;
                for (const size_t d : digits) text.push_back(kBreakAlphabet[d]);
                for (const std::u16string terminator : {u"", u"\n", u"\r\n", u"\u2029"}) {
                    const std::u16string paragraph = text + terminator;
                    ASSERT_TRUE(breaksAtSpacesOnly(paragraph)) << breakHex(paragraph);
                    ASSERT_EQ(spaceBreaks(paragraph), icuBreaks(paragraph, *iterator)) << breakHex(paragraph) << locale;
                }
                size_t k = length;
                while (k > 0 && ++digits[k - 1] == kBreakAlphabet.size()) digits[--k] = 0;
                if (k == 0) break;
            }
        }
    }
}

TEST(SpaceBreaks, longTextsBreakAsTheIterator) {
    const auto iterator = lineIterator("");
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> pick(0, kBreakAlphabet.size() + 5);
    for (int round = 0; round < 50; ++round) {
        std::u16string text;
        // Mostly letters, as prose has them.
        for (int i = 0; i < 400; ++i) {
            const size_t p = pick(random);
            text.push_back(p < kBreakAlphabet.size() ? kBreakAlphabet[p] : u'a');
        }
        text.push_back(u'\n');
        ASSERT_EQ(spaceBreaks(text), icuBreaks(text, *iterator)) << breakHex(text);
    }
}

TEST(SpaceBreaks, otherCharactersNeedTheIterator) {
    // Digits, hyphens, quotes, opening brackets, tabs, marks, CJK, Hebrew, a control inside or at
    // the end that is no terminator, a surrogate pair: their rules reach further than spaces.
    for (const std::u16string text : {u"a 1", u"a-b", u"a \"b\"", u"(a", u"a\tb", u"e\u0301", u"\u4E00\u4E01",
                                      u"\u05D0 b", u"a\nb", u"a \u0001", u"a \U0001F600", u"a!b", u"a}b", u"a\u00A0b"}) {
        EXPECT_FALSE(breaksAtSpacesOnly(text)) << breakHex(text);
    }
    EXPECT_TRUE(breaksAtSpacesOnly(u""));
    EXPECT_TRUE(breaksAtSpacesOnly(u"Sphinx of black quartz, judge my vow.\n"));
}

}  // namespace
}  // namespace kn::text::detail
