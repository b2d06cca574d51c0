/*
 * Turns a section's text into styled layout content, leaving out characters that a font has no
 * glyph for or, on request, only an empty one. Processing goes scalar by scalar and records the
 * original offset of each code unit it keeps. repeatedContent processes the whole text up front
 * for each font, while continuousContent returns a processor that works on pieces later. While a
 * TextLexiconScope is open, lexicons and whole processed texts are kept in one store behind a
 * mutex, so droppedCharacters can reuse what repeatedContent made from the same text, font and
 * size.
 */
#include "app/rendering/section_text_content.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include <unicode/uchar.h>

#include "app/content/text_input_content.hpp"
#include "app/foundation/console.hpp"
#include "app/typography/distilled_content.hpp"
#include "app/typography/glyph_emptiness.hpp"
#include "platform/native/files/file_stamp.hpp"

namespace kn::image_layout_rendering {

std::u16string displayText(const ProofSection& section) {
    const content::SharedText shared = section.content.contentText();
    const std::string text = shared ? *shared : std::string();
    // The case is changed before the conversion to UTF-16, so offsets into the returned text count
    // the changed letters. Some mappings alter the length, as when ß becomes SS.
    const CaseTransformationOptions change = section.design.changeCase();
    if (change.type == CaseTransformationType::unchanged) return text::utf16(text);
    return text::utf16(
        applyingCaseTransformation(text, change.type, content::caseMappingLocale(section.design.language())));
}

OpenTypeFeatureSwitches openTypeFeatureFlags(const std::vector<OpenTypeFeatureTag>& explicitlyTurnedOn, bool defaults) {
    OpenTypeFeatureSwitches flags;
    for (OpenTypeFeatureTag tag : explicitlyTurnedOn) flags[std::string(open_type_feature_tag::rawValue(tag))] = true;
    if (defaults) return flags;
    for (OpenTypeFeatureTag tag : open_type_feature_tag::defaultOnTags()) {
        // emplace leaves an existing entry alone, so a default-on feature that was also turned on
        // explicitly stays true.
        flags.emplace(std::string(open_type_feature_tag::rawValue(tag)), false);
    }
    return flags;
}

std::optional<FontSource> fontFileSource(const ProofFont& font) {
    if (!font.binaryURL) return std::nullopt;
    const auto face = font.fontAttributes.collectionIndex().value_or(0);
    // A negative index becomes 0 before the cast, which would otherwise turn -1 into a huge face
    // number.
    return FontSource::fileAtPath(*font.binaryURL, static_cast<unsigned>(face < 0 ? 0 : face));
}

std::optional<FontStyleDescriptor> fontStyleDescriptor(const ProofFont& font, double fontSize,
                                                       const OpenTypeFeatureSwitches& features) {
    auto source = fontFileSource(font);
    if (!source) return std::nullopt;
    FontStyleDescriptor descriptor;
    // Each call draws a new id, so two descriptors made from the same font and size still carry
    // different ids. Make one and pass it on where the same style is meant.
    descriptor.id = Uuid::random();
    descriptor.source = std::move(*source);
    descriptor.fontSize = fontSize;
    descriptor.openTypeFeatures = features;
    descriptor.axisValues = font.fontAttributes.variableAxisValues().value_or(AxisValues{});
    descriptor.familyName = font.familyName();
    descriptor.styleName = font.styleName();
    return descriptor;
}

int64_t unitsPerEm(const ProofFont& font) {
    const auto info = font.info();
    // Missing font info and a size of zero or less both fall back to 1000, so the result can be
    // used as a divisor.
    return info && info->upm > 0 ? info->upm : 1000;
}

double trackingInPoints(int64_t units, int64_t unitsPerEm, double fontSize) {
    const double upm = unitsPerEm > 0 ? static_cast<double>(unitsPerEm) : 1000.0;
    // The units count twice: 50 units at 1000 per em and 12 pt give 2 × 50 / 1000 × 12 = 1.2 pt.
    return 2.0 * static_cast<double>(units) / upm * fontSize;
}

namespace {

CTTextAlignment alignmentOf(KNTextAlignment alignment) {
    switch (alignment) {
        case KNTextAlignment::left: return CTTextAlignment::left;
        case KNTextAlignment::center: return CTTextAlignment::center;
        case KNTextAlignment::right: return CTTextAlignment::right;
        case KNTextAlignment::justified: return CTTextAlignment::justified;
        // scriptBased names no side, so it leaves the switch and ends as natural alignment.
        case KNTextAlignment::scriptBased: break;
    }
    return CTTextAlignment::natural;
}

}  // namespace

TextBoxStyle textBoxStyle(const DesignAttributeContainer& design, const FontStyleDescriptor& fontDescriptor,
                          int64_t unitsPerEm, int64_t tracking, bool useDesignTracking) {
    int64_t units = tracking;
    if (useDesignTracking) {
        const auto values = design.tracking().values;
        // Only the first tracking value of the design is used. An empty list means 0 here, not the
        // tracking argument.
        units = values.empty() ? 0 : values.front();
    }
    TextBoxStyle style;
    style.fontDescriptor = fontDescriptor;
    // The size comes from the descriptor, so tracking scales with the size at which the text is
    // set.
    style.tracking = trackingInPoints(units, unitsPerEm, fontDescriptor.fontSize);
    style.lineHeightMultiple = design.lineHeight();
    style.kerningEnabled = design.kerning();
    style.hyphenationEnabled = design.hyphenation();
    style.alignment = alignmentOf(design.textAlign());
    if (const auto language = design.language()) style.languageTag = language->appleLocaleID;
    style.writingDirection = WritingDirection::horizontalLTR;
    style.textBlendMode = TextBlendMode::normal;
    return style;
}

namespace {

constexpr std::string_view missingMetricsWarning = "\u26A0\uFE0F Cannot determine if glyph is empty. Missing glyph metrics.";

struct ScalarDecision {
    bool keep = false;
    bool metricsMissing = false;  // warned about at every occurrence
};

ScalarDecision decide(const FontLexicon& lexicon, char32_t scalar, bool removeEmptyGlyphs) {
    const auto name = lexicon.characterMap.glyphNameFor(scalar);
    const auto glyph = name ? lexicon.characterMap.glyphNamed(*name) : std::nullopt;
    // A character without a glyph is dropped whatever removeEmptyGlyphs says, unless it is listed
    // as one that needs no glyph.
    if (!glyph) return {font_lexicon::glyphlessCharacters().contains(scalar), false};
    const auto metrics = lexicon.glyphMetrics.find(*glyph);
    const bool determined = metrics != lexicon.glyphMetrics.end() && metrics->second.sideBearings;
    // Missing metrics count as empty. Such a glyph is then dropped when empty glyphs are removed,
    // unless its name or its character is on one of the lists of expected blanks.
    const bool empty = !determined || metrics->second.sideBearings->isEmptyGlyph();
    const bool keep = !empty || !removeEmptyGlyphs || font_lexicon::expectedEmptyGlyphNames().contains(*name) ||
                      font_lexicon::blankCharacters().contains(scalar);
    return {keep, !determined};
}

}  // namespace

namespace {

// The processed text and how many warnings of missing metrics its processing gave (the caller
// prints them).
ProcessedText processCounting(std::u16string_view text, const FontLexicon* lexicon, bool removeEmptyGlyphs,
                              size_t& warnings) {
    ProcessedText result;
    // Without a lexicon nothing can be judged, so the whole text is kept, each unit maps to itself
    // and no warning is counted.
    if (!lexicon) {
        result.text = std::u16string(text);
        result.mapping = TextPositionMapping::identity(static_cast<int64_t>(text.size())).processedToOriginal();
        return result;
    }
    // Real text repeats its characters: each scalar is looked up once, the common ones in a table
    // (0: not yet decided, else 1 + keep + 2 × metricsMissing), the others in a map.
    constexpr char32_t kTabled = 1024;
    std::array<uint8_t, kTabled> tabled{};
    std::unordered_map<char32_t, ScalarDecision> decisions;
    const auto decision = [&](char32_t scalar) -> ScalarDecision {
        if (scalar < kTabled) {
            uint8_t& entry = tabled[scalar];
            if (entry == 0) {
                const ScalarDecision made = decide(*lexicon, scalar, removeEmptyGlyphs);
                // A kept scalar without metrics is stored as 1 + 1 + 2 = 4, and 4 - 1 = 3 gives
                // both bits back. A dropped one with metrics is stored as 1, which still differs
                // from the undecided 0.
                entry = static_cast<uint8_t>(1 + (made.keep ? 1 : 0) + (made.metricsMissing ? 2 : 0));
            }
            return {((entry - 1) & 1) != 0, ((entry - 1) & 2) != 0};
        }
        auto found = decisions.find(scalar);
        if (found == decisions.end()) found = decisions.emplace(scalar, decide(*lexicon, scalar, removeEmptyGlyphs)).first;
        return found->second;
    };
    // The units kept so far are the text's first ones until one is dropped: they are copied then.
    bool whole = true;
    size_t offset = 0;
    while (offset < text.size()) {
        char32_t scalar = text[offset];
        size_t length = 1;
        // A surrogate without its partner fails this test and is looked up on its own, as a scalar
        // one unit long.
        if (scalar >= 0xD800 && scalar <= 0xDBFF && offset + 1 < text.size() && text[offset + 1] >= 0xDC00 &&
            text[offset + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            scalar = 0x10000 + ((scalar - 0xD800) << 10) + (text[offset + 1] - 0xDC00);
            length = 2;
        }
        const ScalarDecision made = decision(scalar);
        // Counted at each occurrence, although the decision itself is made once per scalar.
        if (made.metricsMissing) ++warnings;
        // The first drop ends the shortcut: the units before it are copied and mapped to
        // themselves. Dropping b from "abc" leaves "ac" with the mapping 0, 2.
        if (!made.keep && whole) {
            whole = false;
            result.text.reserve(text.size());
            result.mapping.reserve(text.size());
            result.text.assign(text.data(), offset);
            result.mapping.resize(offset);
            for (size_t unit = 0; unit < offset; ++unit) result.mapping[unit] = static_cast<int64_t>(unit);
        }
        if (made.keep && !whole) {
            // Both units of a pair get their own entry, so the mapping stays as long as the
            // processed text. droppedCharacters relies on this when it compares lengths.
            for (size_t unit = 0; unit < length; ++unit) {
                result.text.push_back(text[offset + unit]);
                result.mapping.push_back(static_cast<int64_t>(offset + unit));
            }
        }
        offset += length;
    }
    // Nothing was dropped, which includes an empty text, so the copy is made in one go.
    if (whole) {
        result.text = std::u16string(text);
        result.mapping.resize(text.size());
        for (size_t unit = 0; unit < text.size(); ++unit) result.mapping[unit] = static_cast<int64_t>(unit);
    }
    return result;
}

void printWarnings(size_t warnings) {
    for (size_t k = 0; k < warnings; ++k) console::printLine(missingMetricsWarning);
}

}  // namespace

// Goes past the kept texts and processes anew on each call; the processor of continuousContent
// uses it for its pieces.
ProcessedText processText(std::u16string_view text, const FontLexicon* lexicon, bool removeEmptyGlyphs) {
    size_t warnings = 0;
    ProcessedText result = processCounting(text, lexicon, removeEmptyGlyphs, warnings);
    printWarnings(warnings);
    return result;
}

namespace {

// The characters a processed text can look up: every scalar of the text and, so that any piece of
// it reads the same, every code unit of a surrogate pair on its own.
DistilledContent charactersOf(std::u16string_view text) {
    // Marked in a bit table of the code units first, so that a long text costs one pass and the
    // set is made once, in order, from the few characters it holds.
    std::array<uint64_t, 0x10000 / 64> units{};
    std::vector<char32_t> supplementary;
    for (size_t offset = 0; offset < text.size(); ++offset) {
        const char16_t unit = text[offset];
        // The upper bits pick the word and the lower six the bit: unit 0x41 is bit 1 of word 1.
        units[unit >> 6] |= uint64_t{1} << (unit & 63);
        if (unit >= 0xD800 && unit <= 0xDBFF && offset + 1 < text.size() && text[offset + 1] >= 0xDC00 &&
            text[offset + 1] <= 0xDFFF) {
            supplementary.push_back(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[offset + 1] - 0xDC00));
        }
    }
    DistilledContent content;
    for (size_t word = 0; word < units.size(); ++word) {
        // Clearing the lowest set bit each time visits the units in rising order, so inserting at
        // the end of the set needs no search.
        for (uint64_t bits = units[word]; bits != 0; bits &= bits - 1) {
            content.characters.insert(content.characters.end(), char32_t(word * 64 + size_t(std::countr_zero(bits))));
        }
    }
    // These scalars lie above every code unit, and the set removes the repeats that the vector may
    // hold.
    content.characters.insert(supplementary.begin(), supplementary.end());
    return content;
}

// The lexicons a TextLexiconScope keeps, by what makes them.
struct KeptLexiconKey {
    Uuid font;
    std::optional<std::string> file;
    std::optional<files::FileStamp> stamp;  // the file as the lexicon read it
    std::optional<AxisValues> axisValues;
    double pointSize = 0;
    // A lexicon measures only these characters, so a text with a different set gets its own, even
    // if its characters are a subset of a kept one.
    std::set<char32_t> characters;
    // Compares every field, so a field added to the key takes part in the lookup without further
    // change.
    friend bool operator==(const KeptLexiconKey&, const KeptLexiconKey&) = default;
};

// A whole text processed with a kept lexicon: a section's layout and its check of what its text
// leaves out process the same text with the same lexicon.
struct KeptProcessedText {
    // Holding the lexicon keeps its address from being reused, so processWhole can compare
    // pointers to tell lexicons apart.
    std::shared_ptr<const FontLexicon> lexicon;
    bool removeEmptyGlyphs = false;
    std::u16string text;
    ProcessedText processed;
    size_t warnings = 0;
};

// One store for the whole process, read and changed only with the mutex held. New entries go to
// the back of both vectors, so the front is the oldest, which the evictions rely on.
struct KeptLexicons {
    std::mutex mutex;
    // Counts the open scopes, nested or on other threads; the store is trimmed when the last one
    // closes.
    int scopes = 0;
    std::vector<std::pair<KeptLexiconKey, std::shared_ptr<const FontLexicon>>> lexicons;
    std::vector<std::shared_ptr<const KeptProcessedText>> processedTexts;
};

KeptLexicons& keptLexicons() {
    static KeptLexicons kept;
    return kept;
}

std::shared_ptr<const FontLexicon> makeLexicon(const ProofFont& font, double pointSize, const DistilledContent& content) {
    auto lexicon = font.makeFontLexicon(content, false, SlantedSideBearingOrigin::baseline, pointSize);
    // Null means that there is no lexicon: processCounting then keeps the whole text, and
    // droppedCharacters reports nothing.
    if (!lexicon) return nullptr;
    return std::make_shared<const FontLexicon>(std::move(*lexicon));
}

// The lexicon that processes the text: only the glyphs of its characters are measured, which is
// all that the emptiness decisions read.
std::shared_ptr<const FontLexicon> lexiconOf(const ProofFont& font, double pointSize, const DistilledContent& content) {
    KeptLexicons& kept = keptLexicons();
    {
        std::lock_guard lock(kept.mutex);
        if (kept.scopes == 0) return makeLexicon(font, pointSize, content);
    }
    // The stamp is taken before the lexicon is made. If the file changes in between, the entry
    // sits under the old stamp and a lookup with the new one misses it.
    KeptLexiconKey key{font.id,
                       font.binaryURL ? std::optional<std::string>(font.binaryURL->string()) : std::nullopt,
                       font.binaryURL ? files::fileStamp(*font.binaryURL) : std::nullopt,
                       font.fontAttributes.variableAxisValues(),
                       pointSize,
                       content.characters};
    {
        std::lock_guard lock(kept.mutex);
        for (const auto& [known, lexicon] : kept.lexicons) {
            if (known == key) return lexicon;
        }
    }
    // With a scope open, the lexicon is made without the lock, so other threads can use the store
    // meanwhile. Two threads may make the same one; both are then kept, and later lookups return
    // the earlier.
    auto lexicon = makeLexicon(font, pointSize, content);
    std::lock_guard lock(kept.mutex);
    // A proof has few fonts and texts; a scope that outgrows that keeps the latest.
    constexpr size_t kKeptLexicons = 32;
    // Checked again because the last scope may have closed while the lexicon was made. A null
    // result is kept too, so the same key is not tried again while its entry stays.
    if (kept.scopes > 0) {
        if (kept.lexicons.size() >= kKeptLexicons) kept.lexicons.erase(kept.lexicons.begin());
        kept.lexicons.emplace_back(std::move(key), lexicon);
    }
    return lexicon;
}

// The text processed with the lexicon, the same processing kept for the scope's other callers
// while a TextLexiconScope is open (and shared with them, not copied: a long text's mapping holds
// eight bytes a unit). Each call prints the warnings its processing gives.
std::shared_ptr<const ProcessedText> processWhole(std::u16string_view text,
                                                  const std::shared_ptr<const FontLexicon>& lexicon,
                                                  bool removeEmptyGlyphs) {
    KeptLexicons& kept = keptLexicons();
    std::shared_ptr<const KeptProcessedText> found;
    {
        std::lock_guard lock(kept.mutex);
        for (const auto& entry : kept.processedTexts) {
            // The cheap comparisons come first, so the text is compared only for entries with the
            // same lexicon and setting.
            if (entry->lexicon == lexicon && entry->removeEmptyGlyphs == removeEmptyGlyphs && entry->text == text) {
                found = entry;
                break;
            }
        }
    }
    if (found) {
        printWarnings(found->warnings);
        // The pointer aims at the processed part but shares ownership of the whole entry, so it
        // stays valid after the entry leaves the store.
        return {found, &found->processed};
    }
    auto made = std::make_shared<KeptProcessedText>();
    made->lexicon = lexicon;
    made->removeEmptyGlyphs = removeEmptyGlyphs;
    made->processed = processCounting(text, lexicon.get(), removeEmptyGlyphs, made->warnings);
    printWarnings(made->warnings);
    std::lock_guard lock(kept.mutex);
    // Without an open scope or a lexicon the result belongs to the caller alone, and the source
    // text is not copied into it.
    if (kept.scopes == 0 || !lexicon) return {made, &made->processed};
    made->text = std::u16string(text);
    // Two callers a text; a scope that outgrows a proof's few texts keeps the latest.
    constexpr size_t kKeptTexts = 16;
    if (kept.processedTexts.size() >= kKeptTexts) kept.processedTexts.erase(kept.processedTexts.begin());
    // The entry is complete before it is added. From here on other threads may read it without the
    // lock, so it must not change again.
    kept.processedTexts.push_back(made);
    return {made, &made->processed};
}

// A null style gives an attributed string made from the bare text, which continuousContent's
// processor uses for an id it does not know.
ProcessedContent styledContent(const ProcessedText& processed, const TextBoxStyle* style, const Uuid& id) {
    auto attributed = style ? std::make_shared<const text::AttributedString>(style->attributedString(processed.text))
                            : std::make_shared<const text::AttributedString>(processed.text);
    return ProcessedContent{std::move(attributed), TextPositionMapping(processed.mapping), id};
}

}  // namespace

LayoutContent repeatedContent(std::u16string text, const std::vector<ContentEntry>& entries, bool removeEmptyGlyphs,
                              double pointSize, bool keepEmptyRows) {
    // Keyed by font, so entries that share a font are processed once and differ only in the style
    // applied afterwards.
    std::unordered_map<Uuid, std::shared_ptr<const ProcessedText>> byFont;
    ProcessedTable table;
    const DistilledContent characters = charactersOf(text);
    for (const auto& entry : entries) {
        auto found = byFont.find(entry.font.id);
        if (found == byFont.end()) {
            const auto lexicon = lexiconOf(entry.font, pointSize, characters);
            auto processed = processWhole(text, lexicon, removeEmptyGlyphs);
            // A font with none of the text's characters keeps its row, blank (one space).
            if (keepEmptyRows && processed->text.empty() && !text.empty()) {
                // The space maps to offset 0, which exists because the original text is not empty.
                processed = std::make_shared<const ProcessedText>(ProcessedText{u" ", {0}});
            }
            found = byFont.emplace(entry.font.id, std::move(processed)).first;
        }
        ProcessedContent content = styledContent(*found->second, &entry.style, entry.fontStyleID);
        auto same = std::find_if(table.begin(), table.end(), [&](const auto& item) { return item.first == entry.fontStyleID; });
        if (same != table.end()) {
            // A repeated style id replaces the earlier content but keeps its place, so the table
            // stays in order of first appearance.
            same->second = std::move(content);
        } else {
            table.emplace_back(entry.fontStyleID, std::move(content));
        }
    }
    // The text is moved only here, after the loop has finished reading it.
    return LayoutContent::repeated(std::move(text), std::move(table));
}

namespace {

// Whether the text holds anything but white space.
bool showsSomething(std::u16string_view text) {
    // Testing single units is enough: a surrogate is not white space, so a character outside the
    // basic plane counts as something.
    return std::any_of(text.begin(), text.end(), [](char16_t unit) { return !u_isUWhiteSpace(unit); });
}

}  // namespace

DroppedCharacters droppedCharacters(std::u16string_view text, const ProofFont& font, bool removeEmptyGlyphs,
                                    double pointSize) {
    DroppedCharacters dropped;
    const auto lexicon = lexiconOf(font, pointSize, charactersOf(text));
    if (!lexicon) return dropped;
    // This prints the missing-metrics warnings even when the result comes from the store, so a
    // check after the layout prints them a second time.
    const auto processed = processWhole(text, lexicon, removeEmptyGlyphs);
    // The processed text keeps its units in order: as many as the text's are all of them.
    if (processed->mapping.size() == text.size()) return dropped;
    std::vector<bool> kept(text.size(), false);
    // Turns the mapping around: for "abc" with the mapping 0, 2, only offset 1 stays unmarked and
    // counts as dropped.
    for (const int64_t offset : processed->mapping) kept[static_cast<size_t>(offset)] = true;
    for (size_t offset = 0; offset < text.size(); ++offset) {
        if (kept[offset]) continue;
        char32_t scalar = text[offset];
        if (scalar >= 0xD800 && scalar <= 0xDBFF && offset + 1 < text.size() && text[offset + 1] >= 0xDC00 &&
            text[offset + 1] <= 0xDFFF) {
            scalar = 0x10000 + ((scalar - 0xD800) << 10) + (text[offset + 1] - 0xDC00);
            // Steps over the second unit so that a pair counts once; processing keeps or drops
            // both units together.
            ++offset;
        }
        ++dropped.occurrences;
        // Characters are listed once, in order of first appearance, while occurrences counts each
        // one: a character dropped twice adds 2 there and one entry here.
        const bool known = dropped.characters.find(scalar) != std::u32string::npos;
        if (!known) dropped.characters.push_back(scalar);
        // A character the font maps to a glyph was dropped for its empty glyph.
        const auto name = lexicon->characterMap.glyphNameFor(scalar);
        if (name && lexicon->characterMap.glyphNamed(*name)) {
            ++dropped.emptyGlyphOccurrences;
            if (!known) dropped.emptyGlyphCharacters.push_back(scalar);
        }
    }
    // The original has to show something first, so a text of white space alone is not reported as
    // having lost everything.
    dropped.nothingLeft = !dropped.characters.empty() && showsSomething(text) && !showsSomething(processed->text);
    return dropped;
}

TextLexiconScope::TextLexiconScope() {
    KeptLexicons& kept = keptLexicons();
    std::lock_guard lock(kept.mutex);
    // Opening a scope only raises the count; entries left from an earlier scope become usable
    // again.
    ++kept.scopes;
}

TextLexiconScope::~TextLexiconScope() {
    // Both vectors are declared before the lock, so they are destroyed after it is released and
    // the lexicons are freed without holding up other threads.
    std::vector<std::pair<KeptLexiconKey, std::shared_ptr<const FontLexicon>>> gone;
    std::vector<std::shared_ptr<const KeptProcessedText>> goneTexts;
    KeptLexicons& kept = keptLexicons();
    std::lock_guard lock(kept.mutex);
    if (--kept.scopes > 0) return;
    // The latest lexicons of font files stay for the next scope (the next export of the proof),
    // with the texts they processed: a file that changes meanwhile has another stamp.
    constexpr size_t kLexiconsKeptBetweenScopes = 8;
    auto& lexicons = kept.lexicons;
    // Entries without a stamp go, because a later change to their font could not be noticed. The
    // partition is stable, so the rest stay ordered from oldest to latest.
    const auto withoutStamp = std::stable_partition(lexicons.begin(), lexicons.end(),
                                                    [](const auto& entry) { return entry.first.stamp.has_value(); });
    std::move(withoutStamp, lexicons.end(), std::back_inserter(gone));
    lexicons.erase(withoutStamp, lexicons.end());
    if (lexicons.size() > kLexiconsKeptBetweenScopes) {
        // With 11 lexicons left, the first 3 go and the latest 8 stay.
        const auto oldest = lexicons.end() - kLexiconsKeptBetweenScopes;
        std::move(lexicons.begin(), oldest, std::back_inserter(gone));
        lexicons.erase(lexicons.begin(), oldest);
    }
    auto& texts = kept.processedTexts;
    // Runs after the lexicons are trimmed. A text whose lexicon has gone would not be found again,
    // because a newly made lexicon has another address.
    const auto ofGoneLexicons = std::stable_partition(texts.begin(), texts.end(), [&](const auto& text) {
        return std::any_of(lexicons.begin(), lexicons.end(),
                           [&](const auto& entry) { return entry.second == text->lexicon; });
    });
    std::move(ofGoneLexicons, texts.end(), std::back_inserter(goneTexts));
    texts.erase(ofGoneLexicons, texts.end());
}

LayoutContent continuousContent(std::u16string text, const std::vector<ContentEntry>& entries, bool removeEmptyGlyphs,
                                double pointSize) {
    std::unordered_map<Uuid, TextBoxStyle> styles;
    std::unordered_map<Uuid, std::shared_ptr<const FontLexicon>> fontLexicons;
    std::unordered_map<Uuid, std::shared_ptr<const FontLexicon>> lexicons;
    // Taken from the whole text, with the halves of pairs included, so that one lexicon per font
    // answers for any piece, even one that cuts a pair in two.
    const DistilledContent characters = charactersOf(text);
    for (const auto& entry : entries) {
        // emplace keeps the first entry, so a repeated style id keeps the style it was first
        // given.
        styles.emplace(entry.fontStyleID, entry.style);
        auto found = fontLexicons.find(entry.font.id);
        if (found == fontLexicons.end()) found = fontLexicons.emplace(entry.font.id, lexiconOf(entry.font, pointSize, characters)).first;
        // A font without a lexicon gets no entry here, and its pieces then pass through with
        // nothing dropped.
        if (found->second) lexicons.emplace(entry.fontStyleID, found->second);
    }
    // The processor owns its maps and shares the lexicons, so it can run after this call has
    // returned and the scope has closed. It ignores the case options, so the text has to arrive
    // with its case already changed, as displayText returns it.
    auto processor = [styles = std::move(styles), lexicons = std::move(lexicons), removeEmptyGlyphs](
                         const Uuid& id, const CaseTransformationOptions&, std::u16string_view piece) {
        const auto lexicon = lexicons.find(id);
        // The offsets in this mapping count from the start of the piece, not of the whole text.
        const ProcessedText processed =
            processText(piece, lexicon == lexicons.end() ? nullptr : lexicon->second.get(), removeEmptyGlyphs);
        const auto style = styles.find(id);
        return styledContent(processed, style == styles.end() ? nullptr : &style->second, id);
    };
    return LayoutContent::continuous(std::move(text), std::move(processor));
}

}  // namespace kn::image_layout_rendering
