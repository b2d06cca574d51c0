/*
 * Finds where a word may be hyphenated by choosing a dictionary file for a language tag and
 * running libhyphen over a lower-cased copy of the word. A tag is turned into file stems, and the
 * first one whose file loads becomes a shared hyphenator, remembered both by tag and by resolved
 * path under one process-wide lock. Each word is then encoded as its dictionary expects, under
 * that dictionary's own lock, and the marks that come back, one per code point, are mapped to
 * UTF-16 offsets in the original word.
 */
#include "platform/native/text/hyphenator.hpp"

#include "platform/native/text/hyphen_patterns.hpp"

#include <hyphen.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace kn::text {

struct Hyphenator::Dictionary {
    std::unique_ptr<HyphenPatterns> patterns;  // read by our loader, which is libhyphen's own made fast
    // Borrowed from `patterns`, so the destructor closes the converter alone.
    HyphenDict* dict = nullptr;                // the patterns' dictionary
    UConverter* converter = nullptr;           // null for UTF-8 dictionaries
    std::mutex mutex;                          // libhyphen and the converter are used by one thread at a time
    ~Dictionary() {
        if (converter) ucnv_close(converter);
    }
};

Hyphenator::Hyphenator(std::unique_ptr<Dictionary> dictionary) : dictionary_(std::move(dictionary)) {}
// Defaulted here rather than in the header because deleting the `unique_ptr` needs the complete
// `Dictionary`.
Hyphenator::~Hyphenator() = default;

std::string Hyphenator::dictionaryFolder() { return "/usr/share/hyphen"; }

namespace {

// "de-DE", "de_DE.UTF-8", "en-Latn-US" → candidate file stems, most specific first.
std::vector<std::string> dictionaryStems(const std::string& language) {
    std::string tag = language.substr(0, language.find_first_of(".@"));
    std::replace(tag.begin(), tag.end(), '-', '_');
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty parts are skipped, so "de__DE" splits like "de_DE"; an empty tag leaves no parts and
    // so no stems.
    while (start <= tag.size()) {
        size_t end = tag.find('_', start);
        if (end == std::string::npos) end = tag.size();
        if (end > start) parts.push_back(tag.substr(start, end - start));
        start = end + 1;
    }
    if (parts.empty()) return {};
    for (auto& c : parts[0]) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::vector<std::string> stems;
    std::string language0 = parts[0];
    std::string region;
    // Only parts of two or three characters count as a region, and the last one wins: "en-Latn-US"
    // passes over "Latn" and yields "en_US", then "en".
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].size() == 2 || parts[i].size() == 3) {
            region = parts[i];
            for (auto& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    if (!region.empty()) stems.push_back(language0 + "_" + region);
    stems.push_back(language0);
    return stems;
}

}  // namespace

std::shared_ptr<const Hyphenator> Hyphenator::forLanguage(const std::string& language) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Hyphenator>> byPath;
    static std::map<std::string, std::shared_ptr<const Hyphenator>> byLanguage;
    std::lock_guard lock(mutex);
    // A null entry is a hit too: a language found to have no dictionary is not looked up on disk
    // again.
    if (auto it = byLanguage.find(language); it != byLanguage.end()) return it->second;
    std::shared_ptr<const Hyphenator> found;
    for (const auto& stem : dictionaryStems(language)) {
        std::error_code error;
        const auto path = std::filesystem::path(dictionaryFolder()) / ("hyph_" + stem + ".dic");
        if (!std::filesystem::exists(path, error)) continue;
        // Links are resolved first, so two names for one file share one loaded dictionary.
        const auto canonical = std::filesystem::canonical(path, error).string();
        if (auto it = byPath.find(canonical); it != byPath.end()) {
            found = it->second;
            break;
        }
        auto dictionary = std::make_unique<Dictionary>();
        dictionary->patterns = HyphenPatterns::load(canonical);
        if (!dictionary->patterns) continue;
        dictionary->dict = dictionary->patterns->dictionary();
        if (!dictionary->dict->utf8) {
            UErrorCode status = U_ZERO_ERROR;
            dictionary->converter = ucnv_open(dictionary->dict->cset, &status);
            // A dictionary whose character set ICU cannot convert is dropped, and the next, less
            // specific stem gets its turn.
            if (U_FAILURE(status)) continue;
        }
        found = std::shared_ptr<const Hyphenator>(new Hyphenator(std::move(dictionary)));
        byPath[canonical] = found;
        break;
    }
    // Keyed by the tag as given: "de-DE" and "de_DE" get an entry each, but both reach the same
    // hyphenator through `byPath`.
    byLanguage[language] = found;
    return found;
}

std::vector<size_t> Hyphenator::hyphenationPoints(std::u16string_view word) const {
    // Lower-case code point by code point, remembering where each code point starts.
    std::u16string lower;
    std::vector<size_t> offsets;  // UTF-16 offset of each code point
    for (size_t i = 0; i < word.size();) {
        char32_t c;
        const size_t start = i;
        U16_NEXT(word.data(), i, word.size(), c);
        offsets.push_back(start);
        // The simple mapping gives one code point for one, so `lower` holds as many code points as
        // `offsets`; a full mapping that expands a letter would shift the marks read below.
        const UChar32 l = u_tolower(static_cast<UChar32>(c));
        if (U_IS_BMP(l)) {
            lower.push_back(static_cast<char16_t>(l));
        } else {
            lower.push_back(static_cast<char16_t>(U16_LEAD(l)));
            lower.push_back(static_cast<char16_t>(U16_TRAIL(l)));
        }
    }
    if (offsets.size() < 2) return {};

    // Held until return, as both the converter and the libhyphen call below use the shared
    // dictionary.
    std::lock_guard lock(dictionary_->mutex);
    std::string bytes;
    UErrorCode status = U_ZERO_ERROR;
    if (dictionary_->converter) {
        bytes.resize(lower.size() * 4 + 4);
        const int32_t n = ucnv_fromUChars(dictionary_->converter, bytes.data(), static_cast<int32_t>(bytes.size()),
                                          lower.data(), static_cast<int32_t>(lower.size()), &status);
        // The marks are indexed by byte here, so each code point must have become exactly one byte
        // for mark k to belong to `offsets[k]`.
        if (U_FAILURE(status) || n != static_cast<int32_t>(offsets.size())) return {};  // not one byte a character
        bytes.resize(static_cast<size_t>(n));
        // Characters the encoding lacks come out as substitutes; such words are not hyphenated.
        if (bytes.find('\x1a') != std::string::npos) return {};
    } else {
        // A UTF-16 unit needs at most three bytes of UTF-8; a surrogate pair needs four for its
        // two units.
        bytes.resize(lower.size() * 3 + 4);
        int32_t n = 0;
        u_strToUTF8(bytes.data(), static_cast<int32_t>(bytes.size()), &n, lower.data(), static_cast<int32_t>(lower.size()),
                    &status);
        if (U_FAILURE(status)) return {};
        bytes.resize(static_cast<size_t>(n));
    }
    // libhyphen asks for five bytes beyond the word's length.
    std::vector<char> hyphens(bytes.size() + 5, '0');
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    // The four 2s are the least number of characters kept before and after a hyphen, in the word
    // and in the parts of a compound; larger minimums in the dictionary prevail.
    const int failed = hnj_hyphen_hyphenate3(dictionary_->dict, bytes.c_str(), static_cast<int>(bytes.size()),
                                             hyphens.data(), nullptr, &rep, &pos, &cut, 2, 2, 2, 2);
    // hyphens[k] odd: a hyphen may follow character k (for UTF-8 dictionaries libhyphen counts code
    // points). Points that change the spelling (rep) are not used.
    std::vector<size_t> points;
    if (!failed) {
        // Stops before the last code point, since a mark after it would be the word's end. With
        // code points starting at 0, 2, 3 and 4 (the first a surrogate pair), an odd mark at k = 1
        // gives offset 3.
        for (size_t k = 0; k + 1 < offsets.size() && k < bytes.size(); ++k) {
            if ((hyphens[k] & 1) && !(rep && rep[k])) points.push_back(offsets[k + 1]);
        }
    }
    // libhyphen allocates these arrays with malloc and leaves them to the caller; `rep` has a slot
    // per byte of the word, null where no spelling changes.
    if (rep) {
        for (size_t i = 0; i < bytes.size(); ++i) std::free(rep[i]);
        std::free(rep);
    }
    std::free(pos);
    std::free(cut);
    return points;
}

}  // namespace kn::text
