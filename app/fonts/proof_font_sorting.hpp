#pragma once
// The order of proof fonts under sort criteria: a stable sort whose test is a strict weak
// ordering. Texts compare by the scalars of their NFC forms (canonically equivalent texts are
// equal); a number that is not a number (NaN) counts as missing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/fonts/proof_font.hpp"
#include "app/fonts/sort_attribute.hpp"

namespace kn {

// The decision of one criterion between two optional values: true, false, or none for a tie.
std::optional<bool> compareSortValues(const std::optional<std::string>& first, const std::optional<std::string>& second,
                                      SortOrder order, SortMissingValuesOrder missingValuesOrder);
std::optional<bool> compareSortValues(std::optional<double> first, std::optional<double> second, SortOrder order,
                                      SortMissingValuesOrder missingValuesOrder);

// Whether the first font goes before the second under the criteria, in list order.
bool sortsBefore(const ProofFont& first, const ProofFont& second, const std::vector<SortCriterion>& criteria);
// A stable sort of the fonts by the criteria; unchanged without criteria.
void sortFonts(std::vector<ProofFont>& fonts, const std::vector<SortCriterion>& criteria);
// Whether every font's facts are known well enough to sort.
bool fontInfoIsLoadedForAll(const std::vector<ProofFont>& fonts);

}  // namespace kn
