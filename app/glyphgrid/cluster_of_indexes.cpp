#include "app/glyphgrid/cluster_of_indexes.hpp"

#include <algorithm>

#include "app/foundation/string_extensions.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

namespace {

std::string listText(const std::vector<int64_t>& list) {
    std::string text = "[";
    for (size_t i = 0; i < list.size(); ++i) text += (i ? ", " : "") + std::to_string(list[i]);
    return text + "]";
}

}  // namespace

ClusterOfIndexes::ClusterOfIndexes(int64_t count, int64_t quantity, GridClusterArrangement::Kind arrangement) {
    const int64_t n = std::max<int64_t>(count, 0);
    const int64_t q = std::max<int64_t>(quantity, 1);
    std::vector<std::vector<int64_t>> chunks;
    for (int64_t start = 0; start < n; start += q) {
        auto& chunk = chunks.emplace_back();
        for (int64_t i = start; i < std::min(start + q, n); ++i) chunk.push_back(i);
    }
    std::vector<std::vector<int64_t>> strides;
    for (int64_t start = 0; start < std::min(q, n); ++start) {
        auto& stride = strides.emplace_back();
        for (int64_t i = start; i < n; i += q) stride.push_back(i);
    }
    if (arrangement == GridClusterArrangement::Kind::columns) {
        rows = std::move(chunks);
        columns = std::move(strides);
    } else {
        rows = std::move(strides);
        columns = std::move(chunks);
    }
}

size_t ClusterOfIndexes::elementCount() const {
    size_t count = 0;
    for (const auto& row : rows) count += row.size();
    return count;
}

std::string ClusterOfIndexes::debugDescription() const {
    std::string rowLines;
    for (const auto& row : rows) rowLines += listText(row) + "\n";
    std::string columnLines;
    for (const auto& column : columns) columnLines += listText(column) + "\n";
    return "Cluster with " + std::to_string(elementCount()) + " elements:\n" + string::indented("Rows:", 1) + "\n" +
           string::indented(rowLines, 2) + "\n" + string::indented("Columns:", 1) + "\n" +
           string::indented(columnLines, 2);
}

size_t ClusterOfIndexes::hash() const {
    size_t seed = 0;
    for (const auto* table : {&rows, &columns}) {
        hashing::combineRaw(seed, table->size());
        for (const auto& list : *table) {
            hashing::combineRaw(seed, list.size());
            for (int64_t i : list) hashing::combine(seed, static_cast<long long>(i));
        }
    }
    return seed;
}

}  // namespace kn
