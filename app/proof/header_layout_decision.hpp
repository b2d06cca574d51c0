#pragma once
// Whether a proof's page header fits on one line on every page: every combination of texts that
// could share a header line (a font information header, a section name, the date and the page
// number) is measured against the width between the page's side margins, and the header goes on
// two lines as soon as one combination does not fit.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/foundation/date_helpers.hpp"
#include "app/headers/header_settings.hpp"
#include "app/layout/font_style_descriptor.hpp"
#include "app/headers/proof_header_layout.hpp"
#include "app/proof/proof_settings.hpp"
#include "platform/native/fonts/font.hpp"

namespace kn::header_layout {

// The page width of the settings less the proof page's left and right margins in the layout unit,
// in points.
double availableWidth(const ProofSettings& settings);

// The texts of the assembled header data that can share a line. The single-style font
// information headers are those of the font being measured.
struct HeaderTexts {
    std::vector<std::string> singleStyleFontInfoHeaders;
    std::vector<std::string> singleStyleSectionInfoHeaders;
    std::vector<std::string> multiStyleFontInfoHeaders;
    std::vector<std::string> multiStyleSectionInfoHeaders;
};

// What is shown after the font information: the date (shown and with some part) and the page
// number placeholder, with the separator between them when both are shown.
struct Trailer {
    bool dateShown = false;
    std::string pageText;
    bool shown() const { return dateShown || !pageText.empty(); }
};
Trailer trailerFor(const HeaderSettings& header);

// The decision over widths measured in one font: `width` measures a text, `dateWidth` is the
// widest date's width (used only when the date is shown). A header whose line with the trailer
// exactly fills the available width is already too wide; a header, section name and trailer that
// exactly fill it still fit.
ProofHeader::Layout decideFromWidths(const HeaderSettings& header, double availableWidth, const HeaderTexts& texts,
                                     const std::function<double(std::string_view)>& width, double dateWidth);

// One measuring font and its own single-style headers; the other texts are shared by all fonts.
struct MeasuringFont {
    Font font;
    std::vector<std::string> singleStyleFontInfoHeaders;
};

// The decision for a whole proof: single line when the section name is hidden or no font
// measures; the date is measured in the user's locale when localized, else in "en_US". Every
// font has tabular figures on.
ProofHeader::Layout decide(const HeaderSettings& header, double availableWidth, Date now,
                           const std::vector<MeasuringFont>& fonts, const HeaderTexts& sharedTexts);

// The one measuring font of labels set in a named font (the stored font, else the system's
// sans-serif), holding every single-style header of the texts; none when labels use each proof
// font, whose measuring fonts come from the font cache.
std::optional<MeasuringFont> namedLabelMeasuringFont(const LabelSettings& labels, const HeaderTexts& texts);

// The measuring font of one proof font when labels use each proof font: its file at the label
// size and the font's stored axis values, from the shared font cache. None when the font has no
// file, the file does not exist or the cache cannot make it: such a font is not measured.
std::optional<Font> proofFontMeasuringFont(const Uuid& fontID, const std::optional<std::filesystem::path>& binaryPath,
                                           double labelSize, const AxisValues& axisValues);

}  // namespace kn::header_layout
