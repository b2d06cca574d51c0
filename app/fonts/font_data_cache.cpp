/*
 * Keeps what has been loaded about fonts in separate maps, some keyed by source and some by
 * variant, and answers with copies or shared pointers, so that no caller holds a reference into a
 * map. The source-level parts are stored, dropped and re-keyed together under one holding of the
 * lock, though two of them can also be replaced singly. A getter that finds no entry answers none
 * or a null pointer, which is how a caller learns that the data has yet to be stored.
 */
#include "app/fonts/font_data_cache.hpp"

namespace kn {

namespace {

// Copies the value out, so the caller must hold the lock until this returns; afterwards the map
// may change freely.
template <class Map, class Key>
std::optional<typename Map::mapped_type> lookup(const Map& map, const Key& key) {
    auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

// Re-keys an entry without copying its value. With nothing under `from`, an entry under `to` stays
// as it is; otherwise the moved value replaces it. Equal keys are fine, since the node is out of
// the map before the value goes back in.
template <class Map, class Key>
void move(Map& map, const Key& from, const Key& to) {
    auto node = map.extract(from);
    if (node.empty()) return;
    map.insert_or_assign(to, std::move(node.mapped()));
}

}  // namespace

FontDataCache& FontDataCache::shared() {
    static FontDataCache cache;
    return cache;
}

void FontDataCache::setSourceData(const SourceLevelFontData& data, const FontSourceIdentity& source) {
    // A reader that calls two getters takes the lock twice, so an update like this one can fall
    // between its calls.
    std::lock_guard guard(lock_);
    characterMaps_.insert_or_assign(source, data.characterMap);
    emptyGlyphSets_.insert_or_assign(source, data.emptyGlyphs);
    fontsAtUPM_.insert_or_assign(source, data.fontAtUPM);
}

void FontDataCache::removeSourceData(const FontSourceIdentity& source) {
    std::lock_guard guard(lock_);
    characterMaps_.erase(source);
    emptyGlyphSets_.erase(source);
    fontsAtUPM_.erase(source);
}

void FontDataCache::moveSourceData(const FontSourceIdentity& from, const FontSourceIdentity& to) {
    std::lock_guard guard(lock_);
    move(characterMaps_, from, to);
    move(emptyGlyphSets_, from, to);
    move(fontsAtUPM_, from, to);
}

std::optional<GlyphCharacterMap> FontDataCache::characterMap(const FontSourceIdentity& source) const {
    std::lock_guard guard(lock_);
    return lookup(characterMaps_, source);
}

void FontDataCache::setCharacterMap(const GlyphCharacterMap& map, const FontSourceIdentity& source) {
    std::lock_guard guard(lock_);
    characterMaps_.insert_or_assign(source, map);
}

std::optional<GlyphIDSet> FontDataCache::emptyGlyphs(const FontSourceIdentity& source) const {
    std::lock_guard guard(lock_);
    return lookup(emptyGlyphSets_, source);
}

void FontDataCache::setEmptyGlyphs(const GlyphIDSet& glyphs, const FontSourceIdentity& source) {
    std::lock_guard guard(lock_);
    emptyGlyphSets_.insert_or_assign(source, glyphs);
}

std::optional<Font> FontDataCache::fontAtUPM(const FontSourceIdentity& source) const {
    std::lock_guard guard(lock_);
    return lookup(fontsAtUPM_, source);
}

std::optional<FontInfo> FontDataCache::variantInfo(const FontVariantIdentity& variant) const {
    std::lock_guard guard(lock_);
    return lookup(variantInfo_, variant);
}

void FontDataCache::setVariantInfo(const FontInfo& info, const FontVariantIdentity& variant) {
    std::lock_guard guard(lock_);
    variantInfo_.insert_or_assign(variant, info);
}

std::optional<GlyphMetricsMap> FontDataCache::glyphMetrics(const FontVariantIdentity& variant, bool slanted) const {
    const auto shared = sharedGlyphMetrics(variant, slanted);
    if (!shared) return std::nullopt;
    // The table is copied after the lock is released; the shared pointer keeps it alive even if
    // the entry is removed meanwhile.
    return *shared;
}

std::shared_ptr<const GlyphMetricsMap> FontDataCache::sharedGlyphMetrics(const FontVariantIdentity& variant,
                                                                          bool slanted) const {
    std::lock_guard guard(lock_);
    auto it = glyphMetricsByVariant_.find(variant);
    if (it == glyphMetricsByVariant_.end()) return nullptr;
    // A variant may have metrics for one slant only; the other then gives a null pointer.
    return lookup(it->second, slanted).value_or(nullptr);
}

void FontDataCache::setGlyphMetrics(const GlyphMetricsMap& metrics, const FontVariantIdentity& variant, bool slanted) {
    // The copy of the whole table is made before locking, so readers don't wait for it.
    auto shared = std::make_shared<const GlyphMetricsMap>(metrics);
    std::lock_guard guard(lock_);
    glyphMetricsByVariant_[variant].insert_or_assign(slanted, std::move(shared));
}

void FontDataCache::removeVariantData(const FontVariantIdentity& variant) {
    {
        // The inner scope must end before the next guard: the mutex is not recursive. In between,
        // another thread can find the variant's metrics without its info.
        std::lock_guard guard(lock_);
        variantInfo_.erase(variant);
    }
    std::lock_guard guard(lock_);
    glyphMetricsByVariant_.erase(variant);
}

void FontDataCache::moveVariantData(const FontVariantIdentity& from, const FontVariantIdentity& to) {
    std::lock_guard guard(lock_);
    move(variantInfo_, from, to);
    // Moves the tables of both slants at once, as they share one inner map.
    move(glyphMetricsByVariant_, from, to);
}

}  // namespace kn
