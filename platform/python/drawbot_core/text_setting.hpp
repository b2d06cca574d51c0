#pragma once
// Text setting for drawBot: texts (plain, in the drawing's text state, or formatted, in runs of
// their own attributes) become attributed strings of the text layer, which measures, fits and draws
// them with one layout. Lengths handed back count code points, as Python does.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/native/core/geometry.hpp"
#include "platform/native/fonts/font.hpp"
#include "platform/native/graphics/color.hpp"
#include "platform/native/text/attributed_string.hpp"
#include "platform/python/drawbot_core/drawing.hpp"

namespace kn::drawbot {

// The attributes of one run of a formatted string.
struct RunAttributes {
    std::optional<std::string> font;          // a name or path; none: the default font
    double fontSize = 10;
    std::optional<std::string> fallbackFont;  // a name or path
    std::optional<Color> fill = Color::black();
    std::optional<double> lineHeight;
    double tracking = 0;
    std::map<std::string, bool> features;
    FontVariation variations;          // axis values over the font's own location
    std::optional<std::string> glyph;  // the run's characters are drawn as this glyph (by name)
};

struct TextRunSpec {
    std::u16string text;
    RunAttributes attributes;
};

// The text state's settings that hold for a whole text, whatever its kind.
struct SettingOptions {
    text::TextAlignment alignment = text::TextAlignment::natural;
    bool hyphenation = false;
    std::optional<std::string> language;
    std::vector<double> tabs;
};

// "left", "center", "right", "justified"; none: the natural alignment. DrawBotError for others.
text::TextAlignment alignmentNamed(const std::optional<std::string>& name);

// A plain text in the text state, and formatted runs, as attributed strings.
text::AttributedString attributedText(const std::u16string& text, const TextState& state, const SettingOptions& options);
text::AttributedString attributedRuns(const std::vector<TextRunSpec>& runs, const SettingOptions& options);

// A font by name or path (cached); DrawBotError when none can be found. `substituted` tells
// whether the name was replaced by the best match.
Font namedFont(const std::string& nameOrPath, bool* substituted = nullptr);

// The size of the text: without a width its lines start at its line breaks only.
Size textSize(const text::AttributedString& text, std::optional<double> width, std::optional<double> height);
// Sets the text into the box from its top (drawing it when asked); the code points set. The last
// few texts keep their layouts for further boxes of the same width and for their sizes there.
size_t textBox(const text::AttributedString& text, const Rect& box, Canvas* canvas);
// How far the ink of the text's first line, set into a box of the width, rises above the box's
// top (points; 0 when it stays below it).
double inkAboveBox(const text::AttributedString& text, double width);
// Lets go of the layouts kept for further boxes.
void forgetRecentLayouts();
// Whether the text shaped from now on is kept until this is turned off: a drawing's layouts set a
// text into a box, then what overflows it into the next box, which shapes most of it again.
void keepShapedText(bool keep);
// Draws the text with its first baseline at the point; x is the left end, centre or right end of
// every line by the alignment.
void drawText(const text::AttributedString& text, Point point, text::TextAlignment alignment, Canvas& canvas);

}  // namespace kn::drawbot
