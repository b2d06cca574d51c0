#pragma once
// Named paper and screen sizes, their groups, their order (the locale's paper series first) and
// the lookups of a preset by name and by size.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/units/graphic_length_unit.hpp"
#include "app/units/size_measurement.hpp"

namespace kn {

class PageSizePreset {
public:
    // Width and height as numbers in one unit.
    PageSizePreset(std::string name, std::string codeName, std::vector<std::string> otherNames, double width,
                   double height, GraphicLengthUnit unit);
    // Width and height as measurements, each keeping its unit.
    PageSizePreset(std::string name, std::string codeName, std::vector<std::string> otherNames, Measurement width,
                   Measurement height);

    // The name shown to the user.
    const std::string& name() const { return name_; }
    // The identifier used in stored data and lookups.
    const std::string& codeName() const { return codeName_; }
    // Further names accepted in lookups.
    const std::vector<std::string>& otherNames() const { return otherNames_; }
    // Width and height in portrait orientation (landscape for screens), each in its own unit.
    const SizeMeasurement& size() const { return size_; }

    // The width's unit when both sides share it, otherwise points.
    GraphicLengthUnit unit() const;
    // The size in whole points, halves away from zero (A3 is 842 × 1190 pt).
    SizeMeasurement pointSize() const;
    // The shorter side first; equal sides: the size itself.
    SizeMeasurement portraitSize() const;
    // The longer side first; equal sides: the size itself.
    SizeMeasurement landscapeSize() const;

    // Whether the size is this preset's, within less than 1 pt on each side, in either orientation.
    bool matches(const SizeMeasurement& size) const;
    // Whether the word is the code name exactly, or equals the code name or another name when both
    // are lower-cased for the current locale. The display name is not compared.
    bool matches(std::string_view name) const;

    bool isISOA() const;
    bool isUS() const;
    bool isGloballyCompatible() const;
    bool isOtherSize() const;

    // The first preset of presetsLocaleDefaultFirst() that matches the word; none for none.
    static std::optional<PageSizePreset> preset(std::optional<std::string_view> name);
    // US Letter in Mexico; else A4 for a metric unit; else US Letter.
    static const PageSizePreset& localeDefault(GraphicLengthUnit layoutUnit);
    // All twenty presets: ISO A then US (or US then ISO A), then the global and the screen sizes.
    static std::vector<PageSizePreset> orderedPresets(bool isoFirst);
    // orderedPresets with ISO A first when the current locale's default page is in the A series.
    static std::vector<PageSizePreset> presetsLocaleDefaultFirst();

    static const PageSizePreset& usLetter();
    static const PageSizePreset& usHalfLetter();
    static const PageSizePreset& usLegal();
    static const PageSizePreset& tabloid();
    static const PageSizePreset& a0();
    static const PageSizePreset& a1();
    static const PageSizePreset& a2();
    static const PageSizePreset& a3();
    static const PageSizePreset& a4();
    static const PageSizePreset& a5();
    static const PageSizePreset& a6();
    static const PageSizePreset& a7();
    static const PageSizePreset& a8();
    static const PageSizePreset& a9();
    static const PageSizePreset& a10();
    static const PageSizePreset& widescreen720();
    static const PageSizePreset& widescreen1080();
    static const PageSizePreset& legacyPresentation();
    static const PageSizePreset& globalRegular();
    static const PageSizePreset& globalLarge();
    // Copies of A4 and US Letter: the locale defaults.
    static const PageSizePreset& metricDefault();
    static const PageSizePreset& inchDefault();

    // Groups, in menu order, without duplicates.
    static const std::vector<PageSizePreset>& isoAPresets();
    static const std::vector<PageSizePreset>& usPresets();
    static const std::vector<PageSizePreset>& globallyCompatiblePresets();
    static const std::vector<PageSizePreset>& screenPresets();
    static const std::vector<PageSizePreset>& otherSizePresets();

    friend bool operator==(const PageSizePreset&, const PageSizePreset&) = default;

private:
    std::string name_;
    std::string codeName_;
    std::vector<std::string> otherNames_;
    SizeMeasurement size_;
};

}  // namespace kn

template <>
struct std::hash<kn::PageSizePreset> {
    std::size_t operator()(const kn::PageSizePreset& preset) const noexcept;
};
