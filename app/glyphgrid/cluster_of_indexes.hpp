#pragma once
// The row and column table of a cluster: which elements stand in each row (from the first column
// on) and in each column (from the first row on).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/glyphgrid/grid_cluster_arrangement.hpp"

namespace kn {

struct ClusterOfIndexes {
    std::vector<std::vector<int64_t>> rows;
    std::vector<std::vector<int64_t>> columns;

    ClusterOfIndexes() = default;
    ClusterOfIndexes(std::vector<std::vector<int64_t>> rows, std::vector<std::vector<int64_t>> columns)
        : rows(std::move(rows)), columns(std::move(columns)) {}
    // The table of `count` elements in runs of `quantity` (a quantity below 1 counts as 1): with
    // the columns arrangement the runs are the rows, with the rows arrangement the columns.
    ClusterOfIndexes(int64_t count, int64_t quantity, GridClusterArrangement::Kind arrangement);

    // The number of entries of all rows together.
    size_t elementCount() const;

    // "Cluster with 7 elements:", "\tRows:", each row as "\t\t[0, 1, 2]", "\tColumns:", the columns.
    std::string debugDescription() const;

    friend bool operator==(const ClusterOfIndexes&, const ClusterOfIndexes&) = default;
    size_t hash() const;
};

}  // namespace kn
