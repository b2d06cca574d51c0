#pragma once
// The typesetter the paginator fills text boxes through: it is handed an attributed string and a
// box size and learns how much of the string fits, how many lines were set and how much room they
// take. TextKit2Engine walks the text layer's layout fragments and lines itself, so that line
// limits, partial paragraphs and the box's bottom edge are decided here.
#include <cstdint>
#include <optional>

#include "app/foundation/alignment.hpp"
#include "app/layout/layout_page.hpp"
#include "platform/native/core/geometry.hpp"
#include "platform/native/text/attributed_string.hpp"
#include "platform/native/text/text_layout.hpp"

namespace kn {

class FontCache;

struct TypesettingResult {
    // The widest line and the bottom of the last line kept, in the box's own orientation.
    Size usedSize;
    // The UTF-16 units from the string's start that were set; 0 when no line was set.
    int64_t layoutEndIndex = 0;
    // The string did not fit: not all of it was set, or a line reached below the box.
    bool didTruncate = false;
    int64_t lineCount = 0;
};

class TypesettingEngine {
public:
    virtual ~TypesettingEngine() = default;
    // Lays the string out in a box of the size (width and height as drawn on the page); a line
    // limit of 0 or less sets no limit. Vertical directions lay lines out along the box's height.
    virtual TypesettingResult typeset(const text::AttributedString& string, Size containerSize, int64_t lineLimit,
                                      WritingDirection writingDirection) = 0;
};

// The container of a vertical box: the box's size with the axes exchanged, vertical orientation.
text::TextContainer verticalTextContainer(Size boxSize, size_t maximumNumberOfLines = 0);

class TextKit2Engine : public TypesettingEngine {
public:
    TextKit2Engine() : TextKit2Engine(true) {}
    // With capsLinesOnContainer, the line limit is also the container's maximum number of lines.
    explicit TextKit2Engine(bool capsLinesOnContainer);

    TypesettingResult typeset(const text::AttributedString& string, Size containerSize, int64_t lineLimit,
                              WritingDirection writingDirection) override;

    bool capsLinesOnContainer() const { return capsLinesOnContainer_; }
    const text::TextContainer& textContainer() const { return container_; }
    // How many containers the engine has made: a new one each time the writing axis changes.
    int containerGeneration() const { return containerGeneration_; }

private:
    bool capsLinesOnContainer_;
    text::TextContainer container_;
    int containerGeneration_ = 1;
};

namespace text_kit2_baseline_fix {
// The renderer shifts a horizontal box by baselineOffset.
inline constexpr bool reproduceCoreTextBaselinePositions = true;
// (ascent + descent − minimum line height) ÷ 2 for a first run with a minimum line height and a
// font; else 0.
double baselineOffset(const std::optional<AttributeRun>& firstRun, FontCache& fontCache);
}  // namespace text_kit2_baseline_fix

namespace text_kit2_line_origin_fix {
inline constexpr bool normalizeLineFragmentOrigins = true;
// Whether the text layer reports line positions in container coordinates, probed once per process.
bool typographicOriginIsContainerAbsolute();
bool probeTypographicOrigin();
}  // namespace text_kit2_line_origin_fix

namespace old_engine_layout_parity {
inline constexpr bool reserveRowTopGutterInLineFit = true;
// The room reserved above a row for its gutter: the gutter when above 0, else 0.
inline double rowFitGutterReservation(double gutterAboveRow) { return gutterAboveRow > 0 ? gutterAboveRow : 0; }
}  // namespace old_engine_layout_parity

}  // namespace kn
