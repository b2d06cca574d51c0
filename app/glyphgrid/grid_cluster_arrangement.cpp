/*
 * Answers questions about a cluster arrangement and converts it to and from its stored form, a
 * single rows or columns case that carries the quantity.
 */
#include "app/glyphgrid/grid_cluster_arrangement.hpp"

#include "app/coding/coding.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

namespace {
constexpr const char* invalidKeyCount = "Invalid number of keys found, expected one.";
}

std::optional<int64_t> GridClusterArrangement::rowQuantity() const {
    if (isRows()) return quantity_;
    return std::nullopt;
}

std::optional<int64_t> GridClusterArrangement::columnQuantity() const {
    if (isColumns()) return quantity_;
    return std::nullopt;
}

LayoutOrientation GridClusterArrangement::overallOrientation() const {
    return isRows() ? LayoutOrientation::horizontal : LayoutOrientation::vertical;
}

std::string GridClusterArrangement::debugDescription() const {
    return std::to_string(quantity_) + (isRows() ? " rows" : " columns");
}

void GridClusterArrangement::encode(Encoder& encoder) const {
    encoder.enumerationCase(isRows() ? "rows" : "columns").encode("quantity", quantity_);
}

GridClusterArrangement GridClusterArrangement::decode(const Decoder& decoder) {
    auto [name, payload] = decoder.enumerationCase();
    Kind kind;
    if (name == "rows") {
        kind = Kind::rows;
    } else if (name == "columns") {
        kind = Kind::columns;
    } else {
        // Only the case names count as keys, so an object of another key has none.
        throw DecodingError(DecodingError::Kind::typeMismatch, decoder.codingPath(), invalidKeyCount);
    }
    // The quantity is required but not range-checked here, so 0 or a negative number comes through
    // unchanged and code that uses it as a divisor or size has to allow for that.
    return {kind, payload.decode<int64_t>("quantity")};
}

size_t GridClusterArrangement::hash() const {
    size_t seed = 0;
    // The kind is mixed in so that 3 rows and 3 columns, which compare unequal, feed different
    // values into the hash.
    hashing::combine(seed, isRows() ? 0 : 1);
    hashing::combine(seed, static_cast<long long>(quantity_));
    return seed;
}

}  // namespace kn
