#pragma once
// The containers of a glyph grid: lines hold glyph cells (or clusters), clusters hold glyph cells,
// pages hold lines. Each is generic over its child type; the leaf is always the glyph cell. A
// container is measured from its children when it is made (its reserved box and alignment lines)
// and then places its children inside that box.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/foundation/alignment.hpp"
#include "app/glyphgrid/cluster_of_indexes.hpp"
#include "app/glyphgrid/grid_element_ids.hpp"
#include "app/glyphgrid/grid_flow_direction.hpp"
#include "app/glyphgrid/grid_glyph.hpp"
#include "app/typography/alignable_box.hpp"
#include "platform/native/core/geometry.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn::GridLayout {

namespace element {
inline bool isHidden(const Glyph& glyph) { return glyph.isHidden; }
template <class Container>
bool isHidden(const Container& container) {
    return container.isHidden();
}
inline size_t hash(const Glyph& glyph) { return glyph.hash(); }
template <class Container>
size_t hash(const Container& container) {
    return container.hash();
}
}  // namespace element

// The fraction of a length at which an alignment anchors: 0, ½ or 1.
double anchorFraction(KNHorizontalAlignment alignment);

// The extent of a box along a flow: its width for the horizontal flows, its height for verticalTTB.
inline double extentAlong(const AlignableBox& box, GridFlowDirection direction) {
    return grid_flow_direction::isHorizontal(direction) ? box.width : box.height;
}
// The gutter along a flow: the width for the horizontal flows, the height for verticalTTB.
inline double gutterAlong(const Size& gutters, GridFlowDirection direction) {
    return grid_flow_direction::isHorizontal(direction) ? gutters.width : gutters.height;
}

// The children's extents along the flow plus (count − 1) gutters: the count given, not the
// number of children.
template <class Child>
double extentSum(const std::vector<Child>& children, int64_t count, GridFlowDirection direction, double gutter) {
    double sum = 0;
    for (const auto& child : children) sum += extentAlong(child.reservedSpace, direction);
    return sum + static_cast<double>(count - 1) * gutter;
}

struct CrossExtents {
    double extent = 0;  // the largest part before the anchors plus the largest part after them
    double offset = 0;  // the largest part before the anchors
};

// Across a horizontal flow the parts above and below each child's vertical alignment line; across
// verticalTTB the parts left and right of its horizontal alignment line.
template <class Child>
CrossExtents crossExtents(const std::vector<Child>& children, GridFlowDirection direction) {
    double before = 0;
    double after = 0;
    for (const auto& child : children) {
        const AlignableBox& box = child.reservedSpace;
        const bool horizontal = grid_flow_direction::isHorizontal(direction);
        const double a = horizontal ? box.verticalAlignmentOffset : box.horizontalAlignmentOffset;
        const double b = (horizontal ? box.height : box.width) - a;
        before = std::max(before, a);
        after = std::max(after, b);
    }
    return {before + after, before};
}

namespace container_detail {

// The box of a line or page: the main length along the flow, the cross extents across it.
AlignableBox box(double mainLength, const CrossExtents& cross, GridFlowDirection direction, KNHorizontalAlignment align);

// Rows of blocks side by side, each row's lines indented by one tab: the shape of a container's
// debug text.
std::string sideBySide(const std::vector<std::string>& blocks);

// "<position> <w × h>", the end of a container's debug header.
std::string positionAndSize(const std::optional<Point>& position, const AlignableBox& box);

// Appends the glyphs of the children through every level of containers, each at its position
// moved by the positions of the containers it lies in and `origin`; every glyph is copied once.
// A child that is neither a glyph nor a container of elements is flattened by itself, placed.
template <class Child>
void flattenInto(const std::vector<Child>& children, Point origin, std::vector<Glyph>& glyphs) {
    for (const auto& child : children) {
        const Point own = child.position.value_or(Point{});
        const Point at{own.x + origin.x, own.y + origin.y};
        if constexpr (std::is_same_v<Child, Glyph>) {
            glyphs.push_back(child);
            glyphs.back().position = at;
        } else if constexpr (requires { child.elements; }) {
            flattenInto(child.elements, at, glyphs);
        } else {
            Child copy = child;
            copy.position = at;
            auto flat = copy.flatten();
            glyphs.insert(glyphs.end(), std::make_move_iterator(flat.begin()), std::make_move_iterator(flat.end()));
        }
    }
}

template <class Child>
std::vector<Glyph> flatten(const std::vector<Child>& children, const std::optional<Point>& position) {
    std::vector<Glyph> glyphs;
    flattenInto(children, position.value_or(Point{}), glyphs);
    return glyphs;
}

template <class Child>
bool allHidden(const std::vector<Child>& children) {
    return !children.empty() &&
           std::all_of(children.begin(), children.end(), [](const Child& c) { return element::isHidden(c); });
}

// Sets the position of every child inside a container's box (y growing downwards): flowing
// children one after the other (justified lines spread their gaps), fixed ones in `fixedCount`
// equal cells anchored at the alignment's fraction, rows of vertical cells at `fixedRowOffset`
// percent of the cell.
template <class Child>
void place(std::vector<Child>& children, int64_t count, GridFlowDirection direction, const Size& gutters,
           const AlignableBox& box, std::optional<int64_t> fixedCount, double available, KNHorizontalAlignment anchor,
           double fixedRowOffset) {
    const bool fixed = fixedCount && *fixedCount > 0;
    const double g = gutterAlong(gutters, direction);
    double cell = 0, cellAnchor = 0, rowOffset = 0;
    if (fixed) {
        const auto k = static_cast<double>(*fixedCount);
        cell = (available - g * (k - 1)) / k;
        cellAnchor = anchorFraction(anchor) * cell;
        rowOffset = fixedRowOffset / 100 * cell;
    }
    double spacing = 0;
    if (grid_flow_direction::isHorizontal(direction) && box.width == available && children.size() >= 2) {
        spacing = (available - extentSum(children, count, direction, g)) / static_cast<double>(count - 1);
    }
    switch (direction) {
        case GridFlowDirection::horizontalLTR: {
            double cursor = 0;
            for (size_t i = 0; i < children.size(); ++i) {
                const AlignableBox& c = children[i].reservedSpace;
                const double y = box.verticalAlignmentOffset - c.verticalAlignmentOffset;
                if (fixed) {
                    children[i].position = Point{cellAnchor + cursor + static_cast<double>(i) * g - c.horizontalAlignmentOffset, y};
                    cursor += cell;
                } else {
                    children[i].position = Point{cursor, y};
                    cursor += c.width + g + spacing;
                }
            }
            break;
        }
        case GridFlowDirection::horizontalRTL: {
            double cursor = box.width;
            for (size_t i = 0; i < children.size(); ++i) {
                const AlignableBox& c = children[i].reservedSpace;
                const double y = box.verticalAlignmentOffset - c.verticalAlignmentOffset;
                if (fixed) {
                    children[i].position =
                        Point{cursor - cell + cellAnchor - static_cast<double>(i) * g - c.horizontalAlignmentOffset, y};
                    cursor -= cell;
                } else {
                    children[i].position = Point{cursor - c.width, y};
                    cursor -= c.width + g + spacing;
                }
            }
            break;
        }
        case GridFlowDirection::verticalTTB: {
            double cursor = 0;
            for (auto& child : children) {
                const AlignableBox& c = child.reservedSpace;
                const double x = box.horizontalAlignmentOffset - c.horizontalAlignmentOffset;
                child.position = Point{x, fixed ? cursor + rowOffset - c.verticalAlignmentOffset : cursor};
                cursor += (fixed ? cell : c.height) + g;
            }
            break;
        }
    }
}

template <class Child>
void hashFields(size_t& seed, const std::optional<Point>& position, const std::vector<Child>& elements, int64_t count,
                GridFlowDirection direction, const Size& gutters, const AlignableBox& box) {
    hashing::combine(seed, position.has_value());
    if (position) {
        hashing::combine(seed, position->x);
        hashing::combine(seed, position->y);
    }
    hashing::combineRaw(seed, elements.size());
    for (const auto& child : elements) hashing::combineRaw(seed, element::hash(child));
    hashing::combine(seed, static_cast<long long>(count));
    hashing::combine(seed, static_cast<int>(direction));
    hashing::combine(seed, gutters.width);
    hashing::combine(seed, gutters.height);
    hashing::combineRaw(seed, std::hash<AlignableBox>{}(box));
}

}  // namespace container_detail

// What lines, pages and clusters share: hidden when every child is, flattened through their
// children, children placed inside their box, hashed field by field.
template <class Derived>
struct ContainerBehaviour {
    bool isHidden() const { return container_detail::allHidden(self().elements); }
    std::vector<Glyph> flatten() const { return container_detail::flatten(self().elements, self().position); }
    // Sets the position of every child.
    void placeElements(std::optional<int64_t> fixedCount, double available, KNHorizontalAlignment anchor,
                       double fixedRowOffset) {
        Derived& c = static_cast<Derived&>(*this);
        container_detail::place(c.elements, c.count, c.direction, c.gutters, c.reservedSpace, fixedCount, available,
                                anchor, fixedRowOffset);
    }
    // The container with the position of every child set.
    Derived placingElements(std::optional<int64_t> fixedCount, double available, KNHorizontalAlignment anchor,
                            double fixedRowOffset) const {
        Derived placed = self();
        placed.placeElements(fixedCount, available, anchor, fixedRowOffset);
        return placed;
    }
    size_t hash() const {
        const Derived& c = self();
        size_t seed = c.id.hash();
        container_detail::hashFields(seed, c.position, c.elements, c.count, c.direction, c.gutters, c.reservedSpace);
        if constexpr (requires { c.indexTable; }) hashing::combineRaw(seed, c.indexTable.hash());
        return seed;
    }

    friend bool operator==(const ContainerBehaviour&, const ContainerBehaviour&) = default;

private:
    const Derived& self() const { return static_cast<const Derived&>(*this); }
};

// Lines and pages: numbered containers that differ only in how they measure their main length.
enum class IndexedContainerKind { line, page };

template <IndexedContainerKind Kind, class Child>
struct IndexedContainer : ContainerBehaviour<IndexedContainer<Kind, Child>> {
    IndexID id;
    std::optional<Point> position;
    std::vector<Child> elements;
    int64_t count = 0;
    GridFlowDirection direction = GridFlowDirection::horizontalLTR;
    Size gutters;
    AlignableBox reservedSpace;

    // Measures the box from the children. A line's main length is the available space when its
    // count is fixed, or when it is justified, horizontal, holds 2 or more children and fills at
    // least 40 % of it; otherwise its natural length. A page (which ignores fixedCount) stretches
    // when justified and horizontal: with 2 lines at 40 % or more, with more lines always.
    static IndexedContainer measured(IndexID id, std::vector<Child> elements, int64_t count,
                                     std::optional<int64_t> fixedCount, GridFlowDirection direction, Size gutters,
                                     double availableSpace, KNHorizontalAlignment align, bool justify) {
        const double natural = extentSum(elements, count, direction, gutterAlong(gutters, direction));
        const bool horizontal = grid_flow_direction::isHorizontal(direction);
        const bool fillsEnough = natural / availableSpace >= 0.4;
        double main = natural;
        if constexpr (Kind == IndexedContainerKind::line) {
            if (fixedCount || (count > 1 && horizontal && justify && fillsEnough)) main = availableSpace;
        } else {
            if (horizontal && justify && (count > 2 || (count == 2 && fillsEnough))) main = availableSpace;
        }
        const AlignableBox box = container_detail::box(main, crossExtents(elements, direction), direction, align);
        return {{}, id, std::nullopt, std::move(elements), count, direction, gutters, box};
    }

    static const char* typeName() { return Kind == IndexedContainerKind::line ? "Line" : "Page"; }

    std::string debugDescription() const {
        std::vector<std::string> blocks;
        for (const auto& child : elements) blocks.push_back(child.debugDescription());
        return std::string(typeName()) + " of " + std::to_string(count) + " elements. " +
               container_detail::positionAndSize(position, reservedSpace) + ":\n" + container_detail::sideBySide(blocks);
    }

    friend bool operator==(const IndexedContainer&, const IndexedContainer&) = default;
};

template <class Child>
using Line = IndexedContainer<IndexedContainerKind::line, Child>;
template <class Child>
using Page = IndexedContainer<IndexedContainerKind::page, Child>;

// A small grid of glyphs of one glyph character in several font styles.
template <class Child>
struct Cluster : ContainerBehaviour<Cluster<Child>> {
    MultiStyleGlyphID id;
    std::optional<Point> position;
    std::vector<Child> elements;
    int64_t count = 0;
    GridFlowDirection direction = GridFlowDirection::horizontalLTR;
    Size gutters;
    AlignableBox reservedSpace;
    ClusterOfIndexes indexTable;

    // Every field as given; the index table is one row holding every element.
    Cluster(MultiStyleGlyphID id, std::optional<Point> position, std::vector<Child> elements, int64_t count,
            GridFlowDirection direction, Size gutters, AlignableBox reservedSpace)
        : Cluster(std::move(id), position, std::move(elements), count, direction, gutters, reservedSpace,
                  ClusterOfIndexes(count, 1, GridClusterArrangement::Kind::rows)) {}
    Cluster(MultiStyleGlyphID id, std::optional<Point> position, std::vector<Child> elements, int64_t count,
            GridFlowDirection direction, Size gutters, AlignableBox reservedSpace, ClusterOfIndexes indexTable)
        : id(std::move(id)),
          position(position),
          elements(std::move(elements)),
          count(count),
          direction(direction),
          gutters(gutters),
          reservedSpace(reservedSpace),
          indexTable(std::move(indexTable)) {}

    // Measures the box from the children: the natural length along the flow, anchored at the
    // alignment's fraction (a vertical cluster at its first child's baseline); one row (or, for
    // verticalTTB, one column) of every element.
    static Cluster measured(MultiStyleGlyphID id, std::vector<Child> elements, int64_t count, GridFlowDirection direction,
                            Size gutters, KNHorizontalAlignment align) {
        const double main = extentSum(elements, count, direction, gutterAlong(gutters, direction));
        const CrossExtents cross = crossExtents(elements, direction);
        AlignableBox box;
        if (grid_flow_direction::isVertical(direction)) {
            const double anchor = elements.empty() ? 0 : elements.front().reservedSpace.verticalAlignmentOffset;
            box = {cross.extent, main, anchor, cross.offset};
        } else {
            box = {main, cross.extent, cross.offset, anchorFraction(align) * main};
        }
        const auto arrangement = grid_flow_direction::isVertical(direction) ? GridClusterArrangement::Kind::columns
                                                                           : GridClusterArrangement::Kind::rows;
        return Cluster(std::move(id), std::nullopt, std::move(elements), count, direction, gutters, box,
                       ClusterOfIndexes(count, 1, arrangement));
    }

    // The header with the row and column counts, then the elements in the shape of the index
    // table's rows.
    std::string debugDescription() const {
        std::string text = "Cluster of " + std::to_string(count) + " elements. " +
                           std::to_string(indexTable.rows.size()) + " rows, " +
                           std::to_string(indexTable.columns.size()) + " columns. " +
                           container_detail::positionAndSize(position, reservedSpace) + ":\n";
        std::string rows;
        size_t next = 0;
        for (const auto& row : indexTable.rows) {
            std::vector<std::string> blocks;
            for (size_t i = 0; i < row.size() && next < elements.size(); ++i) {
                blocks.push_back(elements[next++].debugDescription());
            }
            rows += container_detail::sideBySide(blocks) + "\n";
        }
        return text + rows;
    }

    friend bool operator==(const Cluster&, const Cluster&) = default;
};

}  // namespace kn::GridLayout
