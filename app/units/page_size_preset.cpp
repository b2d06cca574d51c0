/*
 * Holds the fixed set of named page and screen sizes and answers lookups in it. Presets, defaults
 * and groups are function-local statics built on first call, so they can use one another without
 * depending on start-up order. Groups hold copies, and membership is decided by comparing whole
 * presets by value. A lookup by name first asks the locale for its default page, lets that page
 * decide whether the ISO A or the US series leads, and then returns the first match in that order.
 */
#include "app/units/page_size_preset.hpp"

#include <algorithm>
#include <cmath>

#include "app/units/unit_settings.hpp"
#include "platform/native/core/hashing.hpp"
#include "platform/native/core/locale.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

namespace {

using Unit = GraphicLengthUnit;

// Equality covers the name, code name, other names and size, so a preset with the same sides but
// another name is not found.
bool contains(const std::vector<PageSizePreset>& presets, const PageSizePreset& preset) {
    return std::find(presets.begin(), presets.end(), preset) != presets.end();
}

// Keeps the existing order and adds newcomers at the end. The check also sees presets appended
// earlier in the same call, so a repeat within the added list is dropped too.
void appendMissing(std::vector<PageSizePreset>& presets, const std::vector<PageSizePreset>& more) {
    for (const auto& preset : more) {
        if (!contains(presets, preset)) presets.push_back(preset);
    }
}

}  // namespace

PageSizePreset::PageSizePreset(std::string name, std::string codeName, std::vector<std::string> otherNames,
                               double width, double height, GraphicLengthUnit unit)
    : PageSizePreset(std::move(name), std::move(codeName), std::move(otherNames), Measurement(width, unit),
                     Measurement(height, unit)) {}

PageSizePreset::PageSizePreset(std::string name, std::string codeName, std::vector<std::string> otherNames,
                               Measurement width, Measurement height)
    : name_(std::move(name)), codeName_(std::move(codeName)), otherNames_(std::move(otherNames)),
      size_(width, height) {}

GraphicLengthUnit PageSizePreset::unit() const {
    return size_.width.unit == size_.height.unit ? size_.width.unit : Unit::points;
}

SizeMeasurement PageSizePreset::pointSize() const {
    // Plain rounding would make A3 1191 pt high, since 420 mm is about 1190.55 pt; the fixed pair
    // keeps 1190. The whole preset is compared, so another preset with A3's sides is still
    // rounded.
    if (*this == a3()) return SizeMeasurement(842, 1190, Unit::points);
    return SizeMeasurement(std::round(size_.width.valueInPoints()), std::round(size_.height.valueInPoints()),
                           Unit::points);
}

SizeMeasurement PageSizePreset::portraitSize() const { return size_.oriented(PageOrientation::portrait); }

SizeMeasurement PageSizePreset::landscapeSize() const { return size_.oriented(PageOrientation::landscape); }

bool PageSizePreset::matches(const SizeMeasurement& size) const {
    const double presetWidth = size_.width.valueInPoints();
    const double presetHeight = size_.height.valueInPoints();
    const double width = size.width.valueInPoints();
    const double height = size.height.valueInPoints();
    if (std::abs(presetWidth - width) < 1 && std::abs(presetHeight - height) < 1) return true;
    // The swapped comparison accepts a turned page: 842 × 595 pt matches A4, whose sides are about
    // 595.28 and 841.89 pt. Both sides must fit in the same arrangement.
    return std::abs(presetWidth - height) < 1 && std::abs(presetHeight - width) < 1;
}

bool PageSizePreset::matches(std::string_view name) const {
    if (name == codeName_) return true;
    const Locale locale = Locale::current();
    const std::string word = unicode::lowercased(name, locale);
    if (word == unicode::lowercased(codeName_, locale)) return true;
    return std::any_of(otherNames_.begin(), otherNames_.end(),
                       [&](const std::string& other) { return word == unicode::lowercased(other, locale); });
}

bool PageSizePreset::isISOA() const { return contains(isoAPresets(), *this); }
bool PageSizePreset::isUS() const { return contains(usPresets(), *this); }
bool PageSizePreset::isGloballyCompatible() const { return contains(globallyCompatiblePresets(), *this); }
bool PageSizePreset::isOtherSize() const { return contains(otherSizePresets(), *this); }

std::optional<PageSizePreset> PageSizePreset::preset(std::optional<std::string_view> name) {
    if (!name) return std::nullopt;
    for (const auto& preset : presetsLocaleDefaultFirst()) {
        if (preset.matches(*name)) return preset;
    }
    return std::nullopt;
}

const PageSizePreset& PageSizePreset::localeDefault(GraphicLengthUnit layoutUnit) {
    // Mexico is tested before the unit because a metric layout unit would otherwise select A4
    // there.
    if (Locale::current().regionCode() == "MX") return inchDefault();
    if (layoutUnit.isMetric()) return metricDefault();
    return inchDefault();
}

std::vector<PageSizePreset> PageSizePreset::presetsLocaleDefaultFirst() {
    const PageSizePreset& preset = localeDefault(UnitSettings::localeDefault().layout);
    // The default is a separate copy of A4 or US Letter; the group test still finds it because it
    // compares values, not addresses.
    return orderedPresets(preset.isISOA());
}

std::vector<PageSizePreset> PageSizePreset::orderedPresets(bool isoFirst) {
    // Works on a copy, because the group lists are shared statics that must not grow.
    std::vector<PageSizePreset> presets = isoFirst ? isoAPresets() : usPresets();
    appendMissing(presets, isoFirst ? usPresets() : isoAPresets());
    appendMissing(presets, globallyCompatiblePresets());
    appendMissing(presets, screenPresets());
    return presets;
}

// The parameters are variadic because the preprocessor splits a braced list such as {"halfletter",
// "half-letter"} at its comma, and __VA_ARGS__ joins the pieces again. The number of arguments
// then selects the constructor: two numbers with one unit, or two measurements.
#define KN_PRESET(function, ...)                          \
    const PageSizePreset& PageSizePreset::function() {    \
        static const PageSizePreset preset{__VA_ARGS__};  \
        return preset;                                    \
    }

// A lookup by name stops at the first match, so a code name or other name shared by two presets
// would reach only the one listed earlier. Names that differ only in case collide as well.
KN_PRESET(usLetter, "US Letter", "usLetter", {"letter"}, 8.5, 11, Unit::inches)
KN_PRESET(usHalfLetter, "US Half Letter", "usHalfLetter", {"halfletter", "half-letter"}, 5.5, 8.5, Unit::inches)
KN_PRESET(usLegal, "US Legal", "usLegal", {"legal"}, 8.5, 14, Unit::inches)
KN_PRESET(tabloid, "Tabloid", "tabloid", {"usTabloid"}, 11, 17, Unit::inches)
KN_PRESET(a0, "A0", "a0", {}, 841, 1189, Unit::millimeters)
KN_PRESET(a1, "A1", "a1", {}, 594, 841, Unit::millimeters)
KN_PRESET(a2, "A2", "a2", {}, 420, 594, Unit::millimeters)
KN_PRESET(a3, "A3", "a3", {}, 297, 420, Unit::millimeters)
KN_PRESET(a4, "A4", "a4", {}, 210, 297, Unit::millimeters)
KN_PRESET(a5, "A5", "a5", {}, 148, 210, Unit::millimeters)
KN_PRESET(a6, "A6", "a6", {}, 105, 148, Unit::millimeters)
KN_PRESET(a7, "A7", "a7", {}, 74, 105, Unit::millimeters)
KN_PRESET(a8, "A8", "a8", {}, 52, 74, Unit::millimeters)
KN_PRESET(a9, "A9", "a9", {}, 37, 52, Unit::millimeters)
KN_PRESET(a10, "A10", "a10", {}, 26, 37, Unit::millimeters)
KN_PRESET(widescreen720, "720p Widescreen 16:9", "720p", {"hd720", "720HD"}, 1280, 720, Unit::points)
KN_PRESET(widescreen1080, "1080p Widescreen 16:9", "1080p", {"hd1080", "1080HD"}, 1920, 1080, Unit::points)
KN_PRESET(legacyPresentation, "Legacy Presentation 4:3", "presentation768",
          {"768", "presentation43", "presentation4:3"}, 1024, 768, Unit::points)
KN_PRESET(globalRegular, "Regular: A4 & US Letter", "globalRegular", {}, Measurement::millimeters(210),
          Measurement::inches(11))
KN_PRESET(globalLarge, "Large: A3 & Tabloid", "globalLarge", {}, Measurement::inches(11),
          Measurement::millimeters(420))

#undef KN_PRESET

const PageSizePreset& PageSizePreset::metricDefault() {
    static const PageSizePreset preset = a4();
    return preset;
}

const PageSizePreset& PageSizePreset::inchDefault() {
    static const PageSizePreset preset = usLetter();
    return preset;
}

const std::vector<PageSizePreset>& PageSizePreset::isoAPresets() {
    static const std::vector<PageSizePreset> presets{a0(), a1(), a2(), a3(), a4(), a5(), a6(), a7(), a8(), a9(), a10()};
    return presets;
}

const std::vector<PageSizePreset>& PageSizePreset::usPresets() {
    static const std::vector<PageSizePreset> presets{usLetter(), usHalfLetter(), usLegal(), tabloid()};
    return presets;
}

const std::vector<PageSizePreset>& PageSizePreset::globallyCompatiblePresets() {
    static const std::vector<PageSizePreset> presets{globalRegular(), globalLarge()};
    return presets;
}

const std::vector<PageSizePreset>& PageSizePreset::screenPresets() {
    static const std::vector<PageSizePreset> presets{widescreen720(), widescreen1080(), legacyPresentation()};
    return presets;
}

// Leaves out US Letter, Tabloid, A3, A4 and the two global sizes. The group overlaps the series
// groups: A5 is both an ISO A size and an other size.
const std::vector<PageSizePreset>& PageSizePreset::otherSizePresets() {
    static const std::vector<PageSizePreset> presets{usHalfLetter(), usLegal(), a0(), a1(), a2(), a5(), a6(),
                                                     a7(), a8(), a9(), a10(), widescreen720(), widescreen1080(),
                                                     legacyPresentation()};
    return presets;
}

}  // namespace kn

std::size_t std::hash<kn::PageSizePreset>::operator()(const kn::PageSizePreset& preset) const noexcept {
    std::size_t seed = 0;
    auto combine = [&seed](std::size_t value) { kn::hashing::combineRaw(seed, value); };
    combine(std::hash<std::string>{}(preset.name()));
    combine(std::hash<std::string>{}(preset.codeName()));
    // The count goes in ahead of the names so that the length of the list shapes the hash too.
    // Equal presets must hash alike, so nothing may be mixed in that equality ignores.
    combine(preset.otherNames().size());
    for (const auto& name : preset.otherNames()) combine(std::hash<std::string>{}(name));
    combine(std::hash<kn::Measurement>{}(preset.size().width));
    combine(std::hash<kn::Measurement>{}(preset.size().height));
    return seed;
}
