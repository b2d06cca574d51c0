#include "app/content/metric_line_symbols.hpp"

#include <fstream>
#include <sstream>

namespace kn::content {

std::filesystem::path symbolsFolder() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return program.parent_path().parent_path() / "share" / "kerniva" / "symbols";
}

SymbolImage loadSymbol(const std::string& name) {
    SymbolImage image{name, {}};
    std::ifstream file(symbolsFolder() / (name + ".svg"), std::ios::binary);
    if (!file) return image;
    std::ostringstream contents;
    contents << file.rdbuf();
    image.svg = contents.str();
    return image;
}

const SymbolImage& extendedBaselineSymbol() {
    static const SymbolImage image = loadSymbol("custom.embox.baseline.extended");
    return image;
}

const SymbolImage& nonextendedBaselineSymbol() {
    static const SymbolImage image = loadSymbol("custom.embox.baseline.nonextended");
    return image;
}

}  // namespace kn::content
