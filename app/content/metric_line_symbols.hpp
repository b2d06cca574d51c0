#pragma once
// The two symbols of the glyph overlay menu's metric line choices: the baseline extended to the
// letterform edges, and kept to the side bearings. SVG images of the application's own symbol set
// (share/kerniva/symbols/<name>.svg beside the program), each read once, on first use; every
// later use gets the same image.
#include <filesystem>
#include <string>

namespace kn::content {

struct SymbolImage {
    std::string name;
    // The SVG document; empty when the symbol file cannot be read.
    std::string svg;
};

// "custom.embox.baseline.extended", shown beside "to Letterform Edges".
const SymbolImage& extendedBaselineSymbol();
// "custom.embox.baseline.nonextended", shown beside "to Side Bearings".
const SymbolImage& nonextendedBaselineSymbol();

// The folder of the application's own symbols: share/kerniva/symbols of the installation (the
// folder above the program's bin folder).
std::filesystem::path symbolsFolder();
// The named symbol read from that folder.
SymbolImage loadSymbol(const std::string& name);

}  // namespace kn::content
