#pragma once
// Sections, settings and fonts built in code for the section layout builder's tests.
#include <filesystem>
#include <string>
#include <vector>

#include "app/content/content_step.hpp"
#include "app/fonts/proof_font.hpp"
#include "app/proof/proof_section.hpp"
#include "app/proof/proof_settings.hpp"
#include "tests/support/test_support.hpp"

namespace kn::test {

// A PDF of `pages` pages of 100 × 200 points.
inline void writePdf(const std::filesystem::path& path, int pages) {
    std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>"};
    std::string kids;
    for (int i = 0; i < pages; ++i) kids += std::to_string(3 + i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    for (int i = 0; i < pages; ++i) objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 200] >>");
    test::writeFile(path, pdfOfObjects(objects));
}

// A section of the layout showing the typed text, with the given attributes set over its defaults.
inline ProofSection sectionOf(LayoutType layout, const std::string& text = "Hamburgefonstiv",
                              std::initializer_list<DesignAttributeValue> values = {}) {
    ProofSection section(layout, UnitSettings{GraphicLengthUnit::inches, GraphicLengthUnit::points});
    content::TextInputContent input;
    input.text = text;
    section.content.recipe = content::ContentStep(input);
    for (const auto& value : values) section.design.set(value);
    return section;
}

// A proof in inches on a 612 × 792 pt page, labels at 9 pt.
inline ProofSettings inchSettings() {
    ProofSettings settings;
    settings.units = UnitSettings{GraphicLengthUnit::inches, GraphicLengthUnit::points};
    settings.pageSize = SizeMeasurement(Measurement::points(612), Measurement::points(792));
    settings.labels.fontSize = Measurement::points(9);
    return settings;
}

inline DesignAttributeValue fontSizes(std::initializer_list<double> points) {
    MultipleValues<Measurement> sizes;
    for (double size : points) sizes.values.push_back(Measurement::points(size));
    return DesignAttributeValue::fontSize(sizes);
}

inline DesignAttributeValue trackingValues(std::initializer_list<int64_t> units) {
    MultipleValues<int64_t> values;
    values.values = units;
    return DesignAttributeValue::tracking(values);
}

inline DesignAttributeValue hiddenHeader() {
    HeaderLabelsOptions options;
    options.header = false;
    return DesignAttributeValue::headerLabels(options);
}

// The text fixture font (1000 units per em; no-break space empty; no tab, no emoji).
inline ProofFont textFont() { return ProofFont::file(fixturePath("KnTextTest.ttf")); }

}  // namespace kn::test
