#pragma once
// The named instances of a variable font file: the location a name selects, and the name of the
// instance at a location.
#include <optional>
#include <string>

#include "app/fonts/font_attribute_container.hpp"
#include "app/foundation/url_extensions.hpp"

namespace kn {

// The variation of the first entry of the file whose style, full or PostScript name equals the
// name (compared in lower case); none when the file gives no fonts or nothing matches.
std::optional<AxisValues> variationOfNamedInstance(const std::string& name, const url::Url& file);
// The style name (or PostScript name) of the first entry of the file whose variation equals the
// given values applied to the file's first font (other axes at their defaults).
std::optional<std::string> namedInstanceName(const AxisValues& values, const url::Url& file);

}  // namespace kn
