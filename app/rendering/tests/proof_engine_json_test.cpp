// The proof and its supplemental data as the proof engine reads them, and the failures of making
// them before the engine is called.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "app/coding/coding.hpp"
#include "app/proof/proof.hpp"
#include "app/rendering/proof_engine_json.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn {
namespace {

using Layout = ProofHeader::Layout;
using namespace proof_engine_json;
const UnitSettings pointUnits{GraphicLengthUnit::points, GraphicLengthUnit::points};

// Three sections with the middle one inactive, all lengths in points. The label size of 9 is what
// the header heights expected further down are computed from.
Proof threeSectionProof() {
    std::vector<ProofSection> sections;
    for (const char* name : {"One", "Two", "Three"}) {
        ProofSection section(LayoutType::simple, pointUnits);
        section.name = name;
        // The options are set explicitly, though they are the defaults, so that the design holds a
        // value whose written form can be checked.
        section.design.set(DesignAttributeValue::headerLabels(HeaderLabelsOptions{}));
        sections.push_back(std::move(section));
    }
    sections[1].active = false;
    Proof proof{ProofSectionList(std::move(sections))};
    proof.settings.units = pointUnits;
    proof.settings.labels.fontSize = Measurement::points(9);
    proof.settings.exportedFiles.exportFolder = LinkedFile{url::Url("/tmp/proofs/out")};
    auto font = ProofFont::file(url::Url("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    font.allGlyphsUsed = true;
    proof.fonts.setStyles({font});
    return proof;
}

class ProofEngineJSONTest : public testing::Test {
protected:
    // The fixture is built anew for each test, so this object lives for exactly one of them.
    ScopedStandardUserDefaults defaults;
};

TEST_F(ProofEngineJSONTest, theProofInItsEngineForm) {
    const Proof proof = threeSectionProof();
    const auto text = encodedProof(proof);
    ASSERT_TRUE(text);
    // With escaped slashes the path would have a backslash before each slash and the search would
    // miss it.
    EXPECT_NE(text->find("/tmp/proofs/out"), std::string::npos) << "slashes are not escaped";
    EXPECT_EQ(text->find('\n'), std::string::npos) << "not indented";
    const Json json = parseJSON(*text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    // The order is part of the check. It is not alphabetical, so an encoder that sorts its keys
    // would fail here.
    EXPECT_EQ(keys, (std::vector<std::string>{"info", "sections", "settings", "fonts"}));
    // The fallback is false, so a missing key fails just as a wrong value does.
    EXPECT_EQ(json.at("fonts").at("styles").at(0).value("allGlyphsUsed", false), true);
    const auto headerLabels = json.at("sections").at(0).at("design").value("headerLabels", Json());
    EXPECT_TRUE(headerLabels.is_object()) << "the full object, never the short Boolean: " << headerLabels.dump();
}

TEST_F(ProofEngineJSONTest, theSupplementalData) {
    Proof proof = threeSectionProof();
    proof.settings.header.showDateTime = false;
    AllHeadersAndLabels::HeaderAndLabelContents contents{{"DejaVu Sans Book"}, {}, "One", std::nullopt};
    // The height is 6 plus one label size on a single line, 9 + 6 = 15, and 6 plus two label sizes
    // on several, 2 * 9 + 6 = 24.
    for (const auto& [layout, height] : {std::pair{Layout::singleLine, 15.0}, std::pair{Layout::multiLine, 24.0}}) {
        const auto text = encodedSupplementalData(supplementalData(proof, layout, {contents, std::nullopt}, 3));
        ASSERT_TRUE(text);
        const Json json = parseJSON(*text);
        std::vector<std::string> keys;
        for (const auto& [key, value] : json.items()) keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string>{"headerDateTime", "uniqueCharacters", "headersAndLabels", "headerLayout",
                                                  "headerHeight", "removeEmptyGlyphs", "currentFontIndex"}));
        // With the date switched off the key is still written, with an empty text.
        EXPECT_EQ(json["headerDateTime"], "");
        EXPECT_EQ(json["headerHeight"], height);
        EXPECT_EQ(json["headerLayout"], layout == Layout::singleLine ? "singleLine" : "multiLine");
        EXPECT_EQ(json["headersAndLabels"].size(), 2u) << "as many as the caller passed";
        EXPECT_EQ(json["headersAndLabels"][0]["sectionInfoHeader"], "One");
        EXPECT_TRUE(json["headersAndLabels"][1].is_null());
        // The flags come from the proof's three sections, while the contents above come from the
        // caller, who passed two. The two lists need not have the same length.
        EXPECT_EQ(json["removeEmptyGlyphs"].size(), 3u) << "inactive sections included";
        EXPECT_EQ(json["currentFontIndex"], 3);
    }
    proof.settings.labels.fontSize = Measurement(0.5, GraphicLengthUnit::millimeters);
    // The label size is converted to points first: 0.5 mm is about 1.417 points, so the height is
    // about 7.417. The conversion is not exact in floating point, hence the tolerance.
    EXPECT_NEAR(supplementalData(proof, Layout::singleLine, {}, 0).headerHeight, 6 + 0.5 / 25.4 * 72, 1e-9);
}

TEST_F(ProofEngineJSONTest, encodingFailuresComeBackAsResultsAndTheEngineResultPassesThrough) {
    Proof proof = threeSectionProof();
    // A generator without a folder fails only once it is called, so its error shows that both
    // texts were encoded and that the engine's outcome is handed on unchanged.
    ProofGenerator noEngine(std::nullopt);
    auto outcome = generatePDFsWithEngine(proof, Layout::singleLine, {}, 0, noEngine);
    ASSERT_TRUE(std::holds_alternative<ProofGenerator::ResultError>(outcome));
    EXPECT_EQ(std::get<ProofGenerator::ResultError>(outcome).code(), ProofGenerator::ResultError::Code::missingProofEngine);

    // JSON has no form for NaN, so encoding fails. The header height is derived from this size and
    // is NaN as well, yet the error names the proof: its failure is the one reported.
    proof.settings.labels.fontSize = Measurement::points(std::numeric_limits<double>::quiet_NaN());
    const auto texts = engineTexts(proof, Layout::singleLine, {}, 0);
    ASSERT_TRUE(std::holds_alternative<ProofGenerator::ResultError>(texts));
    EXPECT_EQ(std::get<ProofGenerator::ResultError>(texts).code(), ProofGenerator::ResultError::Code::encodingProof);

    ProofGenSupplementalData data;
    data.headerHeight = std::numeric_limits<double>::infinity();
    // Infinity cannot be written either. The caller gets an empty result and must check it before
    // using the text.
    EXPECT_FALSE(encodedSupplementalData(data));
}

TEST_F(ProofEngineJSONTest, theJobHandsTheOutcomeToTheMainQueue) {
    FakeClock clock;
    FakeClockLoop loop(clock);
    // The queue is installed on top of the loop, and the loop runs on the clock. Destruction goes
    // in reverse order, so each outlives what depends on it.
    ScopedMainQueue installed(loop);
    ProofGenerator noEngine(std::nullopt);
    std::optional<ProofGenerator::Outcome> delivered;
    std::optional<std::thread::id> deliveredOn;
    // This overload returns before there is an outcome and calls the handler later. The handler
    // writes to locals by reference, so the test has to stay in this scope until the delivery has
    // happened.
    generatePDFsWithEngine(threeSectionProof(), Layout::singleLine, {}, 0,
                           [&](ProofGenerator::Outcome outcome) {
                               delivered = std::move(outcome);
                               deliveredOn = std::this_thread::get_id();
                           },
                           noEngine);
    ASSERT_TRUE(loop.runUntil([&] { return delivered.has_value(); }));
    // The loop runs on the test's thread, so work posted to the main queue carries this thread's
    // id. A handler called directly from a worker thread would record another one.
    EXPECT_EQ(*deliveredOn, std::this_thread::get_id());
    ASSERT_TRUE(std::holds_alternative<ProofGenerator::ResultError>(*delivered));
    EXPECT_EQ(std::get<ProofGenerator::ResultError>(*delivered).code(), ProofGenerator::ResultError::Code::missingProofEngine);
}

}  // namespace
}  // namespace kn
