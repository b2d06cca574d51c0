// Font lexicons of proof fonts, made from their binaries with what the font data cache already
// holds, and the stored font info of proof fonts filled from their files.
#include <condition_variable>
#include <mutex>

#include "app/fonts/font_data_cache.hpp"
#include "app/fonts/font_data_log.hpp"
#include "app/fonts/proof_font.hpp"
#include "app/layout/font_cache.hpp"

namespace kn {

namespace {

// No content at all counts as wanting the whole font. This test decides both whether cached
// metrics may be used and whether results may go back to the cache, so a partial lexicon never
// passes for a complete one there.
bool wantsAllGlyphs(const std::optional<DistilledContent>& content) { return !content || content->allGlyphs; }

// The font's units per em when its info is known and usable.
std::optional<double> usableUnitsPerEm(const std::optional<FontInfo>& info) {
    // An em size of 0 cannot serve as a scale, so metrics are then neither taken from the cache
    // nor stored in it.
    if (!info || info->upm < 1) return std::nullopt;
    return static_cast<double>(info->upm);
}

}  // namespace

// Opens the font at the given size with this proof font's own axis values; without any, the
// descriptor gets an empty set. Gives nothing when there is no binary or its file is gone.
std::optional<Font> ProofFont::ctFontFromBinary(double size) const {
    if (!binaryURL || !url::fileExists(*binaryURL)) return std::nullopt;
    FontStyleDescriptor descriptor;
    descriptor.id = id;
    descriptor.source = FontSource::fileAtPath(*binaryURL);
    descriptor.fontSize = size;
    descriptor.axisValues = fontAttributes.variableAxisValues().value_or(AxisValues{});
    return FontCache::shared().font(descriptor);
}

// Works in three steps: collect what the cache holds, let the build work from those inputs, then
// store what the cache lacked. A font that cannot be opened or built gives nothing and leaves the
// cache untouched.
std::optional<FontLexicon> ProofFont::makeFontLexicon(const std::optional<DistilledContent>& content,
                                                      bool useSlantedSideBearings, SlantedSideBearingOrigin slantOrigin,
                                                      double pointSize) const {
    auto font = ctFontFromBinary(pointSize);
    if (!font) return std::nullopt;
    auto& cache = FontDataCache::shared();
    const auto source = sourceIdentity();
    const auto variant = variantIdentity();
    const auto unitsPerEm = usableUnitsPerEm(info());

    FontLexicon::Inputs inputs;
    inputs.content = content;
    inputs.useSlantedSideBearings = useSlantedSideBearings;
    inputs.slantOrigin = slantOrigin;
    if (source) {
        inputs.characterMap = cache.characterMap(*source);
        inputs.emptyGlyphs = cache.emptyGlyphs(*source);
    }
    // Cached metrics are kept in font units so that one table serves any point size. With 1000
    // units per em and a size of 20, a width of 600 units becomes 12 points.
    if (wantsAllGlyphs(content) && variant && unitsPerEm) {
        if (const auto cached = cache.sharedGlyphMetrics(*variant, useSlantedSideBearings)) {
            std::vector<GlyphMetricsTable::value_type> scaled;
            scaled.reserve(cached->size());
            for (const auto& [glyph, metrics] : *cached) scaled.emplace_back(glyph, metrics.scaled(*unitsPerEm, pointSize));
            inputs.glyphMetrics = GlyphMetricsTable(std::move(scaled));
        }
    }
    // Noted before the inputs are moved into the build, since they cannot be relied on afterwards
    // to tell what came from the cache.
    const bool hadCharacterMap = inputs.characterMap.has_value();
    const bool hadEmptyGlyphs = inputs.emptyGlyphs.has_value();
    const bool hadGlyphMetrics = inputs.glyphMetrics.has_value();

    auto lexicon = FontLexicon::build(*font, id, binaryURL->string(), std::move(inputs));
    if (!lexicon) return std::nullopt;

    if (source && !hadCharacterMap) {
        cache.setCharacterMap(lexicon->characterMap, *source);
        font_data_log::always("Backfilled characterMap for " + source->description());
    }
    // A lexicon for some glyphs knows the emptiness of those only.
    if (source && !hadEmptyGlyphs && wantsAllGlyphs(content)) {
        cache.setEmptyGlyphs(lexicon->emptyGlyphs, *source);
        font_data_log::always("Backfilled emptyGlyphs for " + source->description());
    }
    // The reverse of the scaling above: 12 points at size 20 go back to 600 units of 1000. Storing
    // them unscaled would tie the cache to this one size.
    if (!hadGlyphMetrics && variant && unitsPerEm && wantsAllGlyphs(content)) {
        std::vector<GlyphMetricsTable::value_type> inFontUnits;
        inFontUnits.reserve(lexicon->glyphMetrics.size());
        for (const auto& [glyph, metrics] : lexicon->glyphMetrics)
            inFontUnits.emplace_back(glyph, metrics.scaled(pointSize, *unitsPerEm));
        cache.setGlyphMetrics(GlyphMetricsMap(std::move(inFontUnits)), *variant, useSlantedSideBearings);
        font_data_log::always("Backfilled glyphMetrics for Optional(" + variant->source.description() + ")");
    }
    return lexicon;
}

// Prefers the info already cached for the variant and opens the file only without it. Fonts linked
// to a project style are skipped, and a failure leaves the stored info and names as they were.
void ProofFont::refreshInfoFromBinary() {
    if (associatedFontProjectStyle || !binaryURL || !url::fileExists(*binaryURL)) return;
    std::optional<FontInfo> found;
    if (auto variant = variantIdentity()) found = FontDataCache::shared().variantInfo(*variant);
    if (!found) {
        // The size of 10 does not reach the info, which is read from the font at its units-per-em
        // size.
        auto font = ctFontFromBinary(10);
        if (!font) return;
        found = FontInfo(font->atUnitsPerEmSize(), *binaryURL);
    }
    storedInfo = found;
    storedFamilyName = found->familyName;
    storedStyleName = found->styleName;
}

// Blocks the caller until the executor has finished the reads. Calling it from a job on an
// executor with a single thread would wait for work that can never start.
std::unordered_map<Uuid, FontInfo> ProofFont::loadFontInfos(const std::vector<InfoRequest>& requests,
                                                            Executor& executor) {
    std::unordered_map<Uuid, FontInfo> result;
    if (requests.empty()) return result;
    struct Gathering {
        std::mutex mutex;
        std::condition_variable done;
        std::vector<std::pair<Uuid, FontInfo>> finished;
    };
    // Shared with the jobs because the last one may still be notifying or releasing the mutex when
    // the caller wakes and returns.
    auto gathering = std::make_shared<Gathering>();
    for (const auto& request : requests) {
        executor.post([gathering, request] {
            // Read before taking the lock, so that the slow part can run in parallel.
            FontInfo info(request.font, request.file);
            std::lock_guard guard(gathering->mutex);
            gathering->finished.emplace_back(request.id, std::move(info));
            gathering->done.notify_all();
        });
    }
    std::unique_lock lock(gathering->mutex);
    // Counts finished reads, not ids: three requests with two distinct ids wait for three results
    // and return two entries.
    gathering->done.wait(lock, [&] { return gathering->finished.size() == requests.size(); });
    // In the order the reads finished, so a repeated id keeps the last one to finish.
    for (auto& [id, info] : gathering->finished) result.insert_or_assign(id, std::move(info));
    return result;
}

// A font whose id is not among the results keeps its info and names.
void ProofFont::applyLoadedInfo(const std::unordered_map<Uuid, FontInfo>& infos) {
    auto found = infos.find(id);
    if (found == infos.end()) return;
    storedInfo = found->second;
    storedFamilyName = found->second.familyName;
    storedStyleName = found->second.styleName;
}

}  // namespace kn
