#pragma once
// Helpers of the design commands that the section and proof commands share.
#include <optional>
#include <string>
#include <vector>

#include "app/attributes/design_attribute_container.hpp"
#include "app/coding/json_coder.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

// The text parsed as JSON (numbers beyond a double kept as the coding kit keeps them); bad JSON is
// a ProbeError.
Json parseDesignJson(const std::string& text);
// A JSON decoder with a file version box holding the version when one is given.
JSONDecoder versionedDecoder(const std::optional<std::string>& version);
// "LAYOUT/TYPO" of unit symbols ("mm/pt"); the fallback when there is no text.
UnitSettings parseUnitSettings(const std::optional<std::string>& text, const UnitSettings& fallback);
// A layout's raw value, or none for no text or "none".
std::optional<LayoutType> parseLayout(const std::optional<std::string>& text);
DesignAttributeType parseKind(const std::string& text);
// A value of the kind from its stored form.
DesignAttributeValue decodeStoredForm(DesignAttributeType kind, const std::string& text);
Json storedForm(const DesignAttributeValue& value);
// [[number, unit symbol], ...].
Json lengthList(const std::vector<Measurement>& lengths);
// The lengths a value holds (grid gutters: main width and height, then inner), none for a kind that
// holds no lengths.
std::optional<std::vector<Measurement>> lengthsOf(const DesignAttributeValue& value);
// {kind: lengthList} of every stored kind that holds lengths.
Json storedLengths(const DesignAttributeContainer& container);
// The design object as a section of the layout writes it.
Json writtenDesign(const DesignAttributeContainer& container, std::optional<LayoutType> layout, bool engine,
                   bool preferArray);
// {kind: {"stored", "value"}} for every kind the layout supports (every kind without a layout).
Json designAttributesReport(const DesignAttributeContainer& container, std::optional<LayoutType> layout);

}  // namespace kn::probe
