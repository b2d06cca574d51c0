// The text state and the text calls of drawBot._core.
#include <pybind11/stl.h>

#include <unordered_map>

#include "platform/python/drawbot_core/bindings.hpp"
#include "platform/python/drawbot_core/drawing.hpp"
#include "platform/python/drawbot_core/font_lookup.hpp"
#include "platform/python/drawbot_core/text_setting.hpp"

namespace py = pybind11;

namespace kn::drawbot {

namespace {

// Turns Python text into attributed strings and hands them to the measuring and drawing functions
// of the text setting. Text arrives either as a plain string, styled by the shared drawing's
// current text state, or as a list of runs that carry their own style; attributed() brings both to
// one form, so the calls after it need not tell them apart. The setters write the state that plain
// strings read later. Measuring and box calls with equal text and width can share a recent layout.
TextState& textState() { return Drawing::shared().state().text; }

using Rgba = std::tuple<double, double, double, double>;
// A run of a formatted string as the Python side keeps it: text, font, font size, fallback font,
// fill, line height, tracking, features, font variations, glyph name.
using RunTuple = std::tuple<std::u16string, std::optional<std::string>, double, std::optional<std::string>,
                            std::optional<Rgba>, std::optional<double>, double, std::map<std::string, bool>,
                            std::map<std::string, double>, std::optional<std::string>>;

text::AttributedString attributed(const py::object& txt, const std::optional<std::string>& align) {
    const TextState& state = textState();
    SettingOptions options;
    // None gives natural alignment, and an unknown name raises DrawBotError before any text is
    // converted.
    options.alignment = alignmentNamed(align);
    // Hyphenation, language and tabs come from the current state for both kinds of text, since a
    // run has no place for them.
    options.hyphenation = state.hyphenation;
    options.language = state.language;
    options.tabs = state.tabs;
    if (py::isinstance<py::str>(txt)) return attributedText(txt.cast<std::u16string>(), state, options);
    std::vector<TextRunSpec> runs;
    for (const auto& item : txt.cast<std::vector<RunTuple>>()) {
        // Unpacked by position: the order must match RunTuple and the tuples built in Python. Font
        // and fallback have the same type, so swapping them would still compile.
        const auto& [text, font, fontSize, fallback, fill, lineHeight, tracking, features, variations, glyph] = item;
        TextRunSpec run;
        run.text = text;
        run.attributes.font = font;
        run.attributes.fontSize = fontSize;
        run.attributes.fallbackFont = fallback;
        if (fill) {
            const auto [r, g, b, a] = *fill;
            run.attributes.fill = Color::rgb(r, g, b, a);
        } else {
            // A run without a fill ends up in the clear colour: it paints nothing but still takes
            // its room in the line.
            run.attributes.fill.reset();
        }
        run.attributes.lineHeight = lineHeight;
        run.attributes.tracking = tracking;
        run.attributes.features = features;
        run.attributes.variations = variations;
        // A named glyph replaces the run's normal setting: the fallback font is then not
        // consulted, and a name the font lacks gives glyph 0.
        run.attributes.glyph = glyph;
        runs.push_back(std::move(run));
    }
    return attributedRuns(runs, options);
}

Font fontNamedOrCurrent(const std::optional<std::string>& nameOrPath) {
    return nameOrPath ? namedFont(*nameOrPath) : Drawing::shared().currentFont();
}

// The character a font maps to a glyph (the lowest, when several do); U+FFFD when none does.
std::u32string glyphText(const std::optional<std::string>& nameOrPath, const std::string& glyphName) {
    const Font font = fontNamedOrCurrent(nameOrPath);
    const auto glyph = font.glyphWithName(glyphName);
    if (!glyph) return U"\uFFFD";
    // Fonts map characters to glyphs, so the reverse has to be built by walking a font's whole
    // character set. The result is kept between calls to avoid repeating that walk for each glyph.
    static std::unordered_map<size_t, std::unordered_map<GlyphID, char32_t>> reversedMaps;
    auto& reversed = reversedMaps[std::hash<std::string>{}(font.file()->path().string()) ^ font.faceIndex()];
    if (reversed.empty()) {
        // try_emplace keeps the first character met for a glyph, so the lowest wins because the
        // set is walked in ascending order. If U+0041 and U+0391 share a glyph, U+0041 stays.
        for (const char32_t c : font.characterSet()) reversed.try_emplace(font.glyphForCharacter(c), c);
        // Also leaves the map non-empty for a font without characters, so that it is not built
        // again on the next call.
        reversed.try_emplace(0, U'\uFFFD');
    }
    const auto found = reversed.find(*glyph);
    return std::u32string(1, found != reversed.end() && *glyph != 0 ? found->second : U'\uFFFD');
}

}  // namespace

void bindText(py::module_& m) {
    // The family used in place of a name no installed font carries, for the caller's notice.
    m.def("fallbackFont", [](std::optional<std::string> nameOrPath) -> std::optional<std::string> {
        // Without a fallback font, appendWithFallback passes the text on whole and the text
        // layer's own fallback serves missing characters.
        if (!nameOrPath) {
            textState().fallbackFont.reset();
            return std::nullopt;
        }
        bool substituted = false;
        const Font font = namedFont(*nameOrPath, &substituted);
        // Stored at the lookup size of 10; it is resized to the main font's size, and given its
        // features, when text is set.
        textState().fallbackFont = font;
        if (substituted) return font.familyName();
        return std::nullopt;
    });
    // Looks a name up without touching the text state; it raises DrawBotError when no font at all
    // is found.
    m.def("resolveFont", [](const std::string& nameOrPath) -> std::optional<std::string> {
        bool substituted = false;
        const Font font = namedFont(nameOrPath, &substituted);
        if (substituted) return font.familyName();
        return std::nullopt;
    });
    // A value fixes each line's height, as both minimum and maximum; None leaves the height to the
    // fonts.
    m.def("lineHeight", [](std::optional<double> value) { textState().lineHeight = value; });
    m.def("tracking", [](double value) { textState().tracking = value; });
    m.def("hyphenation", [](bool value) { textState().hyphenation = value; });
    m.def("language", [](std::optional<std::string> value) { textState().language = value; });
    m.def("openTypeFeatures", [](const std::map<std::string, bool>& tags, bool reset) {
        auto& features = textState().features;
        if (reset) features.clear();
        // Merges into what is set: with liga on, passing liga off and smcp on leaves both tags,
        // liga now off. A reset with no tags empties the map.
        for (const auto& [tag, on] : tags) features[tag] = on;
        return features;
    });
    m.def("fontVariations", [](const std::map<std::string, double>& axes, bool reset) {
        auto& variations = textState().variations;
        if (reset) variations.clear();
        for (const auto& [tag, value] : axes) variations[tag] = value;
        return variations;
    });
    // Stops may come in any order, since they are sorted when the paragraph style is made.
    m.def("tabs", [](const std::vector<double>& stops) { textState().tabs = stops; });
    m.def("listOpenTypeFeatures",
          [](std::optional<std::string> nameOrPath) { return fontNamedOrCurrent(nameOrPath).featureTags(); });
    m.def("glyphText", &glyphText);

    m.def("textSize", [](const py::object& txt, std::optional<std::string> align, std::optional<double> width,
                         std::optional<double> height) {
        // A width or height that is None or not finite sets no limit, and a negative one counts as
        // 0.
        const Size size = textSize(attributed(txt, align), width, height);
        return std::make_tuple(size.width, size.height);
    });
    m.def("textBox", [](const py::object& txt, double x, double y, double w, double h, std::optional<std::string> align,
                        bool draw) {
        const auto text = attributed(txt, align);
        // With draw false the text is laid out the same way but not painted. The result counts the
        // code points that fit, as Python indexes strings, not UTF-16 units: a letter, an emoji
        // and a letter that all fit give 3, not 4. A box without a positive, finite width and
        // height gives 0.
        return textBox(text, Rect(x, y, w, h), draw ? &Drawing::shared().canvas() : nullptr);
    });
    m.def("inkAboveBox", [](const py::object& txt, double width, std::optional<std::string> align) {
        // How far the first line's ink rises over the box's top, never below 0: ink reaching 12
        // above a baseline that lies 9 below the top gives 3.
        return inkAboveBox(attributed(txt, align), width);
    });
    m.def("text", [](const py::object& txt, double x, double y, std::optional<std::string> align) {
        drawText(attributed(txt, align), {x, y}, alignmentNamed(align), Drawing::shared().canvas());
    });
}

}  // namespace kn::drawbot
