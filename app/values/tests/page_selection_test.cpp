/*
 * Checks how page selections are read from JSON and written back, and when an image section stores
 * its pages. The page selection tests need only JSON text. The test of written pages also needs
 * real files in a temporary folder, because the content type of an existing file decides the
 * outcome, and the extension does so for a missing one.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "app/values/single_image_content.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/files/content_type.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using Pages = PageSelection;

PageSelection decodePages(const std::string& json) { return sharedJSONDecoder().decode<PageSelection>(json); }

TEST(PageSelection, ReadsNumbersAndTypedTexts) {
    struct Case {
        const char* json;
        PageSelection pages;
    };
    // JSON numbers below 1 are raised to page 1, so -4 gives page 1, while the text "-7" is a
    // range with an open start. Reversed ends are swapped, and a second hyphen is dropped, so
    // "2-5-9" ends at 59. In the case with leading spaces, 18 spaces and "12" fill the twenty
    // characters, so "-15" is not read.
    const Case cases[] = {
        {"0", Pages::singlePage(1)},
        {"-4", Pages::singlePage(1)},
        {"12", Pages::singlePage(12)},
        {R"("12")", Pages::singlePage(12)},
        {R"("all")", Pages::allPages()},
        {R"("")", Pages::allPages()},
        {R"("ALL")", Pages::allPages()},
        {R"(" 2 - 20 ")", Pages::pageRange(2, 20)},
        {R"("20-2")", Pages::pageRange(2, 20)},
        {R"("0-5")", Pages::pageRange(1, 5)},
        {R"("-7")", Pages::pageRange(std::nullopt, 7)},
        {R"("1-7")", Pages::pageRange(std::nullopt, 7)},
        {R"("3-")", Pages::pageRange(3, std::nullopt)},
        {R"("-")", Pages::pageRange(std::nullopt, std::nullopt)},
        {R"("2-5-9")", Pages::pageRange(2, 59)},
        {R"("                  12-15")", Pages::singlePage(12)},  // only the first 20 characters count
        {R"("-99999999999999999999")", Pages::pageRange(std::nullopt, std::nullopt)},  // the end does not fit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodePages(c.json), c.pages) << c.json;
    }
}

TEST(PageSelection, FailsWithTheAdviceText) {
    const std::string advice = "\n\t Valid values are: an integer, \"all\", or a range formatted like \"2-20\".";
    struct Case {
        const char* json;
        std::string message;
    };
    // The message for "All" quotes "ll": the capital is already gone from the text, which fits
    // "ALL" reading as the empty text does. Twenty nines are refused as a single page, although an
    // end that large in a range is read as open. The last number is 2^64 - 1, beyond a signed
    // 64-bit integer.
    const Case cases[] = {
        {R"("All")", "Invalid page selection string: ll" + advice},
        {R"("99999999999999999999")", "Invalid page selection string: 99999999999999999999" + advice},
        {"true", "Invalid page selection value. " + advice},
        {"2.5", "Invalid page selection value. " + advice},
        {"[1]", "Invalid page selection value. " + advice},
        {"18446744073709551615", "Invalid page selection value. " + advice},
    };
    for (const auto& c : cases) {
        try {
            decodePages(c.json);
            // Reached only when nothing was thrown; without it, a text that is wrongly accepted
            // would pass unnoticed.
            ADD_FAILURE() << c.json;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted) << c.json;
            EXPECT_EQ(error.debugDescription(), c.message) << c.json;
        }
    }
}

TEST(PageSelection, WritesCompactFormsAndHashesByValue) {
    EXPECT_EQ(sharedJSONEncoder().encode(Pages::singlePage(4)), "4");
    EXPECT_EQ(sharedJSONEncoder().encode(Pages::pageRange(3, 7)), R"("3-7")");
    EXPECT_EQ(sharedJSONEncoder().encode(Pages::pageRange(3, std::nullopt)), R"("3-")");
    EXPECT_EQ(sharedJSONEncoder().encode(Pages::pageRange(std::nullopt, std::nullopt)), R"("-")");
    EXPECT_EQ(sharedJSONEncoder().encode(Pages::allPages()), R"("all")");
    // A range from page 1 reads back with an open start.
    EXPECT_EQ(decodePages(sharedJSONEncoder().encode(Pages::pageRange(1, 5))), Pages::pageRange(std::nullopt, 5));
    // Equality compares the form, not the pages covered: page 1 and the range 1 to 1 show the same
    // page but are written differently, as 1 and "1-1".
    EXPECT_NE(Pages::singlePage(1), Pages::pageRange(1, 1));
    EXPECT_NE(Pages::pageRange(std::nullopt, 1), Pages::pageRange(1, std::nullopt));
    // Four of the five values are built around page 2 or cover it, yet must stay apart by kind and
    // by which end is open. The repeated single page 2 is dropped, which leaves four.
    std::unordered_set<PageSelection> set{Pages::singlePage(2), Pages::pageRange(2, std::nullopt),
                                          Pages::pageRange(std::nullopt, 2), Pages::allPages(), Pages::singlePage(2)};
    EXPECT_EQ(set.size(), 4u);
    EXPECT_EQ(allCases<PageSelection::PageSelectionType>().size(), 3u);
}

TEST(SingleImageContent, WritesPagesOnlyForPDFFiles) {
    test::TemporaryFolder folder;
    test::writeFile(folder / "doc.pdf", "%PDF-1.4\n%%EOF\n");
    test::writeFile(folder / "pic.png", std::string("\x89PNG\r\n\x1a\n", 8));
    // Checked first because an unreadable type would make storesPages fall back to the extension;
    // the next expectation would then pass without testing the content type.
    ASSERT_EQ(url::contentType(folder / "doc.pdf"), ContentType::pdf());
    auto encoded = [](const SingleImageContent& content) { return json_text::parseOrdered(sharedJSONEncoder().encode(content)); };

    SingleImageContent pdf{LinkedFile{folder / "doc.pdf"}, Pages::singlePage(2)};
    EXPECT_EQ(encoded(pdf)["pages"], 2);
    // The selection differs from the default, so the absent key must come from the file's type and
    // not from the pages being all pages.
    SingleImageContent png{LinkedFile{folder / "pic.png"}, Pages::singlePage(2)};
    EXPECT_FALSE(encoded(png).contains("pages"));
    EXPECT_EQ(sharedJSONEncoder().encode(SingleImageContent::empty()), R"({"file":null})");
    // A PDF that is missing when the proof is saved keeps its pages (decided by the extension).
    SingleImageContent missing{LinkedFile{folder / "gone.PDF"}, Pages::pageRange(2, 4)};
    EXPECT_EQ(encoded(missing)["pages"], "2-4");
    SingleImageContent missingImage{LinkedFile{folder / "gone.png"}, Pages::pageRange(2, 4)};
    EXPECT_FALSE(encoded(missingImage).contains("pages"));
    // The round trip holds because the pages were written. For the missing PNG above they are not,
    // so its range 2 to 4 would come back as all pages.
    EXPECT_EQ(sharedJSONDecoder().decode<SingleImageContent>(sharedJSONEncoder().encode(missing)), missing);
}

TEST(SingleImageContent, ReadsMissingKeysAsNoFileAndAllPages) {
    EXPECT_EQ(sharedJSONDecoder().decode<SingleImageContent>("{}"), SingleImageContent::empty());
    // A null counts as an absent key and leaves the default of all pages. A present value of the
    // wrong kind is not treated that way: the two lines below expect an error.
    const auto content = sharedJSONDecoder().decode<SingleImageContent>(R"({"file": "/x/a.pdf", "pages": null})");
    EXPECT_EQ(content.pages, Pages::allPages());
    EXPECT_THROW(sharedJSONDecoder().decode<SingleImageContent>(R"({"file": 3})"), DecodingError);
    EXPECT_THROW(sharedJSONDecoder().decode<SingleImageContent>(R"({"pages": "All"})"), DecodingError);
    const SingleImageContent a{LinkedFile{"/x/a.pdf"}, Pages::singlePage(1)};
    EXPECT_EQ(a, (SingleImageContent{LinkedFile{"/x/a.pdf"}, Pages::singlePage(1)}));
    EXPECT_NE(a, (SingleImageContent{LinkedFile{"/x/a.pdf"}, Pages::pageRange(1, 1)}));
}

}  // namespace
}  // namespace kn
