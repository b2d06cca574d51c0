#pragma once
// How the glyphs of one cluster fill its rows and columns: a number of rows (each column filled
// from top to bottom, the cluster grows to the right) or a number of columns (each row filled from
// left to right, the cluster grows downwards). Stored as {"rows": {"quantity": n}} or
// {"columns": {"quantity": n}}. A quantity below 1 is kept as stored; the index tables treat it as 1.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/foundation/alignment.hpp"

namespace kn {

class Decoder;
class Encoder;

class GridClusterArrangement {
public:
    enum class Kind { rows, columns };

    static GridClusterArrangement rows(int64_t quantity) { return {Kind::rows, quantity}; }
    static GridClusterArrangement columns(int64_t quantity) { return {Kind::columns, quantity}; }

    Kind kind() const { return kind_; }
    int64_t quantity() const { return quantity_; }
    std::optional<int64_t> rowQuantity() const;
    std::optional<int64_t> columnQuantity() const;
    bool isRows() const { return kind_ == Kind::rows; }
    bool isColumns() const { return kind_ == Kind::columns; }
    bool initiallyFlowsVertically() const { return isRows(); }
    bool initiallyFlowsHorizontally() const { return isColumns(); }
    bool expandsHorizontally() const { return isRows(); }
    bool expandsVertically() const { return isColumns(); }
    // Horizontal for rows, vertical for columns.
    LayoutOrientation overallOrientation() const;
    // "3 columns", "4 rows".
    std::string debugDescription() const;

    void encode(Encoder& encoder) const;
    // One key, "rows" or "columns"; anything else fails with "Invalid number of keys found,
    // expected one.".
    static GridClusterArrangement decode(const Decoder& decoder);

    friend bool operator==(const GridClusterArrangement&, const GridClusterArrangement&) = default;
    size_t hash() const;

private:
    GridClusterArrangement(Kind kind, int64_t quantity) : kind_(kind), quantity_(quantity) {}
    Kind kind_;
    int64_t quantity_;
};

}  // namespace kn

template <>
struct std::hash<kn::GridClusterArrangement> {
    size_t operator()(const kn::GridClusterArrangement& value) const noexcept { return value.hash(); }
};
