/*
 * Puts a proof's fonts in order by a list of criteria, of which the first that tells two fonts
 * apart decides. Each comparison gives true or false for "the first font goes first", or no value
 * for a tie, which hands the pair to the next criterion. sortFonts gathers the fonts' facts up
 * front and sorts positions instead of fonts, while the public sortsBefore answers for a single
 * pair by the same rules. Also here are the test for whether names are still to be loaded and the
 * short text that sums up a selection's families and styles.
 */
#include "app/fonts/proof_font_sorting.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numeric>

#include "app/foundation/collection_extensions.hpp"
#include "app/typography/axis_tag.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

namespace {

using Kind = SortAttribute::Kind;

bool isAsciiText(const std::string& text) {
    // The cast matters where char is signed: a byte from 0x80 up would be negative there and would
    // pass for ASCII.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The NFC form; ASCII texts are their own NFC form. UTF-8 byte order is scalar order.
std::string composed(const std::string& text) { return isAsciiText(text) ? text : unicode::nfc(text); }

// Places a font that lacks the value. The sort order isn't a parameter, so such fonts stay at the
// same end when the order is reversed. Two fonts both without a value tie. The answer means
// something only if at least one value is missing, and callers use it just then.
std::optional<bool> decide(bool firstPresent, bool secondPresent, SortMissingValuesOrder missing) {
    if (!firstPresent && !secondPresent) return std::nullopt;
    if (!firstPresent) return missing == SortMissingValuesOrder::before;
    return missing == SortMissingValuesOrder::after;
}

// Equal values give no answer instead of false, so that later criteria get their turn. Backward
// order swaps the operands: for 400 and 700 it tests 700 < 400, which is false, so 700 goes first.
template <class T>
std::optional<bool> compareOrdered(const T& first, const T& second, SortOrder order) {
    if (first == second) return std::nullopt;
    return order == SortOrder::forward ? first < second : second < first;
}

// Turns NaN into a missing value. NaN compares false with every number, which would break the
// consistent ordering std::stable_sort relies on. Infinities pass through and sort as numbers.
std::optional<double> finite(std::optional<double> value) {
    if (value && std::isnan(*value)) return std::nullopt;
    return value;
}

AxisTag axisTagOf(const std::string& tag) {
    if (tag == "wght") return AxisTag::wght();
    if (tag == "wdth") return AxisTag::wdth();
    if (tag == "opsz") return AxisTag::opsz();
    if (tag == "ital") return AxisTag::ital();
    if (tag == "slnt") return AxisTag::slnt();
    return AxisTag::customAxis(tag);
}

std::optional<std::string> lastComponent(const std::optional<url::Url>& file) {
    if (!file) return std::nullopt;
    return url::Url(url::plainPath(*file)).filename().string();
}

// A project without a file is named by its family and its identifier together, so two unsaved
// projects of the same family remain separate groups and each one's styles stay together.
std::optional<std::string> sourceProjectValue(const ProofFont& font) {
    if (!font.associatedFontProjectStyle) return std::nullopt;
    auto project = font.fontProject();
    if (!project) return std::nullopt;
    if (project->fileURL) return lastComponent(project->fileURL);
    return project->familyName + project->id.uuidString();
}

// The value of a numeric attribute from resolved facts.
std::optional<double> numericValue(const SortAttribute& attribute, const std::optional<FontInfo>& info) {
    if (!info) return std::nullopt;
    switch (attribute.kind()) {
        case Kind::upm: return static_cast<double>(info->upm);
        case Kind::weight: return info->weightValue();
        case Kind::width: return info->widthValue();
        case Kind::slant: return info->slantValue();
        default: break;
    }
    // Kinds without a case above are read as an axis, by the tag the attribute carries. An
    // attribute without a tag has no number and counts as missing.
    if (auto tag = attribute.axisTag()) return info->axisValue(axisTagOf(*tag));
    return std::nullopt;
}

// One criterion between two fonts whose facts are resolved.
std::optional<bool> compareBy(const SortCriterion& criterion, const ProofFont& a, const std::optional<FontInfo>& ia,
                              const ProofFont& b, const std::optional<FontInfo>& ib) {
    const auto missing = criterion.missingValuesOrder;
    const auto order = criterion.order;
    switch (criterion.attribute.kind()) {
        // A format is a yes or no question, so the rule for missing values plays no part. Forward
        // order puts the matching fonts first, and two fonts that both match, or both don't, tie.
        case Kind::format: {
            const bool first = a.matches(criterion.attribute.formatValue());
            const bool second = b.matches(criterion.attribute.formatValue());
            if (first == second) return std::nullopt;
            return order == SortOrder::forward ? first : !first;
        }
        case Kind::familyName: return compareSortValues(a.familyName(), b.familyName(), order, missing);
        case Kind::styleName: return compareSortValues(a.styleName(), b.styleName(), order, missing);
        case Kind::designerName:
            return compareSortValues(ia ? ia->designerName : std::nullopt, ib ? ib->designerName : std::nullopt, order,
                                     missing);
        case Kind::fileName: return compareSortValues(lastComponent(a.fileURL()), lastComponent(b.fileURL()), order, missing);
        case Kind::sourceProject: return compareSortValues(sourceProjectValue(a), sourceProjectValue(b), order, missing);
        case Kind::version: {
            // The missing-value answer is returned only if one of the fonts has no resolved facts;
            // otherwise it is discarded and the versions are compared.
            if (auto decided = decide(ia.has_value(), ib.has_value(), missing); !ia || !ib) return decided;
            // Pairs compare the major number first and the minor one only on a tie, so 1.5 sorts
            // before 2.0.
            return compareOrdered(std::pair{ia->version.major, ia->version.minor},
                                  std::pair{ib->version.major, ib->version.minor}, order);
        }
        case Kind::upm: {
            if (auto decided = decide(ia.has_value(), ib.has_value(), missing); !ia || !ib) return decided;
            return compareOrdered(ia->upm, ib->upm, order);
        }
        default: return compareSortValues(numericValue(criterion.attribute, ia), numericValue(criterion.attribute, ib), order, missing);
    }
}

}  // namespace

std::optional<bool> compareSortValues(const std::optional<std::string>& first, const std::optional<std::string>& second,
                                      SortOrder order, SortMissingValuesOrder missingValuesOrder) {
    if (!first || !second) return decide(first.has_value(), second.has_value(), missingValuesOrder);
    // Composing first makes one name of an accented letter written as a single character and as
    // letter plus combining mark. The comparison is by code point and not by language, so "Zebra"
    // sorts before "apple".
    return compareOrdered(composed(*first), composed(*second), order);
}

std::optional<bool> compareSortValues(std::optional<double> first, std::optional<double> second, SortOrder order,
                                      SortMissingValuesOrder missingValuesOrder) {
    first = finite(first);
    second = finite(second);
    if (!first || !second) return decide(first.has_value(), second.has_value(), missingValuesOrder);
    return compareOrdered(*first, *second, order);
}

// The formats overlap: a plain TTF file matches both fontBinary and ttf, and variableFont too if
// its facts say so. The tests for otf and ttf look only at the binary's extension, so a project
// style with such a binary matches them, whereas fontBinary and fontCollection exclude project
// styles.
bool ProofFont::matches(FontStyleSortFormat format) const {
    using Type = FontProject::StyleType;
    switch (format) {
        case FontStyleSortFormat::fontBinary: return !associatedFontProjectStyle && binaryURL;
        case FontStyleSortFormat::fontCollection: {
            if (associatedFontProjectStyle || !binaryURL) return false;
            const auto extension = upperCasePathExtension(*binaryURL);
            return extension == "TTC" || extension == "OTC";
        }
        case FontStyleSortFormat::variableFont: {
            auto resolved = info();
            return resolved && resolved->isVariable();
        }
        case FontStyleSortFormat::otf: return binaryURL && upperCasePathExtension(*binaryURL) == "OTF";
        case FontStyleSortFormat::ttf: return binaryURL && upperCasePathExtension(*binaryURL) == "TTF";
        case FontStyleSortFormat::sourceProject: return associatedFontProjectStyle.has_value();
        case FontStyleSortFormat::instance:
            return associatedFontProjectStyle && (associatedFontProjectStyle->type == Type::staticInstance ||
                                                  associatedFontProjectStyle->type == Type::variableInstance);
        case FontStyleSortFormat::source:
            return associatedFontProjectStyle &&
                   (associatedFontProjectStyle->type == Type::source || associatedFontProjectStyle->type == Type::generic);
    }
    return false;
}

bool ProofFont::hasValue(const SortAttribute& attribute) const {
    switch (attribute.kind()) {
        case Kind::format: return true;
        case Kind::familyName: return familyName().has_value();
        case Kind::styleName: return styleName().has_value();
        case Kind::fileName: return fileURL().has_value();
        case Kind::sourceProject: return fontProject().has_value();
        default: break;
    }
    // The facts are fetched only now, after the attributes that can be answered without them have
    // returned.
    auto resolved = info();
    if (!resolved) return false;
    switch (attribute.kind()) {
        case Kind::designerName: return resolved->designerName.has_value();
        case Kind::version:
        case Kind::upm:
        case Kind::slant: return true;
        default: return numericValue(attribute, resolved).has_value();
    }
}

namespace {

// Whether the first font sorts before the second by the first criterion that tells them apart.
bool sortsBefore(const ProofFont& first, const std::optional<FontInfo>& firstInfo, const ProofFont& second,
                 const std::optional<FontInfo>& secondInfo, const std::vector<SortCriterion>& criteria) {
    for (const auto& criterion : criteria) {
        if (auto decided = compareBy(criterion, first, firstInfo, second, secondInfo)) return *decided;
    }
    return false;
}

}  // namespace

bool sortsBefore(const ProofFont& first, const ProofFont& second, const std::vector<SortCriterion>& criteria) {
    // Returning early avoids resolving the facts of both fonts when there is nothing to compare.
    if (criteria.empty()) return false;
    return sortsBefore(first, first.info(), second, second.info(), criteria);
}

namespace {

// The criteria that compare a number of the fonts' resolved facts (compareBy's last case).
bool comparesNumber(Kind kind) {
    switch (kind) {
        case Kind::format:
        case Kind::familyName:
        case Kind::styleName:
        case Kind::designerName:
        case Kind::fileName:
        case Kind::sourceProject:
        case Kind::version:
        case Kind::upm: return false;
        default: return true;
    }
}

}  // namespace

void sortFonts(std::vector<ProofFont>& fonts, const std::vector<SortCriterion>& criteria) {
    if (criteria.empty() || fonts.size() < 2) return;
    // Each font's information is resolved once, and each number a criterion compares is read
    // once, not at each of the sort's comparisons.
    std::vector<std::optional<FontInfo>> infos;
    infos.reserve(fonts.size());
    for (const auto& font : fonts) infos.push_back(font.info());
    std::vector<std::vector<std::optional<double>>> numbers(criteria.size());
    for (size_t c = 0; c < criteria.size(); ++c) {
        // An empty list marks a criterion that goes through compareBy. At least two fonts are
        // present at this point, so a list that has been filled can't be mistaken for one.
        if (!comparesNumber(criteria[c].attribute.kind())) continue;
        numbers[c].reserve(fonts.size());
        for (const auto& info : infos) numbers[c].push_back(numericValue(criteria[c].attribute, info));
    }
    // Positions are sorted, not the fonts, so infos and numbers still line up with the original
    // order during the sort. Weights of 700, 400 and 400 in forward order give the positions 1, 2,
    // 0; the stable sort keeps the two equal fonts as they were.
    std::vector<size_t> order(fonts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (size_t c = 0; c < criteria.size(); ++c) {
            const auto& criterion = criteria[c];
            const auto decided = numbers[c].empty()
                                     ? compareBy(criterion, fonts[a], infos[a], fonts[b], infos[b])
                                     : compareSortValues(numbers[c][a], numbers[c][b], criterion.order,
                                                         criterion.missingValuesOrder);
            if (decided) return *decided;
        }
        return false;
    });
    std::vector<ProofFont> sorted;
    sorted.reserve(fonts.size());
    // Each position occurs once in the order, so no font is moved from twice.
    for (const size_t index : order) sorted.push_back(std::move(fonts[index]));
    fonts = std::move(sorted);
}

bool fontInfoIsLoadedForAll(const std::vector<ProofFont>& fonts) {
    for (const auto& font : fonts) {
        // Styles from a font project don't hold up the answer, whatever is known of them.
        if (font.associatedFontProjectStyle) continue;
        const auto resolved = font.info();
        const bool hasFamily = resolved.has_value() || font.storedFamilyName || (font.fallbackInfo && font.fallbackInfo->familyName);
        bool hasStyle = false;
        if (font.hasAxisValues()) {
            // A font with axis values takes its style name from the named instance alone; resolved
            // facts do not make up for a missing one.
            hasStyle = font.namedInstanceName.has_value();
        } else {
            hasStyle = resolved || font.storedStyleName || (font.fallbackInfo && font.fallbackInfo->styleName);
        }
        if (hasFamily && hasStyle) continue;
        // A missing name counts as still loading if the file exists or the font has no binary yet.
        // A font whose file has disappeared is passed over, as waiting for it would have no end.
        if (!font.binaryURL || url::fileExists(*font.binaryURL)) return false;
    }
    return true;
}

ProofFont::SmartDescription::SmartDescription(const std::vector<ProofFont>& fonts) {
    std::vector<std::string> families, styles;
    for (const auto& font : fonts) {
        if (auto family = font.familyName()) families.push_back(*family);
        std::optional<std::string> style =
            font.hasAxisValues() ? std::optional<std::string>(font.namedInstanceName.value_or("Custom")) : font.styleName();
        if (style) styles.push_back(*style);
    }
    families = sequence::uniqued(families);
    styles = sequence::uniqued(styles);
    familyCount = static_cast<int64_t>(families.size());
    // Families are counted by distinct name, but styles by font: three fonts that are all called
    // "Regular" make a count of 3 while the text below still reads "Regular".
    styleCount = static_cast<int64_t>(fonts.size());
    if (families.size() < 2) {
        this->families = families.empty() ? std::string() : families.front();
    } else {
        this->families = std::to_string(families.size()) + " Families";
        generic = true;
    }
    std::string joined;
    for (size_t i = 0; i < styles.size(); ++i) joined += (i ? " &\u00A0" : "") + styles[i];
    // A single style name is shown at any length, two only if the joined text stays under 16
    // characters. "Regular & Bold" has 14 and is shown; "Regular & SemiBold" has 18 and becomes "2
    // Styles". The no-break space keeps the ampersand on the same line as the second name.
    if (styles.size() == 1 || (styles.size() == 2 && unicode::graphemeCount(joined) < 16)) {
        this->styles = joined;
    } else {
        generic = true;
        this->styles = std::to_string(fonts.size()) + (fonts.size() == 1 ? " Style" : " Styles");
    }
}

}  // namespace kn
