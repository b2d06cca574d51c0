#pragma once
// The labels of a layout request: overview labels at the top of every page, inline labels above
// each column or row, their style and their spacings.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/layout/label_style.hpp"
#include "app/layout/layout_options.hpp"

namespace kn {

struct LabelMetrics {
    double spaceBetweenOverviewLabels = 20;
    double spaceBelowOverviewLabels = 20;
    double spaceBetweenOverviewAndInlineLabels = 9;
    double spaceBelowColumnLabels = 10;
    double rowLabelGapFull = 10;
    double rowLabelGapReducesBelowLineHeight = 60;
    double rowLabelGapReductionFactor = 0.075;
    double overviewLabelsTopInset = 0;

    // The gap between a row label and its row: the full gap, less the reduction per point of line
    // height below the threshold; never below 0, and 0 at every height when the full gap is 0.
    double spaceBelowRowLabel(double lineHeight) const;

    void encode(Encoder& encoder) const;
    static LabelMetrics decode(const Decoder& decoder);
    void hash(Hasher& hasher) const;
    friend bool operator==(const LabelMetrics&, const LabelMetrics&) = default;
};

// Inline labels per arrangement, in the order they were made or read; an arrangement occurs once.
using InlineLabels = std::vector<std::pair<LayoutArrangement, std::vector<std::optional<std::string>>>>;

struct LayoutLabels {
    std::vector<std::string> overviewLeading;
    std::vector<std::string> overviewTrailing;
    InlineLabels inlineLabels;
    LabelStyle style;
    LabelMetrics metrics;

    bool hasOverviewLabels() const;
    bool hasInlineLabels(LayoutArrangement arrangement) const;
    bool hasAnyInlineLabels() const;
    bool isEmpty() const;
    // The list of an arrangement; empty when there is none.
    std::vector<std::optional<std::string>> inlineLabelsFor(LayoutArrangement arrangement) const;
    // Sets the list of an arrangement, replacing an earlier one in place.
    void setInlineLabels(LayoutArrangement arrangement, std::vector<std::optional<std::string>> labels);

    void encode(Encoder& encoder) const;
    static LayoutLabels decode(const Decoder& decoder);
    void hash(Hasher& hasher) const;
    friend bool operator==(const LayoutLabels& a, const LayoutLabels& b);
};

}  // namespace kn
