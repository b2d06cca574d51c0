#pragma once
// Fonts and projects of the font list tests: copies of DejaVu in a folder of their own, one of them
// deleted, and projects known to the shared project directory (cleared after each test).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/fonts/proof_font.hpp"
#include "app/projects/font_project.hpp"
#include "app/projects/font_project_directory.hpp"
#include "tests/support/test_support.hpp"

namespace kn::test {

class FontListFixture : public ::testing::Test {
protected:
    void TearDown() override { FontProjectDirectory::shared().reset(); }

    // A copy of a DejaVu font in the folder.
    std::filesystem::path fontFile(const std::string& name = "DejaVuSans.ttf") {
        const auto target = folder / name;
        if (!std::filesystem::exists(target)) std::filesystem::copy_file(dejaVuPath(name), target);
        return target;
    }
    ProofFont file(const std::string& name = "DejaVuSans.ttf") { return ProofFont::file(fontFile(name)); }
    ProofFont deletedFile(const std::string& name = "Gone.ttf") { return ProofFont::file(folder / name); }
    // A text file with a font's name, and the first bytes of a DejaVu font (a damaged font file).
    std::filesystem::path textFile(const std::string& name = "garbage.ttf") {
        kn::test::writeFile(folder / name, "This is not a font, only some text.\n");
        return folder / name;
    }
    std::filesystem::path truncatedFile(const std::string& name = "Cut.ttf", size_t bytes = 20000) {
        const auto whole = kn::test::readFile(dejaVuPath("DejaVuSans.ttf"));
        kn::test::writeFile(folder / name, whole.substr(0, bytes));
        return folder / name;
    }

    // A project with one style of each type, saved to a file in the folder unless `saved` is false.
    FontProject project(FontProject::FontProjectType type, bool saved = true, bool writeFile = true) {
        FontProject made;
        made.id = Uuid::random();
        made.type = type;
        made.familyName = "Proj";
        if (saved) {
            made.fileURL = folder / (type == FontProject::FontProjectType::UFO ? "Proj.ufo" : "Proj.glyphs");
            if (writeFile) kn::test::writeFile(*made.fileURL, "");
        }
        const FontProject::StyleType types[] = {FontProject::StyleType::source, FontProject::StyleType::staticInstance,
                                                FontProject::StyleType::variableInstance, FontProject::StyleType::iconSet,
                                                FontProject::StyleType::particleSettings, FontProject::StyleType::generic};
        int index = 0;
        for (auto type : types) {
            FontProject::Style style;
            style.id = "s" + std::to_string(index++);
            style.parentID = made.id;
            style.styleName = "Regular";
            style.type = type;
            made.styles.push_back(style);
        }
        return made;
    }
    // The font of the project's style of that type.
    static ProofFont styleOf(const FontProject& project, FontProject::StyleType type) {
        for (const auto& style : project.styles) {
            if (style.type == type) return ProofFont::projectStyle(style);
        }
        throw std::logic_error("no style of that type");
    }

    TemporaryFolder folder;
};

}  // namespace kn::test
