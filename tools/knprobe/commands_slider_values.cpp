// knprobe commands over the row spacing slider's values and the measurement list format.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/design/row_spacing_preset.hpp"
#include "app/foundation/number_list_format.hpp"
#include "platform/native/core/locale.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

namespace {

// strtoll reports overflow only through errno and a clamped result, so errno is cleared first; a
// leftover ERANGE would otherwise refuse a good number. The end pointer catches trailing text:
// "12x" stops at 'x' and is refused, while "-3" is read to its end.
int64_t integerArgument(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE) throw ProbeError("not a 64-bit integer: " + text);
    return int64_t(value);
}

// The integers after write are converted in order and printed as one array at the end, so a bad
// one among them throws before any output. A write without integers prints an empty array.
int rowSpacingSliderCommand(const std::vector<std::string>& raw) {
    if (raw.empty()) throw ProbeError("usage: row-spacing-slider read | write N...");
    if (raw[0] == "read") {
        if (raw.size() != 1) throw ProbeError("read takes no arguments");
        Json values = Json::object();
        for (const auto& [preset, name] : RawValues<RowSpacingPreset>::table) {
            values[std::string(name)] = row_spacing_preset::sliderValue(preset);
        }
        printJson(values);
        return 0;
    }
    if (raw[0] == "write") {
        Json cases = Json::array();
        for (size_t i = 1; i < raw.size(); ++i) {
            cases.push_back(std::string(rawValue(row_spacing_preset::fromSliderValue(integerArgument(raw[i])))));
        }
        printJson(cases);
        return 0;
    }
    throw ProbeError("unknown row-spacing-slider command " + raw[0] + " (read or write)");
}

// The override is a local that lives until the return, so it is still in force when the list is
// formatted. Negative values need no escape: Arguments takes only names that begin with two dashes
// as options, so "-12.5" stays positional. Without values the format is given an empty list.
int measurementListCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--locale"});
    ScopedLocaleOverride locale(args.value("--locale", "en_US"));
    std::vector<double> values;
    for (const auto& text : args.positional()) values.push_back(parseNumber(text));
    printJson(NumberListFormat::measurementList().string(values));
    return 0;
}

const Registrar rowSpacingSliderRegistrar{
    {"row-spacing-slider", "row-spacing-slider read | write N...",
     "The slider value of each row spacing preset, or the presets that integers select", rowSpacingSliderCommand}};
const Registrar measurementListRegistrar{
    {"measurement-list", "measurement-list [--locale L] V...",
     "The values as the measurement list editor shows them (locale L, default en_US)", measurementListCommand}};

}  // namespace

}  // namespace kn::probe
