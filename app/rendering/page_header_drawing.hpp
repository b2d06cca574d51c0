#pragma once
// The page header of exported and previewed pages: the font information on the left, the date and
// page number on the right, the section name beside or below them, and a thin rule underneath, all
// in black in the header font. One setup is made per PDF and shared by all its pages, so that every
// page of one PDF shows the same date.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/headers/header_labels_options.hpp"
#include "platform/native/core/geometry.hpp"
#include "platform/native/core/uuid.hpp"
#include "platform/native/fonts/font.hpp"
#include "platform/native/text/attributed_string.hpp"

namespace kn {

class Canvas;
struct LabelSettings;
struct ProofFont;
struct ProofSection;
struct ProofSettings;

using HeaderContentsBySection = std::map<Uuid, AllHeadersAndLabels::HeaderAndLabelContents>;

// The label font at the label size with tabular figures; with labels in the current font, the
// default style's font from its file at the label size with tabular figures; none when neither
// exists (no page of the PDF then gets a header).
std::optional<Font> makePageHeaderFont(const LabelSettings& labels, const std::optional<ProofFont>& defaultStyle);

struct PageHeaderTexts;

struct PageHeaderSetup {
    std::optional<Font> font;
    std::optional<std::string> dateText;  // none when the header hides the date
    bool multiLine = false;
    HeaderContentsBySection contents;
    size_t proofIndex = 0;  // which font information header of a section this PDF shows
    bool showSectionName = false;
    std::optional<bool> showPageNumber;  // none counts as shown
    double labelSize = 10;               // points
    double sideMargin = 36;              // points: the default page margin in the layout unit
    // The texts measured and laid out in the font so far, shared by the setup's copies (made by
    // make()): a section's font information and name read the same on each of its pages.
    std::shared_ptr<PageHeaderTexts> texts;

    // The values the header reads of the proof's settings (labels, header, units).
    static PageHeaderSetup make(const ProofSettings& settings, std::optional<Font> font,
                                std::optional<std::string> dateText, bool multiLine, HeaderContentsBySection contents,
                                size_t proofIndex);
};

// Where the header puts its texts and rule, in the page's y-up space.
struct PageHeaderLayout {
    struct Line {
        std::string text;
        Point point;  // the top of the line
        text::TextAlignment alignment = text::TextAlignment::left;
        std::optional<double> maxWidth;  // a longer line ends in "…"
        friend bool operator==(const Line&, const Line&) = default;
    };
    std::vector<Line> lines;
    Rect rule;
};

// Label spacing from the top edge to the first line, the gap between texts, the distance of the
// rule below the last line, and the extra distance between the lines of a multi-line header.
namespace page_header {
inline constexpr double labelSpacing = 20;
inline constexpr double gap = 10;
inline constexpr double ruleDistance = 6;
inline constexpr double lineDistance = 3;
}  // namespace page_header

// None when the page gets no header: the section hides it, there is no header font, no contents
// for the section or no font information header, or the page is narrower than its side margins.
// A left text that the right text leaves no room for is cut to "…" rather than drawn across it.
std::optional<PageHeaderLayout> layoutPageHeader(const ProofSection& section, int64_t pageNumber,
                                                 const PageHeaderSetup& setup, Size pageSize);

// Draws the header in the page's default space (origin at the lower left, y up, points) and leaves
// the canvas's graphics state as it found it.
void drawPageHeader(Canvas& canvas, const ProofSection& section, int64_t pageNumber, const PageHeaderSetup& setup,
                    Size pageSize);

}  // namespace kn
