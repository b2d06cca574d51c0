#pragma once
// The numbers of the section preview canvas: the size and placement of the fitted page area
// (FittedAspectRatio), the initial page height from the stored preference, and the scale, shift,
// turn and opacity of each sheet of the page stack. The view that draws the stack only applies them.
#include <optional>
#include <vector>

namespace kn::section_preview_canvas {

inline constexpr double minPageHeight = 100;
inline constexpr double maxPageHeight = 280;
inline constexpr double defaultPageHeight = 155;
inline constexpr double sheetStep = 7;          // stack step, visible edge of a back sheet, peek shift
inline constexpr double sheetScaleFactor = 0.92;  // per sheet behind the first
inline constexpr double cornerRadius = 4;
inline constexpr double peekTurnDegrees = -82;
inline constexpr double peekPerspective = 0.12;
inline constexpr double peekShift = -25;
inline constexpr double backdropOverhang = 50;
// The user default holding the preferred page height in points.
inline constexpr const char* pageHeightDefaultsKey = "sectionPreviewPageHeight";

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const Rect&) const = default;
};

// A container that gives its single child the page's aspect ratio, fitted into the offered width
// and kept between a smallest and a largest height.
struct FittedAspectRatio {
    double ratio = 1;  // width / height
    double minHeight = minPageHeight;
    double maxHeight = maxPageHeight;

    // Without a usable proposed width (none, infinite, not a number): ratio × maxHeight by
    // maxHeight. Else the width by min(maxHeight, max(minHeight, width / ratio)).
    Size sizeThatFits(std::optional<double> proposedWidth) const;
    // The child's frame: the largest rectangle of the ratio in the bounds, centred.
    Rect placeChild(const Rect& bounds) const;
};

// The initial page height: the stored preference kept within 100…280, else 155.
double initialPreviewHeight(std::optional<double> storedHeight);

// One sheet of the page stack, in the order drawn from the back (last index) to the front (0).
struct StackSheet {
    int index = 0;
    double scale = 1;     // anchored at the middle of the trailing edge
    double offset = 0;    // horizontal shift of the sheet: step × index, plus the peek shift of sheet 0
    double turn = 0;      // degrees about the leading edge
    double opacity = 1;
    bool edgeOnly = false;  // only the trailing 7-point edge shows
};

// The sheets shown for a page count (at least one) in the light or dark appearance, peeking or not.
std::vector<StackSheet> stackSheets(int pageCount, bool dark, bool peek);
// The shift of the whole stack: +7 while peeking, else −(pageCount − 1) × 3.5.
double stackShift(int pageCount, bool peek);
// A click peeks at the second page only when there are at least two pages.
bool canPeek(int pageCount);

}  // namespace kn::section_preview_canvas
