/*
 * Checks how the binaries compiled for an export take the place of project fonts. The map is keyed
 * by project and style identity, so the styles and the key must share the one random projectID.
 * The function returns a changed copy, which the test compares style by style with the original.
 */
#include <gtest/gtest.h>

#include "app/projects/font_project_directory.hpp"
#include "app/proof/project_font_binaries.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {
namespace {

const Uuid projectID = Uuid::random();

ProofFont projectStyle(const std::string& id) {
    return ProofFont::projectStyle(FontProject::Style{id, projectID, "Bold", FontProject::StyleType::generic, true, std::nullopt});
}

class ProjectFontBinariesTest : public testing::Test {
protected:
    // The project directory is shared by the whole process, so it is reset before another test can
    // meet state left by this one.
    void TearDown() override { FontProjectDirectory::shared().reset(); }
    ScopedStandardUserDefaults defaults;
};

TEST_F(ProjectFontBinariesTest, ProjectStylesWithAnExportTakeIt) {
    Proof proof;
    ProofFontCollection fonts;
    fonts.setStyles({ProofFont::file("/f/A.otf"), projectStyle("s1"), projectStyle("s2")});
    proof.fonts = fonts;
    const std::unordered_map<FontSourceIdentity, url::Url> binaries{
        {FontSourceIdentity::projectStyle(projectID, "s1"), url::Url("/export/s1.ttf")}};

    const auto copy = proof_export::replacingProjectFontBinaries(proof, binaries);
    ASSERT_EQ(copy.fonts.styles().size(), 3U);
    EXPECT_EQ(copy.fonts.styles()[0].binaryURL, url::Url("/f/A.otf"));
    EXPECT_EQ(copy.fonts.styles()[1].binaryURL, url::Url("/export/s1.ttf"));
    // Style s2 has no entry in the map and must keep the URL it had, whatever that is.
    EXPECT_EQ(copy.fonts.styles()[2].binaryURL, proof.fonts.styles()[2].binaryURL);
    // The original proof is left alone, and an empty map changes nothing.
    EXPECT_EQ(proof.fonts.styles()[1].binaryURL, std::nullopt);
    EXPECT_EQ(proof_export::replacingProjectFontBinaries(proof, {}).fonts.styles()[1].binaryURL, std::nullopt);
}

}  // namespace
}  // namespace kn
