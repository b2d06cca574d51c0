#pragma once
// Turning a font into the variant a proof asks for (features on and off, axis values), and
// relating a variable font file's named instances to axis values.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/typography/open_type_feature_tag.hpp"
#include "platform/native/fonts/font.hpp"

namespace kn {

using AxisValues = std::map<std::string, double>;

namespace font {

// A copy with the tags of `on` set on, then each tag of `off` that `on` does not hold set off.
Font withOpenTypeFeatures(const Font& font, const std::vector<OpenTypeFeatureTag>& on,
                          const std::vector<OpenTypeFeatureTag>& off);
// A copy at the axis values, the other axes at their defaults; the font itself when there is
// nothing to apply. Values for axes the font lacks are ignored.
Font withVariationAxisValues(const Font& font, const AxisValues& values);
// The font's current axis values; empty for a font without variations.
AxisValues variationAxisValues(const Font& font);
// Whether the lower-cased style, full or PostScript name equals the (lower-cased) name.
bool matchesName(const Font& font, const std::string& lowercasedName);

}  // namespace font

// Whether the first font in the file has at least one variation axis.
bool isVariableFontFile(const std::filesystem::path& path);
// The axis values of the first font of the file whose style, full or PostScript name equals the
// name, ignoring case; none when no font matches or the file cannot be read.
std::optional<AxisValues> variationOfNamedInstance(const std::string& name, const std::filesystem::path& fontFile);
// The style name (else the PostScript name) of the first font of the file that lies exactly at
// the axis values; none when none does or the file cannot be read.
std::optional<std::string> namedInstanceName(const AxisValues& values, const std::filesystem::path& fontFile);

}  // namespace kn
