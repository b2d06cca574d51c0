#pragma once
// The loaded font data, per font source and per variant, and the one process-wide lock-guarded
// copy of it that synchronous readers on any thread use. kn::Font objects are immutable and
// shared safely.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>

#include "app/fonts/font_identities.hpp"
#include "app/typography/font_info.hpp"
#include "app/typography/glyph_character_map.hpp"
#include "app/typography/glyph_metrics.hpp"
#include "platform/native/fonts/font.hpp"

namespace kn {

using GlyphIDSet = std::set<GlyphID>;
// Glyph metrics in font units, ascending by glyph ID (the table of a whole font is indexed).
using GlyphMetricsMap = GlyphMetricsTable;

// The published load state of a source or variant; a key without an entry is not loaded.
template <class Value>
class FontDataState {
public:
    enum class Case { loaded, failed, notLoaded, loading };
    struct Failure {
        std::string description;
    };

    static FontDataState loaded(Value value) { return FontDataState(std::move(value)); }
    static FontDataState failed(std::string description) { return FontDataState(Failure{std::move(description)}); }
    static FontDataState notLoaded() { return FontDataState(Case::notLoaded); }
    static FontDataState loading() { return FontDataState(Case::loading); }

    Case state() const {
        if (std::holds_alternative<Value>(value_)) return Case::loaded;
        if (std::holds_alternative<Failure>(value_)) return Case::failed;
        return std::get<Case>(value_);
    }
    const Value* value() const { return std::get_if<Value>(&value_); }
    const Failure* failure() const { return std::get_if<Failure>(&value_); }

private:
    explicit FontDataState(std::variant<Value, Failure, Case> value) : value_(std::move(value)) {}
    std::variant<Value, Failure, Case> value_;
};

struct SourceLevelFontData {
    GlyphCharacterMap characterMap;
    Font fontAtUPM;
    GlyphIDSet emptyGlyphs;
};

struct VariantLevelFontData {
    FontInfo info;
    // Glyph metrics in font units, with slanted side bearings (true) or without (false).
    std::map<bool, GlyphMetricsMap> glyphMetrics;
};

class FontDataCache {
public:
    static FontDataCache& shared();

    void setSourceData(const SourceLevelFontData& data, const FontSourceIdentity& source);
    void removeSourceData(const FontSourceIdentity& source);
    void moveSourceData(const FontSourceIdentity& from, const FontSourceIdentity& to);

    std::optional<GlyphCharacterMap> characterMap(const FontSourceIdentity& source) const;
    void setCharacterMap(const GlyphCharacterMap& map, const FontSourceIdentity& source);
    std::optional<GlyphIDSet> emptyGlyphs(const FontSourceIdentity& source) const;
    void setEmptyGlyphs(const GlyphIDSet& glyphs, const FontSourceIdentity& source);
    std::optional<Font> fontAtUPM(const FontSourceIdentity& source) const;

    std::optional<FontInfo> variantInfo(const FontVariantIdentity& variant) const;
    void setVariantInfo(const FontInfo& info, const FontVariantIdentity& variant);
    std::optional<GlyphMetricsMap> glyphMetrics(const FontVariantIdentity& variant, bool slanted) const;
    // The same metrics, shared rather than copied (never changed once stored).
    std::shared_ptr<const GlyphMetricsMap> sharedGlyphMetrics(const FontVariantIdentity& variant, bool slanted) const;
    void setGlyphMetrics(const GlyphMetricsMap& metrics, const FontVariantIdentity& variant, bool slanted);
    // Info first, then the glyph metrics, in two holdings of the lock.
    void removeVariantData(const FontVariantIdentity& variant);
    void moveVariantData(const FontVariantIdentity& from, const FontVariantIdentity& to);

private:
    // One non-recursive lock over every map; no operation calls out while holding it.
    mutable std::mutex lock_;
    std::unordered_map<FontVariantIdentity, FontInfo> variantInfo_;
    std::unordered_map<FontSourceIdentity, GlyphCharacterMap> characterMaps_;
    std::unordered_map<FontSourceIdentity, GlyphIDSet> emptyGlyphSets_;
    std::unordered_map<FontSourceIdentity, Font> fontsAtUPM_;
    std::unordered_map<FontVariantIdentity, std::map<bool, std::shared_ptr<const GlyphMetricsMap>>> glyphMetricsByVariant_;
};

}  // namespace kn
