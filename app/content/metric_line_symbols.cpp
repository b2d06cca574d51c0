/*
 * Finds SVG files in the installation's symbol folder and reads them whole into memory, keeping
 * two of them for the life of the program.
 */
#include "app/content/metric_line_symbols.hpp"

#include <fstream>
#include <sstream>

#include "platform/native/core/installation.hpp"

namespace kn::content {

std::filesystem::path symbolsFolder() {
    const auto resources = installation::resourceFolder();
    if (!resources) return {};
    return *resources / "symbols";
}

SymbolImage loadSymbol(const std::string& name) {
    SymbolImage image{name, {}};
    // The suffix is appended as text because the names hold dots themselves; replacing an
    // extension would cut off ".extended".
    std::ifstream file(symbolsFolder() / (name + ".svg"), std::ios::binary);
    if (!file) return image;
    std::ostringstream contents;
    contents << file.rdbuf();
    image.svg = contents.str();
    return image;
}

const SymbolImage& extendedBaselineSymbol() {
    // A failed read is kept too: later calls return the same empty svg without trying again.
    static const SymbolImage image = loadSymbol("custom.embox.baseline.extended");
    return image;
}

const SymbolImage& nonextendedBaselineSymbol() {
    static const SymbolImage image = loadSymbol("custom.embox.baseline.nonextended");
    return image;
}

}  // namespace kn::content
