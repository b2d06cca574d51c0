/*
 * Answers which labels a request has, computes the gap below row labels, and stores, compares and
 * hashes labels and their metrics. Inline labels live in a list of pairs searched linearly by
 * arrangement. setInlineLabels(), which decoding also uses, keeps an arrangement from occurring
 * twice, and both equality and the hash rely on that. The order of the arrangements counts for
 * neither.
 */
#include "app/layout/layout_labels.hpp"

#include <algorithm>

namespace kn {

// With the default metrics a line height of 40 is 20 short of 60, so the gap is 10 − 20 × 0.075 =
// 8.5. From 60 upwards it stays at 10.
double LabelMetrics::spaceBelowRowLabel(double lineHeight) const {
    // Without this exit a negative reduction factor would open a gap although the full gap is 0.
    if (rowLabelGapFull == 0) return 0;
    const double shortfall = std::max(0.0, rowLabelGapReducesBelowLineHeight - lineHeight);
    return std::max(0.0, rowLabelGapFull - shortfall * rowLabelGapReductionFactor);
}

void LabelMetrics::encode(Encoder& encoder) const {
    encoder.encode("spaceBetweenOverviewLabels", spaceBetweenOverviewLabels);
    encoder.encode("spaceBelowOverviewLabels", spaceBelowOverviewLabels);
    encoder.encode("spaceBetweenOverviewAndInlineLabels", spaceBetweenOverviewAndInlineLabels);
    encoder.encode("spaceBelowColumnLabels", spaceBelowColumnLabels);
    encoder.encode("rowLabelGapFull", rowLabelGapFull);
    encoder.encode("rowLabelGapReducesBelowLineHeight", rowLabelGapReducesBelowLineHeight);
    encoder.encode("rowLabelGapReductionFactor", rowLabelGapReductionFactor);
    encoder.encode("overviewLabelsTopInset", overviewLabelsTopInset);
}

// The keys must match those in encode(). A new metric has to be added there, here and in hash();
// the defaulted equality picks it up by itself.
LabelMetrics LabelMetrics::decode(const Decoder& decoder) {
    LabelMetrics m;
    m.spaceBetweenOverviewLabels = decoder.decode<double>("spaceBetweenOverviewLabels");
    m.spaceBelowOverviewLabels = decoder.decode<double>("spaceBelowOverviewLabels");
    m.spaceBetweenOverviewAndInlineLabels = decoder.decode<double>("spaceBetweenOverviewAndInlineLabels");
    m.spaceBelowColumnLabels = decoder.decode<double>("spaceBelowColumnLabels");
    m.rowLabelGapFull = decoder.decode<double>("rowLabelGapFull");
    m.rowLabelGapReducesBelowLineHeight = decoder.decode<double>("rowLabelGapReducesBelowLineHeight");
    m.rowLabelGapReductionFactor = decoder.decode<double>("rowLabelGapReductionFactor");
    m.overviewLabelsTopInset = decoder.decode<double>("overviewLabelsTopInset");
    return m;
}

void LabelMetrics::hash(Hasher& hasher) const {
    for (double value : {spaceBetweenOverviewLabels, spaceBelowOverviewLabels, spaceBetweenOverviewAndInlineLabels,
                         spaceBelowColumnLabels, rowLabelGapFull, rowLabelGapReducesBelowLineHeight,
                         rowLabelGapReductionFactor, overviewLabelsTopInset}) {
        hasher.feed(value);
    }
}

namespace {

// A missing entry and an empty string both count as no text, so a list made up only of these is
// the same as having no labels.
bool anyText(const std::vector<std::optional<std::string>>& labels) {
    return std::any_of(labels.begin(), labels.end(), [](const auto& label) { return label && !label->empty(); });
}

}  // namespace

bool LayoutLabels::hasOverviewLabels() const {
    auto nonEmpty = [](const std::string& label) { return !label.empty(); };
    return std::any_of(overviewLeading.begin(), overviewLeading.end(), nonEmpty) ||
           std::any_of(overviewTrailing.begin(), overviewTrailing.end(), nonEmpty);
}

bool LayoutLabels::hasInlineLabels(LayoutArrangement arrangement) const { return anyText(inlineLabelsFor(arrangement)); }

bool LayoutLabels::hasAnyInlineLabels() const {
    return std::any_of(inlineLabels.begin(), inlineLabels.end(), [](const auto& entry) { return anyText(entry.second); });
}

// Labels of every arrangement count here, while hasInlineLabels() looks at a single one. Style and
// metrics play no part.
bool LayoutLabels::isEmpty() const { return !hasOverviewLabels() && !hasAnyInlineLabels(); }

// Returns a copy, so changing the result leaves the labels as they are; changes go through
// setInlineLabels().
std::vector<std::optional<std::string>> LayoutLabels::inlineLabelsFor(LayoutArrangement arrangement) const {
    for (const auto& [kind, labels] : inlineLabels) {
        if (kind == arrangement) return labels;
    }
    return {};
}

void LayoutLabels::setInlineLabels(LayoutArrangement arrangement, std::vector<std::optional<std::string>> labels) {
    for (auto& [kind, existing] : inlineLabels) {
        if (kind == arrangement) {
            existing = std::move(labels);
            return;
        }
    }
    inlineLabels.emplace_back(arrangement, std::move(labels));
}

void LayoutLabels::encode(Encoder& encoder) const {
    encoder.encode("overviewLeading", overviewLeading);
    encoder.encode("overviewTrailing", overviewTrailing);
    layout_coding::encodePairs(encoder, "inline", inlineLabels);
    encoder.encode("style", style);
    encoder.encode("metrics", metrics);
}

LayoutLabels LayoutLabels::decode(const Decoder& decoder) {
    LayoutLabels labels;
    labels.overviewLeading = decoder.decode<std::vector<std::string>>("overviewLeading");
    labels.overviewTrailing = decoder.decode<std::vector<std::string>>("overviewTrailing");
    // Going through setInlineLabels() means that if an arrangement is read twice, the last list
    // wins and takes the place of the first.
    layout_coding::decodePairs<LayoutArrangement, std::vector<std::optional<std::string>>>(
        decoder, "inline", [&](LayoutArrangement kind, auto list) { labels.setInlineLabels(kind, std::move(list)); });
    labels.style = decoder.decode<LabelStyle>("style");
    labels.metrics = decoder.decode<LabelMetrics>("metrics");
    return labels;
}

void LayoutLabels::hash(Hasher& hasher) const {
    for (const auto* list : {&overviewLeading, &overviewTrailing}) {
        // The count goes in before the labels, so that leading "a" with trailing "b" does not feed
        // the same data as leading "a", "b" with nothing trailing.
        hasher.feed(static_cast<uint64_t>(list->size()));
        for (const auto& label : *list) hasher.feed(std::string_view(label));
    }
    // Each arrangement gets a hasher of its own and the results are joined by XOR, which ignores
    // order, as equality does. Two identical pairs would cancel out, one more reason for an
    // arrangement to occur only once.
    uint64_t combined = 0;
    for (const auto& [kind, list] : inlineLabels) {
        Hasher entry;
        feedCase(entry, kind);
        entry.feed(static_cast<uint64_t>(list.size()));
        for (const auto& label : list) {
            // The marker byte keeps a missing label apart from an empty one, which equality also
            // treats as different.
            entry.feedByte(label ? 1 : 0);
            if (label) entry.feed(std::string_view(*label));
        }
        combined ^= static_cast<uint64_t>(entry.finalize());
    }
    hasher.feed(combined);
    style.hash(hasher);
    metrics.hash(hasher);
}

bool operator==(const LayoutLabels& a, const LayoutLabels& b) {
    if (a.overviewLeading != b.overviewLeading || a.overviewTrailing != b.overviewTrailing || !(a.style == b.style) ||
        !(a.metrics == b.metrics) || a.inlineLabels.size() != b.inlineLabels.size()) {
        return false;
    }
    // Searching in one direction is enough: the sizes are equal and no arrangement repeats, so if
    // every entry of a has its match, b has nothing left over.
    for (const auto& [kind, labels] : a.inlineLabels) {
        bool found = false;
        for (const auto& [otherKind, otherLabels] : b.inlineLabels) {
            if (otherKind == kind) {
                if (otherLabels != labels) return false;
                found = true;
            }
        }
        if (!found) return false;
    }
    return true;
}

}  // namespace kn
