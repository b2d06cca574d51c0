// knprobe commands over glyph character maps, glyph-name display texts and font lexicons.
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/typography/distilled_content.hpp"
#include "app/typography/font_lexicon.hpp"
#include "app/typography/glyph_character_map.hpp"
#include "app/typography/glyph_name_strings.hpp"
#include "platform/native/core/unicode.hpp"
#include "platform/native/core/uuid.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

namespace {

// Sends the library's console lines to standard error while it lives, so that standard output
// holds the JSON document alone.
class ConsoleToStandardError {
public:
    // The swap is made on the file descriptor, so it affects the whole process. Text already
    // buffered belongs to the real standard output and is flushed first, or it would come out on
    // standard error. The duplicate in saved_ is the way back.
    ConsoleToStandardError() {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    ~ConsoleToStandardError() {
        // What was buffered during the redirection must leave before the descriptor is restored,
        // otherwise it would land in front of the JSON.
        std::fflush(stdout);
        // A negative value means that dup failed, so there is nothing to restore or close.
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
    }
    // A copy would restore and close the same descriptor a second time, so copying is ruled out.
    ConsoleToStandardError(const ConsoleToStandardError&) = delete;
    ConsoleToStandardError& operator=(const ConsoleToStandardError&) = delete;

private:
    int saved_ = -1;
};

// Takes the font at index 0 of the file. A font file error becomes a ProbeError with the path in
// front, so the message names the file that failed.
Font fontArgument(const std::string& path, double size) {
    try {
        return *FontFile::openWithFonts(path)->font(0, size);
    } catch (const FontFileError& error) {
        throw ProbeError(path + ": " + error.description());
    }
}

int glyphMapCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {});
    // Size 0 is enough here, because the map is built from the font that atUnitsPerEmSize returns
    // and not from this size.
    const Font font = fontArgument(args.positional(1, 1)[0], 0);
    std::optional<GlyphCharacterMap> map;
    {
        // The block ends the redirection before anything is printed; with a wider scope the JSON
        // itself would go to standard error. The map is declared outside so that it survives the
        // block.
        ConsoleToStandardError quiet;
        map = GlyphCharacterMap::fromFont(font.atUnitsPerEmSize());
    }
    if (!map) throw ProbeError("no glyph character map");
    Json result = Json::array();
    for (size_t i = 0; i < map->charactersPerGlyph().size(); ++i) {
        Json characters = Json::array();
        for (char32_t c : map->charactersPerGlyph().value(i)) characters.push_back(static_cast<uint32_t>(c));
        // Pairs in an array keep the glyph order and allow a repeated name, which an object would
        // not. A glyph named f_i that maps to f and i gives ["f_i", [102, 105]].
        result.push_back(Json::array({map->charactersPerGlyph().key(i), characters}));
    }
    printJson(result);
    return 0;
}

int glyphNameCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {}, {"--visible"});
    const bool visible = args.flag("--visible");
    Json result = Json::array();
    for (const std::string& name : args.positional(1)) {
        // The flag picks between two routes: the direct function with its second argument set to
        // true, or the shared name strings. Results stay in argument order, and a repeated name
        // gives a repeated text.
        result.push_back(visible ? glyphNameDisplayText(name, true) : GlyphNameStrings::shared().displayName(name));
    }
    printJson(result);
    return 0;
}

int lexiconCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--size", "--content"});
    const std::string& path = args.positional(1, 1)[0];
    const double size = args.number("--size", 12);
    // The test is written as a negation so that NaN, for which every comparison is false, is
    // refused along with 0 and negative sizes.
    if (!(size > 0)) throw ProbeError("the size must be above 0");
    const Font font = fontArgument(path, size);
    FontLexicon::Inputs inputs;
    // The text is split into code points rather than bytes, so a character outside ASCII enters as
    // one character. Without the option the inputs keep their default content.
    if (auto content = args.value("--content")) {
        DistilledContent distilled;
        for (char32_t c : unicode::codePoints(*content)) distilled.characters.insert(c);
        inputs.content = distilled;
    }
    std::optional<FontLexicon> lexicon;
    {
        ConsoleToStandardError quiet;
        // The identifier is new on each run and is not printed, so it does not make two outputs
        // differ.
        lexicon = FontLexicon::build(font, Uuid::random(), path, inputs);
    }
    if (!lexicon) throw ProbeError("no lexicon");
    Json glyphs = Json::array();
    // The second bound ends the loop after glyph 65534 even when the count is larger. With a
    // 16-bit glyph number, counting further would wrap to 0 and never finish.
    for (GlyphID glyph = 0; glyph < lexicon->characterMap.glyphCount() && glyph < 0xFFFF; ++glyph) {
        auto it = lexicon->glyphMetrics.find(glyph);
        // Glyphs without metrics are left out, so the list can be shorter than glyphCount. Each
        // entry therefore carries its own glyph number, and its position must not be taken for it.
        if (it == lexicon->glyphMetrics.end()) continue;
        Json entry{{"glyph", glyph},
                   {"name", lexicon->characterMap.glyphNameAt(glyph).value_or("")},
                   {"advance", it->second.width}};
        // Bearings can be absent at two levels: the metrics hold no record, or the record yields
        // no value. Both end as one empty optional.
        const auto sideBearings = it->second.sideBearings ? it->second.sideBearings->sideBearings() : std::nullopt;
        if (sideBearings) {
            entry["sideBearings"] = Json{{"left", sideBearings->left},
                                         {"right", sideBearings->right},
                                         {"top", sideBearings->top},
                                         {"bottom", sideBearings->bottom}};
        } else {
            // An explicit null keeps the key in every entry, so a reader can tell unknown bearings
            // from bearings of 0.
            entry["sideBearings"] = nullptr;
        }
        glyphs.push_back(std::move(entry));
    }
    Json emptyGlyphs = Json::array();
    for (GlyphID glyph : lexicon->emptyGlyphs) emptyGlyphs.push_back(glyph);
    printJson(Json{{"glyphCount", lexicon->characterMap.glyphCount()},
                   {"size", lexicon->ctFont.size()},
                   {"emptyGlyphs", emptyGlyphs},
                   {"glyphs", glyphs}});
    return 0;
}

const Registrar glyphMapRegistrar{{"glyphmap", "glyphmap FONT",
                                   "Glyph character map: [glyphName, [code points...]] for each glyph in glyph order",
                                   glyphMapCommand}};
const Registrar glyphNameRegistrar{{"glyphname", "glyphname [--visible] NAME...",
                                    "Display texts of glyph names, with break and join markers", glyphNameCommand}};
const Registrar lexiconRegistrar{{"lexicon", "lexicon FONT [--size S] [--content TEXT]",
                                  "Font lexicon facts: glyph count, empty glyphs, advances and side bearings in points",
                                  lexiconCommand}};

}  // namespace

}  // namespace kn::probe
