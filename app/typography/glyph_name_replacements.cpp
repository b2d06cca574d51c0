/*
 * Builds the tables that decide where a glyph name may be broken, and strips texts of their
 * markers for lookups in them. A GlyphNameReplacements object turns the static word lists into
 * search-and-replace pairs that carry the break marker of one mode, then builds a trie over each
 * set of search texts, so that an ID from a trie is an index into the matching list. The two modes
 * share the word lists and differ only in their markers. The word pairs also cut inside longer
 * words, and the final corrections join such pieces again, so a change to one list can call for a
 * change to the other.
 */
#include "app/typography/glyph_name_replacements.hpp"

#include <algorithm>

#include <unicode/utf8.h>

#include "app/foundation/special_characters.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

namespace {

// Writing | for the break marker, "circle d" becomes "circle|d". Since each blank turns into a
// marker, a table row can't ask for a real blank.
std::string replaceBlanks(std::string_view text, const std::string& marker) {
    std::string result;
    for (char c : text) {
        if (c == ' ') {
            result += marker;
        } else {
            result += c;
        }
    }
    return result;
}

// The order is kept because a position in this list is the ID by which the trie's results are
// looked up in the replacements.
std::vector<std::string> searchTexts(const std::vector<Replacement>& replacements) {
    std::vector<std::string> result;
    result.reserve(replacements.size());
    for (const auto& r : replacements) result.push_back(r.searchFor);
    return result;
}

// Compound words come first, then the single words, then the words with a break on one side only.
// IDs are positions in this list, so moving a row or a group renumbers the entries after it.
std::vector<Replacement> makeWordReplacements(const std::string& m) {
    std::vector<Replacement> result;
    for (const auto& [word, parts] : GlyphNameReplacements::compoundWords()) {
        std::string replacement = m;
        for (size_t i = 0; i < parts.size(); ++i) {
            // Parts are parted by two markers and the outer edges get one: with | for the marker,
            // "arrowhead" becomes |arrow||head|. Such runs may stand for now, since collapsed() in
            // the display code later folds each to one marker.
            if (i > 0) replacement += m + m;
            replacement += parts[i];
        }
        replacement += m;
        result.push_back({std::string(word), replacement});
    }
    for (std::string_view word : GlyphNameReplacements::singleWords()) {
        // The word itself stays in its replacement, so shorter words inside it can still be cut by
        // their own entries: "headed" gives |headed|, and "head" then gives ||head|ed|.
        result.push_back({std::string(word), m + std::string(word) + m});
    }
    // These words get a break in front only, so that endings stay attached: "centered" becomes
    // |centered and not |center|ed.
    for (std::string_view word : {"center", "centre", "lith"}) {
        result.push_back({std::string(word), m + std::string(word)});
    }
    // Only a break after the word. One before it would cut "feminine" into "femi" and "nine". The
    // break after it also cuts "nineteen" into nine|teen, which the correction row "nine tee"
    // joins again.
    result.push_back({"nine", "nine" + m});
    return result;
}

// Both sides of a row go through replaceBlanks(), as a correction may keep some breaks while it
// removes others: "_ cap " becomes "_cap ", which loses the first break and keeps the last.
std::vector<Replacement> makeFinalCorrections(const std::string& m) {
    std::vector<Replacement> result;
    for (const auto& [search, replace] : GlyphNameReplacements::finalCorrectionTable()) {
        result.push_back({replaceBlanks(search, m), replaceBlanks(replace, m)});
    }
    return result;
}

// Every code point of the break and the join marker.
std::unordered_set<char32_t> markerScalars(const GlyphNameMarkers& markers) {
    // A set, because the markers can share code points: both visible ones end in U+FE0F, so the
    // set holds three code points for them and not four.
    std::unordered_set<char32_t> scalars;
    for (char32_t c : unicode::codePoints(markers.breakMarker)) scalars.insert(c);
    for (char32_t c : unicode::codePoints(markers.joinMarker)) scalars.insert(c);
    return scalars;
}

// The text without the given code points.
std::string without(std::string_view text, const std::unordered_set<char32_t>& removed) {
    // Fast path: the markers are not ASCII, so plain ASCII holds none of them.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::string(text);
    }
    // Valid UTF-8 without ASCII among the removed code points: the kept characters' bytes are
    // copied as they stand (a round trip through code points gives the same bytes).
    if (std::none_of(removed.begin(), removed.end(), [](char32_t c) { return c < 0x80; })) {
        std::string result;
        // The result can only be shorter than the text or equal to it, so one allocation is
        // enough.
        result.reserve(text.size());
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        const auto length = static_cast<int32_t>(text.size());
        bool valid = true;
        for (int32_t i = 0; i < length && valid;) {
            // U8_NEXT moves i past the whole character, so its first byte has to be remembered for
            // the copy below.
            const int32_t start = i;
            UChar32 c = 0;
            U8_NEXT(bytes, i, length, c);
            // A negative value means ill-formed UTF-8. The partial result is then dropped and the
            // whole text goes through the code point route below.
            if (c < 0) {
                valid = false;
            } else if (c < 0x80 || !removed.count(static_cast<char32_t>(c))) {
                // The bytes from start up to i are one character: for "a", U+200B, "b" the
                // one-byte pieces are copied and the three bytes between them are skipped, which
                // gives "ab".
                result.append(text.data() + start, static_cast<size_t>(i - start));
            }
        }
        if (valid) return result;
    }
    // Reached for ill-formed text or when an ASCII code point is to be removed. The text is
    // decoded and encoded anew, so its bytes need not come back unchanged.
    std::u32string kept;
    for (char32_t c : unicode::codePoints(text)) {
        if (!removed.count(c)) kept.push_back(c);
    }
    return unicode::utf8(kept);
}

// Entry i belongs to replacements[i]. Different rows can become equal here, as "even ths" and
// "eventh s" both give "evenths"; they keep their own positions and must not be merged, or the
// later IDs would point to the wrong rows.
std::vector<std::string> withoutMarkers(const std::vector<Replacement>& replacements,
                                        const std::unordered_set<char32_t>& markers) {
    std::vector<std::string> result;
    for (const auto& r : replacements) result.push_back(without(r.searchFor, markers));
    return result;
}

}  // namespace

// The code points in the third member have to match those of the two marker strings, as trimming
// goes by the list while replacing and collapsing go by the strings.
const GlyphNameMarkers& GlyphNameMarkers::standard() {
    static const GlyphNameMarkers markers{string::zeroWidthSpace, string::zeroWidthNoBreakSpace,
                                          {character::zeroWidthSpace, character::zeroWidthNoBreakSpace}};
    return markers;
}

// Each marker is a symbol followed by U+FE0F, which asks for its emoji form. Trimming works by
// single code points, so U+FE0F is listed on its own; without it, trimming from the end would stop
// at once and leave the marker.
const GlyphNameMarkers& GlyphNameMarkers::visible() {
    static const GlyphNameMarkers markers{"\u2702\uFE0F", "\u25AA\uFE0F", {U'\u2702', U'\uFE0F', U'\u25AA'}};
    return markers;
}

// A linear search is enough for the two or three code points of a mode.
bool GlyphNameMarkers::isMarkerCharacter(char32_t c) const {
    return std::find(markerCharacters.begin(), markerCharacters.end(), c) != markerCharacters.end();
}

// The delegated constructor keeps the address of the markers, which works because forMode()
// returns a reference to a static object that outlives the tables.
GlyphNameReplacements::GlyphNameReplacements(bool visibleMarkers)
    : GlyphNameReplacements(GlyphNameMarkers::forMode(visibleMarkers)) {}

// Members are initialized in the order of their declaration in the class, not in the order written
// here, and some depend on it: wordTrie reads orderedWordReplacements, and finalCorrectionsTrie
// reads finalCorrections. The trie of corrections computes its own set of marker code points
// because breakScalars is declared after it and does not exist yet at that point.
GlyphNameReplacements::GlyphNameReplacements(const GlyphNameMarkers& markers)
    : breakOnlyAtEndOfNameComponent{{"comb", markers.breakMarker + "comb"},
                                    {"cmb", markers.breakMarker + "cmb"},
                                    {"mod", markers.breakMarker + "mod"}},
      orderedWordReplacements(makeWordReplacements(markers.breakMarker)),
      wordTrie(searchTexts(orderedWordReplacements)),
      finalCorrections(makeFinalCorrections(markers.breakMarker)),
      finalCorrectionsTrie(withoutMarkers(finalCorrections, markerScalars(markers))),
      breakBeforePeriod(markers.breakMarker + "."),
      breakBeforeUnderscore(markers.breakMarker + "_"),
      breakScalars(markerScalars(markers)),
      markers_(&markers) {}

// A function-local static is initialized once even when several threads make the first call
// together, and the tables are handed out as const from then on.
const GlyphNameReplacements& GlyphNameReplacements::standard() {
    static const GlyphNameReplacements tables(false);
    return tables;
}

const GlyphNameReplacements& GlyphNameReplacements::visible() {
    static const GlyphNameReplacements tables(true);
    return tables;
}

// The tries hold search texts without markers, so a text must lose its markers before the lookup.
// A match is therefore only a candidate: "circled" is found for the row "circle d" whether or not
// a break stands before the "d", and the replacement that follows decides by searching the marked
// text.
std::string GlyphNameReplacements::searchBytes(std::string_view text) const { return without(text, breakScalars); }

// Matching is case-sensitive, hence both "bold-" and "Bold-". Some words occur twice, such as
// "accent", "palatal" and "forty", and "retroflex" is also a compound word. Applying such an entry
// again would only add markers beside the word, which are collapsed later.
const std::vector<std::string_view>& GlyphNameReplacements::singleWords() {
    static const std::vector<std::string_view> words{
        "above", "below", "accent", "actually", "anchor", "angle", "annotation", "APL", "approximately",
        "ascender", "ascii", "benzene", "bold-", "Bold-", "bottom", "black", "white", "bracket", "breaking",
        "bridge", "click", "clockwise", "clock", "closed", "consonant", "constant", "containsas", "contains",
        "corner", "crossed", "current", "dagesh", "delimiter", "departing", "descender", "diagonal", "digraph",
        "divider", "dotless", "dotted", "elementof", "element", "ellipsis", "equal", "equivalent", "extra",
        "feminine", "flattened", "fraction", "from", "geometrically", "glottal", "graphic", "greater",
        "subgroup", "group", "half", "headed", "head", "high", "horizontal", "image", "inferior", "integral",
        "inverted", "iteration", "joiner", "joined", "joining", "lateral", "leader", "left", "right",
        "lengthen", "letter", "linear", "logical", "lower", "mark", "masculine", "middle", "mono-", "neither",
        "normal", "oblique", "odd", "open", "operator", "original", "ornament", "overbar", "overlay",
        "overline", "override", "over", "palatal", "palaung", "parenthesis", "percussive", "pointing",
        "powers", "precedes", "precede", "punctuation", "raised", "reversed", "rounded", "sans-",
        "superscript", "subscript", "script", "section", "separator", "serif", "short", "long", "sign",
        "small", "medium", "large", "space", "spacing", "squirrel", "stage", "staters", "stop", "straight",
        "stroke", "succeeds", "succeed", "superior", "symbol", "talents", "through", "tone", "transposition",
        "turned", "upper", "under", "vertical", "vowel", "width", "wiggly", "with", "zigzag", "hundred",
        "thousand", "millions", "billions", "trillions", "eleventh", "eleven", "twelvths", "twelvth",
        "twelfths", "twelfth", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen",
        "eighteen", "nineteen", "teenth", "zero", "two", "thirds", "third", "three", "forty", "fourths",
        "fourth", "four", "quarters", "quarter", "fifty", "fifths", "fifth", "five", "sixty", "sixths",
        "sixth", "six", "seventy", "sevenths", "seventh", "seven", "eighty", "eighths", "eighth", "eight",
        "ninety", "ninths", "ninth", "tenths", "tenth", "twenty", "thirty", "forty", "fifty", "dbl", "double",
        "triple", "quadruple", "triangle", "rectangle", "triangular", "rectangular", "circular", "circled",
        "circle", "squared", "square", "abkhasian", "byelorussian", "belarusian", "carystian", "cyrenaic",
        "delphic", "chinese", "epidaurean", "hermionian", "messenian", "naxian", "stratian", "thespian",
        "troezenian", "ukrainian", "western", "thai", "colon", "semicolon", "comma", "exclamation", "hyphen",
        "period", "prime", "question", "quotation", "solidus", "accent", "acute", "apostrophe", "breve",
        "caron", "cedilla", "dieresis", "diaeresis", "dots", "hook", "macron", "ogonek", "pneumata", "tail",
        "tilde", "titlo", "tonos", "umlaut", "dialytika", "psiliperispomeni", "dasiaperispomeni",
        "perispomeni", "prosgegrammeni", "ypogegrammeni", "emphatic", "palatal", "retroflex", "even", "-", "_",
    };
    return words;
}

// Each pair holds the word to find and the parts to show in its place. The parts joined together
// must spell the word exactly, since they replace it: a letter missing from a part would be
// missing from the displayed name.
const std::vector<std::pair<std::string_view, std::vector<std::string_view>>>& GlyphNameReplacements::compoundWords() {
    static const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> words{
        {".notdef", {".not", "def"}},
        {"alternateform", {"alternate", "form"}},
        {"andtail", {"and", "tail"}},
        {"anusvaraoneAligali", {"anusvara", "one", "Ali", "gali"}},
        {"arrowhead", {"arrow", "head"}},
        {"atendof", {"at", "end", "of"}},
        {"barextrahigh", {"bar", "extra", "high"}},
        {"barhigh", {"bar", "high"}},
        {"barmid", {"bar", "mid"}},
        {"barlow", {"bar", "low"}},
        {"barextralow", {"bar", "extra", "low"}},
        {"beginlow", {"begin", "low"}},
        {"butnot", {"but", "not"}},
        {"centerline", {"center", "line"}},
        {"centralization", {"central", "ization"}},
        {"circumflex", {"circum", "flex"}},
        {"crosshatch", {"cross", "hatch"}},
        {"doesnot", {"does", "not"}},
        {"dotaccent", {"dot", "accent"}},
        {"endof", {"end", "of"}},
        {"equalor", {"equal", "or"}},
        {"heraeumoneplethron", {"heraeum", "one", "plethron"}},
        {"orequal", {"or", "equal"}},
        {"notequal", {"not", "equal"}},
        {"endlow", {"end", "low"}},
        {"equalto", {"equal", "to"}},
        {"fishhook", {"fish", "hook"}},
        {"greaterthan", {"greater", "than"}},
        {"grinningfaceonelargeandoneeye", {"grinning", "face", "one", "large", "and", "one", "eye"}},
        {"lefttoright", {"left", "to", "right"}},
        {"righttoleft", {"right", "to", "left"}},
        {"lessthan", {"less", "than"}},
        {"modcomb", {"mod", "comb"}},
        {"oldgeorgian", {"old", "georgian"}},
        {"pahawhhmong", {"pahawh", "hmong"}},
        {"perem", {"per", "em"}},
        {"perten", {"per", "ten"}},
        {"quotationmark", {"quotation", "mark"}},
        {"retroflex", {"retro", "flex"}},
        {"sukunround", {"sukun", "round"}},
        {"swashtail", {"swash", "tail"}},
        {"sansbold", {"sans", "bold"}},
        {"sansitalic", {"sans", "italic"}},
        {"sansbolditalic", {"sans", "bold", "italic"}},
        {"bolditalic", {"bold", "italic"}},
        {"boldscript", {"bold", "script"}},
        {"tailless", {"tail", "less"}},
        {"tortoiseshell", {"tortoise", "shell"}},
        {"verticalline", {"vertical", "line"}},
        {"lowrightring", {"low", "right", "ring"}},
        {"lowring", {"low", "ring"}},
        {"threerings", {"three", "rings"}},
        {"Aring", {"A", "ring"}},
        {"aring", {"a", "ring"}},
        {"Uring", {"U", "ring"}},
        {"uring", {"u", "ring"}},
        {"wring", {"w", "ring"}},
        {"yring", {"y", "ring"}},
    };
    return words;
}

// Rows undo cuts made inside longer words. "under" cuts "thunder" into th|under and the row "th
// under" joins it; "constant" cuts "constantine" and the row "onstant ine" joins that. Leaving out
// the first letter lets one row serve both "constantine" and "Constantine".
const std::vector<std::pair<std::string_view, std::string_view>>& GlyphNameReplacements::finalCorrectionTable() {
    // Later rows build on earlier ones: six|th|s first becomes sixth|s by "six th" and then
    // "sixths" by "sixth s", so the order matters. A row that ends in a blank needs a break after
    // its word and so leaves the last word of a name alone, as outer markers are trimmed before
    // the corrections run.
    static const std::vector<std::pair<std::string_view, std::string_view>> table{
        {"onstant ine", "onstantine"}, {"circle d", "circled"}, {"circledieresis", "circle dieresis"},
        {"C over", "Cover"}, {"Cl over", "Clover"}, {"cock tail", "cocktail"}, {"head ed", "headed"},
        {"mark er", "marker"}, {"precede s", "precedes"}, {"ect angle", "ectangle"}, {"s tone", "stone"},
        {"S tone", "Stone"}, {"succeed s", "succeeds"}, {"Square d", "Squared"}, {"square d", "squared"},
        {"tail aing", "tailaing"}, {"th under", "thunder"}, {"two short s", "two shorts"}, {"s y ring", "syring"},
        {" a ring", "aring"}, {" u ring", "uring"}, {"_ brush ", "_brush "}, {"_ cap ", "_cap "},
        {"_ corner ", "_corner "}, {"_ part ", "_part "}, {"_ segment ", "_segment "}, {"_ smart ", "_smart "},
        {"two o ", "twoo "}, {"e two rk", "etwork"}, {"s even", "seven"}, {"S even", "Seven"},
        {"W eight s", "Weights"}, {"W eight", "Weight"}, {"w eight s", "weights"}, {"w eight", "weight"},
        {"l even", "leven"}, {"four tee", "fourtee"}, {"six tee", "sixtee"}, {"seven tee", "seventee"},
        {"eight ee", "eightee"}, {"nine tee", "ninetee"}, {"six ty", "sixty"}, {"even ty", "eventy"},
        {"eight y", "eighty"}, {"nine ty", "ninety"}, {"hundred s ", "hundreds "}, {"thousand s ", "thousands "},
        {"third s ", "thirds "}, {"four th", "fourth"}, {"fourth s", "fourths"}, {"quarter s", "quarters"},
        {"fifth s", "fifths"}, {"six th", "sixth"}, {"sixth s", "sixths"}, {"even th", "eventh"},
        {"even ths", "evenths"}, {"eventh s", "evenths"}, {"eight h", "eighth"}, {"eighth s", "eighths"},
        {"ninth s", "ninths"}, {"tenth s", "tenths"}, {"twelvth s", "twelvths"}, {"twelfth s", "twelfths"},
        {"teen th", "teenth"}, {"teenth s ", "teenths "},
    };
    return table;
}

}  // namespace kn
