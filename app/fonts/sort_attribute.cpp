#include "app/fonts/sort_attribute.hpp"

#include "app/coding/coding.hpp"
#include "app/typography/axis_tag.hpp"
#include "platform/native/core/hashing.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

namespace {

using Kind = SortAttribute::Kind;

struct KindText {
    Kind kind;
    std::string_view stringValue;
    std::string_view kindName;
};

constexpr KindText kindTexts[] = {
    {Kind::familyName, "familyName", "Family Name"},     {Kind::styleName, "styleName", "Style Name"},
    {Kind::designerName, "designerName", "Designer Name"}, {Kind::version, "version", "Version"},
    {Kind::upm, "upm", "Units per Em"},                   {Kind::weight, "weight", "Weight"},
    {Kind::width, "width", "Width"},                      {Kind::slant, "slant", "Slant Angle"},
    {Kind::opszAxis, "opszAxis", "Optical Size Axis"},    {Kind::wdthAxis, "wdthAxis", "Width Axis"},
    {Kind::wghtAxis, "wghtAxis", "Weight Axis"},          {Kind::slntAxis, "slntAxis", "Slant Axis"},
    {Kind::italAxis, "italAxis", "Italic Axis"},          {Kind::customAxis, "customAxis", "Custom Axis"},
    {Kind::fileName, "fileName", "File Name"},            {Kind::sourceProject, "sourceProject", "Source Project"},
    {Kind::format, "format", "Format"},
};

const KindText& textsOf(Kind kind) { return kindTexts[static_cast<size_t>(kind)]; }

// The first blank-separated piece of the text, or none.
std::optional<std::string_view> firstPiece(std::string_view text) {
    size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    size_t end = text.find(' ', start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

const char* const errorNames[] = {"unrecognizedAttribute", "invalidCustomAxis", "invalidFormat"};

}  // namespace

std::string plainText(const StyledText& text) {
    std::string result;
    for (const auto& run : text) result += run.text;
    return result;
}

namespace font_style_sort_format {

std::string_view formatName(FontStyleSortFormat format) {
    switch (format) {
        case FontStyleSortFormat::fontBinary: return "Exported Font";
        case FontStyleSortFormat::fontCollection: return "Font Collection";
        case FontStyleSortFormat::variableFont: return "Variable Font";
        case FontStyleSortFormat::otf: return "OTF";
        case FontStyleSortFormat::ttf: return "TTF";
        case FontStyleSortFormat::sourceProject: return "Source Project";
        case FontStyleSortFormat::instance: return "Instance/Export";
        case FontStyleSortFormat::source: return "Source/Master";
    }
    return {};
}

std::string formatLabel(FontStyleSortFormat format) { return "Format: " + std::string(formatName(format)); }

StyledText descriptionText(FontStyleSortFormat format) {
    auto secondary = [](const char* main, const char* list) {
        return StyledText{{main, StyledTextRun::Style::plain},
                          {std::string(" \u2002") + list, StyledTextRun::Style::secondary}};
    };
    switch (format) {
        case FontStyleSortFormat::fontBinary: return secondary("is an Exported Font Binary", "(OTF, TTF, TTC)");
        case FontStyleSortFormat::fontCollection: return secondary("is from a Font Collection", "(TTC, OTC)");
        case FontStyleSortFormat::variableFont: return {{"is a Variable Font"}};
        case FontStyleSortFormat::otf: return {{"is an OTF"}};
        case FontStyleSortFormat::ttf: return {{"is a TTF"}};
        case FontStyleSortFormat::sourceProject: return {{"is from a Source Project"}};
        case FontStyleSortFormat::instance: return {{"is an Instance/Export"}};
        case FontStyleSortFormat::source: return {{"is a Source/Master"}};
    }
    return {};
}

}  // namespace font_style_sort_format

SortAttributeError::SortAttributeError(Code code)
    : Error("FontInfo.SortAttribute.SortAttributeError", static_cast<int>(code),
            std::string("The sort attribute could not be read (") + errorNames[static_cast<int>(code)] + ").") {}

std::string SortAttributeError::caseName() const { return errorNames[code()]; }

SortOrderDecodeError::SortOrderDecodeError()
    : Error("SortOrder.SortOrderDecodeError", static_cast<int>(Code::invalidStringValue),
            "The sort order is neither \"ascending\" nor \"descending\".") {}

SortAttribute SortAttribute::customAxis(std::string tag) {
    SortAttribute attribute(Kind::customAxis);
    attribute.tag_ = std::move(tag);
    return attribute;
}

SortAttribute SortAttribute::format(FontStyleSortFormat format) {
    SortAttribute attribute(Kind::format);
    attribute.format_ = format;
    return attribute;
}

std::string SortAttribute::stringValue() const {
    if (kind_ == Kind::customAxis) return "customAxis " + tag_;
    if (kind_ == Kind::format) return "format " + std::string(rawValue(format_));
    return std::string(textsOf(kind_).stringValue);
}

SortAttribute SortAttribute::fromStringValue(std::string_view text) {
    for (const auto& entry : kindTexts) {
        if (entry.kind != Kind::customAxis && entry.kind != Kind::format && entry.stringValue == text) return entry.kind;
    }
    if (text.rfind("customAxis ", 0) == 0) {
        auto piece = firstPiece(text.substr(11));
        if (!piece) throw SortAttributeError(SortAttributeError::Code::invalidCustomAxis);
        std::string tag;
        size_t count = 0;
        for (char32_t c : unicode::codePoints(*piece)) {
            if (character_set::isTagCharacter(c)) {
                tag += unicode::utf8(std::u32string(1, c));
                ++count;
            }
        }
        if (count != 4) throw SortAttributeError(SortAttributeError::Code::invalidCustomAxis);
        return customAxis(tag);
    }
    if (text.rfind("format ", 0) == 0) {
        auto piece = firstPiece(text.substr(7));
        if (piece) {
            if (auto value = fromRawValue<FontStyleSortFormat>(*piece)) return format(*value);
        }
        throw SortAttributeError(SortAttributeError::Code::invalidFormat);
    }
    throw SortAttributeError(SortAttributeError::Code::unrecognizedAttribute);
}

std::string SortAttribute::kindIdentifier() const {
    if (kind_ == Kind::customAxis) return "customAxis ";
    if (kind_ == Kind::format) return "format ";
    return stringValue();
}

std::string SortAttribute::kindName() const { return std::string(textsOf(kind_).kindName); }

std::string SortAttribute::displayName() const {
    if (kind_ == Kind::format) return font_style_sort_format::formatLabel(format_);
    if (kind_ == Kind::customAxis) return tag_ + "\u00A0Axis";
    return kindName();
}

std::string SortAttribute::valuePhrase() const {
    switch (kind_) {
        case Kind::familyName:
        case Kind::styleName:
        case Kind::designerName:
        case Kind::version:
        case Kind::fileName:
        case Kind::sourceProject:
        case Kind::format: return "a " + kindName();
        case Kind::opszAxis:
        case Kind::italAxis: return "an " + kindName() + " value";
        case Kind::customAxis: return "a " + tag_ + " Axis value";
        default: return "a " + kindName() + " value";
    }
}

std::optional<std::string> SortAttribute::axisTag() const {
    switch (kind_) {
        case Kind::opszAxis: return "opsz";
        case Kind::wdthAxis: return "wdth";
        case Kind::wghtAxis: return "wght";
        case Kind::slntAxis: return "slnt";
        case Kind::italAxis: return "ital";
        case Kind::customAxis: return tag_;
        default: return std::nullopt;
    }
}

StyledText SortAttribute::menuLabel() const {
    switch (kind_) {
        case Kind::opszAxis:
        case Kind::wdthAxis:
        case Kind::wghtAxis:
        case Kind::slntAxis:
        case Kind::italAxis:
            return {{*axisTag(), StyledTextRun::Style::monospacedDimmed},
                    {"\u2002" + kindName(), StyledTextRun::Style::plain}};
        default: return {{kindName(), StyledTextRun::Style::plain}};
    }
}

const std::vector<std::vector<SortAttribute>>& SortAttribute::menuGroups() {
    static const std::vector<std::vector<SortAttribute>> groups{
        {Kind::weight, Kind::width, Kind::slant},
        {Kind::wghtAxis, Kind::wdthAxis, Kind::slntAxis, Kind::italAxis, Kind::opszAxis, customAxis("")},
        {Kind::familyName, Kind::styleName, Kind::designerName, Kind::version, Kind::upm},
        {Kind::fileName, Kind::sourceProject},
        {format(FontStyleSortFormat::fontBinary)},
    };
    return groups;
}

void SortAttribute::encode(Encoder& encoder) const { encoder.encodeValue(stringValue()); }

SortAttribute SortAttribute::decode(const Decoder& decoder) { return fromStringValue(decoder.decode<std::string>()); }

size_t SortAttribute::hash() const {
    size_t seed = 0;
    hashing::combine(seed, static_cast<int>(kind_));
    if (kind_ == Kind::customAxis) hashing::combine(seed, tag_);
    if (kind_ == Kind::format) hashing::combine(seed, std::string(rawValue(format_)));
    return seed;
}

bool operator==(const SortAttribute& a, const SortAttribute& b) {
    if (a.kind_ != b.kind_) return false;
    if (a.kind_ == SortAttribute::Kind::customAxis) return a.tag_ == b.tag_;
    if (a.kind_ == SortAttribute::Kind::format) return a.format_ == b.format_;
    return true;
}

namespace sort_order {
std::string_view description(SortOrder order) { return order == SortOrder::forward ? "ascending" : "descending"; }
}  // namespace sort_order

void SortCriterion::encode(Encoder& encoder) const {
    encoder.encode("attribute", attribute);
    encoder.encode("order", std::string(sort_order::description(order)));
    encoder.encode("missingValuesOrder", missingValuesOrder);
}

SortCriterion SortCriterion::decode(const Decoder& decoder) {
    SortCriterion criterion;
    criterion.attribute = decoder.decode<SortAttribute>("attribute");
    const auto order = decoder.decode<std::string>("order");
    if (order == "ascending") {
        criterion.order = SortOrder::forward;
    } else if (order == "descending") {
        criterion.order = SortOrder::reverse;
    } else {
        throw SortOrderDecodeError();
    }
    criterion.missingValuesOrder =
        decoder.decodeIfPresent<SortMissingValuesOrder>("missingValuesOrder").value_or(SortMissingValuesOrder::before);
    return criterion;
}

}  // namespace kn
