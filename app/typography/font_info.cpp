/*
 * Builds a font's description from its tables or from a stored record, and answers questions about
 * weight, width and slant. Reading a font carries on with defaults when the style name is missing
 * or the OS/2 table is too short, and prints a line about it. Decoding clears a malformed weight,
 * width or axis field, but lets errors in the version, units per em, metrics and slant reach the
 * caller. The value queries prefer a fixed axis value, then a variable axis's default, then the
 * plain field; the text and the slant offsets are built on these queries.
 */
#include "app/typography/font_info.hpp"

#include <algorithm>

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "app/foundation/byte_reader.hpp"
#include "app/foundation/number.hpp"
#include "app/foundation/special_characters.hpp"
#include "app/foundation/string_extensions.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/typography/console.hpp"
#include "app/typography/font_readers.hpp"
#include "app/typography/stat_table.hpp"
#include "platform/native/core/hashing.hpp"
#include "platform/native/core/number_format.hpp"
#include "platform/native/fonts/font.hpp"

namespace kn {

FontInfo::FontInfo(std::optional<std::string> internalName, std::string familyName, std::string styleName,
                   std::optional<std::string> designerName, FontVersion version, int64_t upm,
                   std::optional<VerticalMetrics> verticalMetrics, std::optional<int64_t> fontWeight,
                   std::optional<FontWidthClass> fontWidth, double fontSlant,
                   std::vector<VariableFontAxis> variableAxes, std::map<std::string, double> axisValues)
    : internalName(std::move(internalName)), familyName(std::move(familyName)), styleName(std::move(styleName)),
      designerName(std::move(designerName)), version(version), upm(upm), verticalMetrics(verticalMetrics),
      fontWeight(fontWeight), fontWidth(fontWidth), fontSlant(fontSlant), variableAxes(std::move(variableAxes)),
      axisValues(std::move(axisValues)) {}

// The path serves only the message about a missing style name, and internalName is not set here.
FontInfo::FontInfo(const Font& font, const std::filesystem::path& fileURL) {
    familyName = font.familyName();
    if (auto style = font.name(FontNameKey::style)) {
        styleName = *style;
    } else if (auto subFamily = font.name(FontNameKey::subFamily)) {
        styleName = *subFamily;
    } else {
        // Only printed: styleName keeps its initial value and construction goes on.
        console::printLine("\u26A0\uFE0F Missing style name for " + familyName + " (" +
                           url::tildeAbbreviatedPath(fileURL) + ")");
    }
    designerName = font.name(FontNameKey::designer);
    if (auto versionName = font.name(FontNameKey::version)) {
        version = FontVersion::fromVersionString(*versionName).value_or(FontVersion{});
    }
    upm = font::unitsPerEm(font);
    fontSlant = font.slantAngle();

    // Set before the table is read, so a font without OS/2 gets these, and a table that ends right
    // after the weight keeps the weight it gave and the medium width.
    fontWeight = 400;
    fontWidth = FontWidthClass::medium;
    if (auto os2 = font::table(font, FontTableTag::OS2)) {
        ByteReader reader{std::move(*os2)};
        try {
            // Passes over the table's version and average character width, two bytes each, to
            // reach the weight class and the width class behind it.
            reader.skip(4);
            fontWeight = reader.read<uint16_t>();
            fontWidth = font_width_class::fromRawValue(reader.read<uint16_t>()).value_or(FontWidthClass::medium);
        } catch (const ByteReaderError& error) {
            console::printLine("\u26A0\uFE0F " + font.postScriptName() + ": failed to read weight/width from OS/2 table " +
                               string::emDash + " " + error.description());
        }
    }

    // Must come before the STAT values, which are filtered against these axes.
    variableAxes = font::variableFontAxes(font);

    try {
        if (auto values = STATTable::axisValues(font)) {
            for (const auto& entry : *values) {
                const auto& tag = entry.first;
                bool varied = std::any_of(variableAxes.begin(), variableAxes.end(),
                                          [&](const VariableFontAxis& axis) { return axis.tag == tag; });
                // A value for an axis that varies is left out, because axisValue looks here first
                // and would hide the axis's default: with a wght axis defaulting to 400 and a STAT
                // value of 700, weightValue gives 400.
                if (!varied) axisValues[tag] = entry.second;
            }
        }
    } catch (const std::exception&) {
        // An unreadable STAT table costs only the axis values; the rest of the information stays
        // usable.
        axisValues.clear();
    }

    verticalMetrics = font::verticalMetrics(font);
}

namespace axis_values {
std::optional<double> axisValue(const std::map<std::string, double>& values, const AxisTag& tag) {
    auto it = values.find(tag.rawValue());
    if (it == values.end()) return std::nullopt;
    return it->second;
}
}  // namespace axis_values

std::optional<double> FontInfo::axisValue(const AxisTag& tag) const {
    if (auto value = axis_values::axisValue(axisValues, tag)) return value;
    if (auto axis = variable_font_axes::axis(variableAxes, tag)) return axis->defaultValue;
    return std::nullopt;
}

std::optional<double> FontInfo::weightValue() const {
    // The axis value wins over the class as the finer one: wght 350 beside weight class 400 gives
    // 350.
    if (auto value = axisValue(AxisTag::wght())) return value;
    if (fontWeight) return static_cast<double>(*fontWeight);
    return std::nullopt;
}

std::optional<double> FontInfo::widthValue() const {
    if (auto value = axisValue(AxisTag::wdth())) return value;
    // The class is turned into a percentage so that both sources use the scale of the wdth axis.
    if (fontWidth) return font_width_class::percent(*fontWidth);
    return std::nullopt;
}

// An slnt value of 0 counts as present and hides fontSlant; the field is used only when the font
// has no slnt value or axis.
double FontInfo::slantValue() const { return axisValue(AxisTag::slnt()).value_or(fontSlant); }

std::optional<SlantOffsets> FontInfo::slantOffsets() const {
    if (!verticalMetrics) return std::nullopt;
    return verticalMetrics->slantOffsets(static_cast<double>(upm), slantValue());
}

namespace {
std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    // The line feed goes between lines and not after the last, so one line comes back unchanged
    // and an empty list gives an empty text.
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? string::lineFeed : std::string()) + lines[i];
    return text;
}
}  // namespace

std::string FontInfo::description() const {
    auto format = [](double value) { return number_formatter::groupedDecimal()->string(value).value_or(""); };
    const std::string& dash = string::emDash;
    std::vector<std::string> parts;
    parts.push_back("Family Name:  " + familyName);
    parts.push_back("Style Name:  " + styleName);
    if (internalName) parts.push_back(string::tab + "Internal Name:  " + *internalName);
    parts.push_back("Designer Name:  " + designerName.value_or(dash));
    parts.push_back("Version:  " + version.description());
    parts.push_back("");
    parts.push_back("Units per Em:  " + std::to_string(upm));
    double slant = slantValue();
    // A negative angle leans to the right, as in OpenType, and gets the lower right triangle; a
    // positive one gets the lower left.
    std::string mark = slant == 0 ? "" : (slant < 0 ? "\u25FF" : "\u25FA");
    parts.push_back("Slant Angle:  " + format(slant) + "\u00B0 " + mark);
    auto weight = weightValue();
    parts.push_back("Weight:  " + (weight ? format(*weight) : dash));
    auto width = widthValue();
    // The formatter takes a fraction, so a width of 75 is passed as 0.75.
    parts.push_back("Width:  " + (width ? font_width_class::formatPercent(*width / 100) : dash));
    parts.push_back("");

    std::vector<std::string> classLines;
    if (fontWeight) classLines.push_back("Weight Class:  " + std::to_string(*fontWeight));
    if (fontWidth) classLines.push_back("Width Class:  " + font_width_class::description(*fontWidth));
    // The newline added here, together with the one between parts, leaves a blank line after the
    // block.
    if (!classLines.empty()) parts.push_back(joinedLines(classLines) + "\n");
    if (!axisValues.empty()) {
        std::vector<std::string> lines;
        for (const auto& [tag, value] : axisValues) lines.push_back(tag + ":  " + format(value));
        std::sort(lines.begin(), lines.end());
        parts.push_back("Axis Values:  \n" + string::indented(joinedLines(lines), 1) + "\n");
    }
    if (!variableAxes.empty()) {
        std::vector<std::string> lines;
        for (const auto& axis : variableAxes) {
            lines.push_back(axis.tag + ":  " + format(axis.minimumValue) + " \u2194\uFE0E " + format(axis.maximumValue) +
                            "  (\u2B51" + string::thinSpace + format(axis.defaultValue) + ")");
        }
        parts.push_back("Variable Axes:  \n" + string::indented(joinedLines(lines), 1) + "\n");
    }
    return joinedLines(parts);
}

size_t FontInfo::hash() const {
    size_t seed = 0;
    auto optionalText = [&seed](const std::optional<std::string>& value) {
        // Presence is hashed before the text, so an absent name and an empty one give the seed
        // different input.
        hashing::combine(seed, value.has_value());
        if (value) hashing::combine(seed, *value);
    };
    optionalText(internalName);
    hashing::combine(seed, familyName);
    hashing::combine(seed, styleName);
    optionalText(designerName);
    hashing::combineRaw(seed, std::hash<FontVersion>{}(version));
    hashing::combine(seed, static_cast<long long>(upm));
    hashing::combine(seed, verticalMetrics.has_value());
    if (verticalMetrics) hashing::combineRaw(seed, verticalMetrics->hash());
    hashing::combine(seed, fontWeight.has_value());
    if (fontWeight) hashing::combine(seed, static_cast<long long>(*fontWeight));
    hashing::combine(seed, fontWidth.has_value());
    if (fontWidth) hashing::combine(seed, static_cast<int>(*fontWidth));
    hashing::combine(seed, fontSlant);
    for (const auto& axis : variableAxes) hashing::combineRaw(seed, axis.hash());
    for (const auto& [tag, value] : axisValues) {
        hashing::combine(seed, tag);
        hashing::combine(seed, value);
    }
    return seed;
}

void FontInfo::encode(Encoder& encoder) const {
    encoder.encodeIfPresent("internalName", internalName);
    encoder.encode("familyName", familyName);
    encoder.encode("styleName", styleName);
    encoder.encodeIfPresent("designerName", designerName);
    // Written as text rather than as separate numbers, in the same form that description shows.
    encoder.encode("version", version.description());
    encoder.encode("upm", upm);
    encoder.encodeIfPresent("verticalMetrics", verticalMetrics);
    encoder.encode("fontSlant", fontSlant);
    encoder.encodeIfPresent("fontWeight", fontWeight);
    encoder.encodeIfPresent("fontWidth", fontWidth);
    // An empty list leaves no key, and decode reads the missing key back as an empty list; the
    // axis values work the same way.
    if (!variableAxes.empty()) encoder.encode("variableAxes", variableAxes);
    if (!axisValues.empty()) encoder.encode("axisValues", axisValues);
}

namespace {

// A stored number's integer, as a Number gives it (rounded, halves away from zero).
int64_t integerOfNumber(const Decoder& decoder) { return Number::decode(decoder).integer; }

// An empty stored text counts as absent, so description shows a dash for an empty designer name
// rather than a blank.
std::optional<std::string> nonEmptyText(const Decoder& decoder, const std::string& key) {
    auto text = decoder.decodeIfPresent<std::string>(key);
    if (text && text->empty()) return std::nullopt;
    return text;
}

// Null or a value of another type gives the fallback instead of an error, but an empty string is
// text and is kept.
std::string textOr(const Decoder& decoder, const std::string& key, const char* fallback) {
    if (decoder.contains(key)) {
        const Json& value = decoder.nested(key).json();
        if (value.is_string()) return value.get<std::string>();
    }
    return fallback;
}

// Whether the key is there and holds null: font editors write null for a value the designer left
// unset (a new UFO has no cap height, and may have no units per em).
bool isUnset(const Decoder& decoder, const std::string& key) {
    // A missing key gives false. So only an explicit null turns upm or fontSlant into 0, while a
    // missing key goes on to the ordinary read.
    const Json& members = decoder.json();
    return members.is_object() && members.contains(key) && members.at(key).is_null();
}

// The vertical metrics, or none when the record has none or leaves one of the four unset: the
// record and its style stay usable, only without metrics.
std::optional<VerticalMetrics> verticalMetricsUnlessUnset(const Decoder& decoder) {
    const auto metrics = decoder.nestedIfPresent("verticalMetrics");
    if (!metrics) return std::nullopt;
    if (metrics->json().is_object()) {
        for (const char* key : {"ascender", "capHeight", "xHeight", "descender"}) {
            if (isUnset(*metrics, key)) return std::nullopt;
        }
    }
    // A missing metric is not treated as unset and gets this far. The call is not guarded, so an
    // error thrown here leaves FontInfo::decode as well.
    return metrics->decode<VerticalMetrics>();
}

}  // namespace

FontInfo FontInfo::decode(const Decoder& decoder) {
    FontInfo info;
    info.internalName = nonEmptyText(decoder, "internalName");
    info.familyName = textOr(decoder, "familyName", defaultFamilyName);
    info.styleName = textOr(decoder, "styleName", defaultStyleName);
    info.designerName = nonEmptyText(decoder, "designerName");
    info.version = decoder.decodeIfPresent<FontVersion>("version").value_or(FontVersion{});
    // Unset units per em read as 0, which its readers take as unknown (1000 where a number is
    // needed); an unset slant reads as upright.
    info.upm = isUnset(decoder, "upm") ? 0 : integerOfNumber(decoder.nested("upm"));
    info.verticalMetrics = verticalMetricsUnlessUnset(decoder);
    info.fontSlant = isUnset(decoder, "fontSlant") ? 0 : decoder.decode<double>("fontSlant");
    // Each of the following fields has its own try, so a malformed weight still leaves the width
    // and the axes to be read.
    try {
        // Goes through Number, so a stored weight of 349.5 is accepted and becomes 350.
        if (auto weight = decoder.nestedIfPresent("fontWeight")) info.fontWeight = integerOfNumber(*weight);
    } catch (const std::exception&) {
        info.fontWeight.reset();
    }
    try {
        info.fontWidth = decoder.decodeIfPresent<FontWidthClass>("fontWidth");
    } catch (const std::exception&) {
        info.fontWidth.reset();
    }
    try {
        info.variableAxes = decoder.decodeIfPresent<std::vector<VariableFontAxis>>("variableAxes").value_or(
            std::vector<VariableFontAxis>{});
    } catch (const std::exception&) {
        info.variableAxes.clear();
    }
    try {
        info.axisValues =
            decoder.decodeIfPresent<std::map<std::string, double>>("axisValues").value_or(std::map<std::string, double>{});
    } catch (const std::exception&) {
        info.axisValues.clear();
    }
    return info;
}

}  // namespace kn
