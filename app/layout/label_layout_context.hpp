#pragma once
// Labels on laid-out pages. Made once per layout request from the request and its typesetting
// engine: every label is measured once, the room the labels need is worked out (an overview band
// at the top of the content area, a column strip below it, a band above each labelled row) and the
// inner request is derived (the top margin lowered by the band and the strip, no labels). The
// paginator lays out the inner request, keeps each row's band free and passes every page through
// addingLabels(), which moves the content down below the bands and adds the label boxes.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/layout/layout_page.hpp"
#include "app/layout/text_layout_config.hpp"
#include "app/layout/typesetting_engine.hpp"

namespace kn {

// The slots of a request in slot order: by "separatePages", then "rows", then "columns" (a missing
// key counts as 0), then by the text of the font style id (none as ""); stable.
std::vector<TextBoxSlot> sortedSlots(const TextBoxStyles& styles);

class LabelLayoutContext {
public:
    struct MeasuredLabel {
        std::string string;
        Size size;
    };
    struct RowBand {
        std::string string;
        double labelHeight = 0;
        double gap = 0;
    };

    // None when the request has no labels or only empty ones. The band above a labelled row also
    // holds what the row's glyphs of the text draw above their line (a script's tall marks beyond
    // the font's ascent), measured on the text's first line.
    static std::unique_ptr<LabelLayoutContext> make(const TextLayoutConfig& config, TypesettingEngine& engine,
                                                    std::u16string_view text = {});

    const LayoutLabels& labels() const { return labels_; }
    const TextLayoutConfig& outerConfig() const { return outerConfig_; }
    const TextLayoutConfig& innerConfig() const { return innerConfig_; }
    double overviewBandHeight() const { return overviewBandHeight_; }
    double columnStripHeight() const { return columnStripHeight_; }
    const std::vector<MeasuredLabel>& overviewLeading() const { return overviewLeading_; }
    const std::vector<MeasuredLabel>& overviewTrailing() const { return overviewTrailing_; }
    const std::map<int64_t, MeasuredLabel>& columnLabels() const { return columnLabels_; }
    const std::map<int64_t, RowBand>& rowBands() const { return rowBands_; }
    const TextBoxStyle& labelBoxStyle() const { return labelBoxStyle_; }
    const std::optional<Color>& defaultContentColor() const { return defaultContentColor_; }

    // The label boxes of the page followed by its boxes moved down below the bands.
    LayoutPage addingLabels(const LayoutPage& page) const;
    // The label height and gap of a row's band; 0 for none or a row without a band.
    double rowBandExtent(std::optional<int64_t> row) const;

private:
    LabelLayoutContext() = default;
    LayoutTextBox labelBox(const std::string& string, Rect frame, CTTextAlignment alignment,
                           const std::optional<Color>& color) const;

    LayoutLabels labels_;
    TextLayoutConfig outerConfig_;
    TextLayoutConfig innerConfig_;
    double overviewBandHeight_ = 0;
    double columnStripHeight_ = 0;
    std::vector<MeasuredLabel> overviewLeading_;
    std::vector<MeasuredLabel> overviewTrailing_;
    std::map<int64_t, MeasuredLabel> columnLabels_;
    std::map<int64_t, RowBand> rowBands_;
    TextBoxStyle labelBoxStyle_;
    std::optional<Color> defaultContentColor_;
};

}  // namespace kn
