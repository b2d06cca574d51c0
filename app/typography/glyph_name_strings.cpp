/*
 * Turns a glyph name into a display text with markers where a line may break, and caches the
 * results. splitGlyphNameIntoWords() cuts the name at separators and known words and may leave
 * runs of markers; applyFinalCorrections() adds breaks at case and number changes, folds the runs,
 * rejoins wrongly cut words and protects the last character with a join marker. The second step
 * relies on the first and must run in the same marker mode. GlyphNameStrings wraps both in a map
 * guarded by a mutex, and a counter for each thread can suspend storing.
 */
#include "app/typography/glyph_name_strings.hpp"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include "app/foundation/special_characters.hpp"
#include "app/foundation/string_extensions.hpp"
#include "app/typography/glyph_name_replacements.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

namespace {

// Replaces every occurrence of `search`, scanning left to right, occurrences not overlapping.
// Byte-wise on UTF-8, which matches whole code points only.
void replaceAll(std::string& text, std::string_view search, std::string_view replacement) {
    // An empty search text would be found at every position without moving on, and the loop below
    // would not end.
    if (search.empty()) return;
    size_t position = text.find(search);
    if (position == std::string::npos) return;
    std::string result;
    // Room for about two replacements; with more of them the string grows as needed.
    result.reserve(text.size() + replacement.size() * 2);
    size_t start = 0;
    while (position != std::string::npos) {
        result.append(text, start, position - start);
        result.append(replacement);
        // The search goes on behind the match in the old text, so inserted text is not searched
        // again. This matters because a replacement often contains its own search word, as |clock|
        // does for "clock".
        start = position + search.size();
        position = text.find(search, start);
    }
    result.append(text, start, std::string::npos);
    text = std::move(result);
}

std::string trimmed(std::string_view text, const GlyphNameMarkers& markers) {
    // Markers are not ASCII: a text that begins and ends with ASCII has none to trim.
    if (text.empty() || (static_cast<unsigned char>(text.front()) < 0x80 && static_cast<unsigned char>(text.back()) < 0x80)) {
        return std::string(text);
    }
    // Trimming goes by code points, not by whole markers, and takes break and join markers in any
    // mix. A text made of nothing else becomes empty.
    std::u32string scalars = unicode::codePoints(text);
    size_t begin = 0;
    size_t end = scalars.size();
    while (begin < end && markers.isMarkerCharacter(scalars[begin])) ++begin;
    while (end > begin && markers.isMarkerCharacter(scalars[end - 1])) --end;
    if (begin == 0 && end == scalars.size()) return std::string(text);
    return unicode::utf8(std::u32string_view(scalars).substr(begin, end - begin));
}

// Whether the text holds only plain ASCII (but CR, which joins a following LF) and the standard
// markers, which are control characters: each of them forms a character of its own, of one byte
// or of the marker's three.
bool isSimpleText(std::string_view text) {
    // The visible markers are not accepted here, so texts that hold them take the slower route
    // through the break iterator.
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80 && byte != '\r') {
            ++i;
        } else if (text.compare(i, 3, string::zeroWidthSpace) == 0 ||
                   text.compare(i, 3, string::zeroWidthNoBreakSpace) == 0) {
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

// The user-perceived characters (grapheme clusters) of a UTF-8 text.
std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> result;
    result.reserve(text.size());
    if (isSimpleText(text)) {
        for (size_t i = 0; i < text.size();) {
            const size_t length = static_cast<unsigned char>(text[i]) < 0x80 ? 1 : 3;
            result.push_back(text.substr(i, length));
            i += length;
        }
        return result;
    }
    // A break iterator holds its text and position and so can't be used by two threads at once.
    // One for each thread avoids both a lock and the cost of creating one for each call.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        return std::unique_ptr<icu::BreakIterator>(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    }();
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    // Without an iterator the text is cut at code points instead: each piece takes a first byte
    // and the continuation bytes (binary 10xxxxxx) after it.
    if (!iterator || U_FAILURE(status)) {
        utext_close(utext);
        for (size_t i = 0; i < text.size();) {
            size_t length = 1;
            while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) ++length;
            result.push_back(text.substr(i, length));
            i += length;
        }
        return result;
    }
    // For a UText opened on UTF-8 the boundaries are byte offsets, so they can be used on the text
    // directly.
    iterator->setText(utext, status);
    int32_t start = iterator->first();
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; start = end, end = iterator->next()) {
        result.push_back(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    }
    utext_close(utext);
    return result;
}

// The character must not be empty, as a byte is read in any case; the pieces from characters()
// never are. Ill-formed UTF-8 gives U+FFFD.
char32_t firstScalar(std::string_view character) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(character.data());
    int32_t i = 0;
    UChar32 c = 0;
    U8_NEXT(bytes, i, static_cast<int32_t>(character.size()), c);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

using character_set::isUpperHexDigit;

// One byte in all, so CR followed by LF, which is a single character of two bytes, does not count.
bool isASCII(std::string_view character) { return character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80; }
bool isLowercase(std::string_view character) {
    if (isASCII(character)) return character[0] >= 'a' && character[0] <= 'z';
    return unicode::isLowercase(firstScalar(character));
}
bool isUppercase(std::string_view character) {
    if (isASCII(character)) return character[0] >= 'A' && character[0] <= 'Z';
    return unicode::isUppercase(firstScalar(character));
}
// Beyond ASCII, whatever has a numeric type in Unicode counts, so "½" is a number too.
bool isNumber(std::string_view character) {
    if (isASCII(character)) return character[0] >= '0' && character[0] <= '9';
    return u_getIntPropertyValue(static_cast<UChar32>(firstScalar(character)), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}
bool consistsOfUpperHexDigits(std::string_view character) {
    if (isASCII(character)) return isUpperHexDigit(static_cast<unsigned char>(character[0]));
    for (char32_t c : unicode::codePoints(character)) {
        if (!isUpperHexDigit(c)) return false;
    }
    return true;
}

// Runs of the marker become one, and leading and trailing ones go.
std::string collapsed(std::string_view text, std::string_view marker) {
    std::string result;
    bool pending = false;
    const auto take = [&](std::string_view c) {
        if (c == marker) {
            // A marker is only noted here and written when another character follows. At the start
            // nothing is noted, and at the end nothing follows, so with | for the marker "|a||b|"
            // becomes "a|b".
            pending = !result.empty();
            return;
        }
        if (pending) result += marker;
        pending = false;
        result += c;
    };
    if (isSimpleText(text)) {
        // The characters one by one as characters() gives them, without listing them.
        result.reserve(text.size());
        for (size_t i = 0; i < text.size();) {
            const size_t length = static_cast<unsigned char>(text[i]) < 0x80 ? 1 : 3;
            take(text.substr(i, length));
            i += length;
        }
        return result;
    }
    for (std::string_view c : characters(text)) take(c);
    return result;
}

// The "uni" rule: uni00410042 becomes uni, 0041, 0042 with break markers between them.
std::string applyUniRule(const std::string& piece, const std::string& m) {
    // Only whole groups of four upper-case hexadecimal digits qualify: "uni", "uni004" and
    // "uni00e4" come back unchanged. The pieces passed by splitGlyphNameIntoWords() hold no
    // period, so the suffix is empty for them.
    if (piece.rfind("uni", 0) != 0) return piece;
    const size_t period = piece.find('.');
    const std::string base = piece.substr(0, period);
    const std::string suffix = period == std::string::npos ? std::string() : piece.substr(period);
    const std::string digits = base.substr(3);
    if (digits.empty() || digits.size() % 4 != 0) return piece;
    for (char c : digits) {
        if (!isUpperHexDigit(static_cast<unsigned char>(c))) return piece;
    }
    std::string result = "uni";
    for (size_t i = 0; i < digits.size(); i += 4) result += m + digits.substr(i, 4);
    return result + suffix;
}

bool endsWith(const std::string& text, std::string_view ending) {
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

std::string splitGlyphNameIntoWords(std::string_view name, bool visibleMarkers) {
    if (name.empty()) return std::string();
    const GlyphNameReplacements& tables = GlyphNameReplacements::forMode(visibleMarkers);
    const std::string& m = tables.markers().breakMarker;

    // Pieces: the separators "." and "_" each on their own, empty pieces dropped.
    std::vector<std::string> pieces;
    std::string current;
    for (char c : name) {
        if (c == '.' || c == '_') {
            if (!current.empty()) pieces.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before it collects
            // the next piece. "a_b.alt" gives the pieces a, _, b, ., alt.
            current.clear();
            pieces.emplace_back(1, c);
        } else {
            current += c;
        }
    }
    if (!current.empty()) pieces.push_back(std::move(current));

    std::string text;
    for (std::string& piece : pieces) {
        if (piece != "." && piece != "_") {
            piece = applyUniRule(piece, m);
            // The ending must close the component, so "gravecomb" becomes grave|comb while
            // "combgrave" is left alone here. The first ending that fits wins.
            for (const Replacement& ending : tables.breakOnlyAtEndOfNameComponent) {
                if (endsWith(piece, ending.searchFor)) {
                    piece = piece.substr(0, piece.size() - ending.searchFor.size()) + ending.replaceWith;
                    break;
                }
            }
        }
        text += piece;
    }

    // The IDs are found once, in the text without markers, before anything is replaced. A
    // candidate may no longer match the marked text: "modcomb" is already mod|comb by its ending,
    // so the entry "modcomb" is found but changes nothing.
    for (int64_t id : tables.wordTrie.replacementIDs(tables.searchBytes(text))) {
        const Replacement& r = tables.orderedWordReplacements[static_cast<size_t>(id)];
        // Each replacement works on the result of the ones before it: |arrow||head| becomes
        // |arrow|||head|| through "head". The runs are left for applyFinalCorrections().
        replaceAll(text, r.searchFor, r.replaceWith);
    }
    return trimmed(text, tables.markers());
}

std::string applyFinalCorrections(std::string_view input, bool visibleMarkers) {
    if (input.empty()) return std::string();
    const GlyphNameReplacements& tables = GlyphNameReplacements::forMode(visibleMarkers);
    const GlyphNameMarkers& markers = tables.markers();
    const std::string& m = markers.breakMarker;

    std::string text(input);
    // The words may already have put a marker before "_", so this can double it; the collapsing
    // below evens that out.
    replaceAll(text, ".", tables.breakBeforePeriod);
    replaceAll(text, "_", tables.breakBeforeUnderscore);

    // Pair pass: breaks at case changes and between numbers and other characters.
    {
        // The views refer to text, which is why the result is built in a separate string and text
        // is replaced only when the loop is done with them.
        const std::vector<std::string_view> chars = characters(text);
        std::string output(chars.front());
        for (size_t i = 1; i < chars.size(); ++i) {
            const std::string_view a = chars[i - 1];
            const std::string_view b = chars[i];
            bool breakBefore = false;
            // Keeps names such as "u1F600" together, where the change from "u" to a digit would
            // otherwise get a break.
            if (a == "u" && isUpperHexDigit(firstScalar(b))) {
                breakBefore = false;
            } else if (isLowercase(a) && isUppercase(b)) {
                // "A1" stays whole because both characters are upper-case hexadecimal digits,
                // while "G1" becomes G|1. A marker counts as a non-number, so a digit next to one
                // gains a second marker, which is collapsed below.
                breakBefore = true;
            } else if (isNumber(a) != isNumber(b) && !(consistsOfUpperHexDigits(a) && consistsOfUpperHexDigits(b))) {
                breakBefore = true;
            }
            if (breakBefore) output += m;
            output += b;
        }
        text = std::move(output);
    }

    // This has to come before the corrections, whose search texts hold single markers: "circle||d"
    // would not match "circle|d".
    text = collapsed(text, m);
    text = collapsed(text, markers.joinMarker);
    text = trimmed(text, markers);

    // As with the words, the IDs only name candidates; a correction takes effect where the text
    // has breaks exactly as in its search text.
    for (int64_t id : tables.finalCorrectionsTrie.replacementIDs(tables.searchBytes(text))) {
        const Replacement& r = tables.finalCorrections[static_cast<size_t>(id)];
        replaceAll(text, r.searchFor, r.replaceWith);
    }

    // A break with a single character after it is dropped.
    {
        const std::vector<std::string_view> chars = characters(text);
        if (chars.size() >= 2 && chars[chars.size() - 2] == m) {
            bool lastBreak = chars.back() != m;
            if (lastBreak) {
                // The views point into text, so the difference of the pointers is the byte offset
                // of the break: "alpha|1" becomes "alpha1".
                const size_t offset = static_cast<size_t>(chars[chars.size() - 2].data() - text.data());
                text.erase(offset, m.size());
            }
        }
    }
    {
        // The characters are listed again because the erase above may have moved the bytes the
        // earlier views pointed to.
        const std::vector<std::string_view> chars = characters(text);
        if (!chars.empty()) {
            const size_t offset = static_cast<size_t>(chars.back().data() - text.data());
            text.insert(offset, markers.joinMarker);
        }
    }
    // For a single character the join marker was inserted at the very start, and this removes it
    // again.
    return trimmed(text, markers);
}

// With | for the break and ^ for the join marker, "arrowhead" becomes arrow|hea^d.
std::string glyphNameDisplayText(std::string_view name, bool visibleMarkers) {
    return applyFinalCorrections(splitGlyphNameIntoWords(name, visibleMarkers), visibleMarkers);
}

namespace {

// A counter and not a flag, so that StoringPaused objects can be nested: storing resumes on this
// thread when the last one is gone. Each must be destroyed on the thread that created it.
thread_local int namesStoringPaused = 0;

}  // namespace

GlyphNameStrings::StoringPaused::StoringPaused() { ++namesStoringPaused; }
GlyphNameStrings::StoringPaused::~StoringPaused() { --namesStoringPaused; }

GlyphNameStrings& GlyphNameStrings::shared() {
    static GlyphNameStrings instance;
    return instance;
}

GlyphNameStrings::GlyphNameStrings(size_t cacheLimit) : cacheLimit_(cacheLimit) {}

// With useCache false only the lookup is skipped; the new result is still stored and replaces an
// earlier one.
std::string GlyphNameStrings::displayName(std::string_view name, bool useCache) {
    const std::string key(name);
    if (useCache) {
        std::lock_guard guard(lock_);
        if (auto it = glyphNamesCache_.find(key); it != glyphNamesCache_.end()) return it->second;
    }
    // Computed without holding the lock, so other threads are not held up. Two threads may work
    // out the same name at once, and the later one stores an equal text.
    std::string result = glyphNameDisplayText(name);
    // A pause stops storing only; names already in the cache are still served from it.
    if (namesStoringPaused > 0) return result;
    {
        std::lock_guard guard(lock_);
        // A full cache is emptied as a whole before the new entry goes in, so it keeps at least
        // that one entry even with a limit of 0.
        if (glyphNamesCache_.size() >= cacheLimit_) glyphNamesCache_.clear();
        glyphNamesCache_[key] = result;
    }
    return result;
}

// The result matches the names by position, repeats included. The lock is taken anew for each
// name, so another thread may clear the cache in between.
std::vector<std::string> GlyphNameStrings::displayNames(const std::vector<std::string>& names, bool useCache) {
    std::vector<std::string> result;
    result.reserve(names.size());
    for (const auto& name : names) result.push_back(displayName(name, useCache));
    return result;
}

void GlyphNameStrings::clearCache() {
    std::lock_guard guard(lock_);
    glyphNamesCache_.clear();
}

size_t GlyphNameStrings::cachedCount() const {
    std::lock_guard guard(lock_);
    return glyphNamesCache_.size();
}

}  // namespace kn
