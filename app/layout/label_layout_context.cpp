/*
 * Reserves space for labels around laid-out text and later places the label boxes on the finished
 * pages. make measures the labels with the typesetting engine and derives an inner configuration
 * without labels, whose top margin has grown by the overview band and the column strip. Row labels
 * take their space between the rows instead, by the amount rowBandExtent reports. addingLabels
 * takes a page in the inner configuration's coordinates, moves its content down by what the margin
 * had gained and adds the label boxes, so both steps must use the same stored heights.
 */
#include "app/layout/label_layout_context.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "app/layout/font_cache.hpp"
#include "platform/native/text/text_font.hpp"

namespace kn {

namespace {

// Container side that stands for no limit when a label is measured.
constexpr double unlimited = 100000;

// The result points into the configuration's own list, so it is valid only while that list is
// unchanged; null when no arrangement has the kind.
const LayoutArrangementWithAttributes* firstArrangement(const TextLayoutConfig& config, LayoutArrangement kind) {
    for (const auto& arrangement : config.arrangements) {
        if (arrangement.kind == kind) return &arrangement;
    }
    return nullptr;
}

Size measure(TypesettingEngine& engine, const TextBoxStyle& style, const std::string& text, Size container) {
    return engine.typeset(style.attributedStringFromUtf8(text), container, 0, WritingDirection::horizontalLTR).usedSize;
}

// How far the glyphs of the text's first line (at most 512 units of it) reach above their baseline,
// in points at the font's size; 0 for no ink.
double inkTop(const Font& font, std::u16string_view text) {
    size_t end = std::min<size_t>(text.size(), 512);
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == u'\n' || text[i] == u'\r' || text[i] == u'\u2028' || text[i] == u'\u2029') {
            end = i;
            break;
        }
    }
    // An empty text, or one that starts with a line break, has nothing to shape in its first line.
    if (end == 0) return 0;
    const text::FontRef ref(font);
    hb_font_t* hbFont = text::font_access::harfBuzzFont(ref);
    if (!hbFont) return 0;
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), int(end), 0, int(end));
    // Fills in script, direction and language from the text itself; HarfBuzz needs the direction
    // set before it shapes.
    hb_buffer_guess_segment_properties(buffer);
    const auto features = text::font_access::features(ref);
    hb_shape(hbFont, buffer, features.data(), unsigned(features.size()));
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    const double scale = text::font_access::pointsPerUnit(ref);
    double top = 0;
    for (unsigned i = 0; i < count; ++i) {
        const Rect ink = font.boundingRect(GlyphID(infos[i].codepoint));
        // Glyphs without an outline, such as spaces, have an empty box and must not count as ink.
        if (ink.size.height <= 0 && ink.size.width <= 0) continue;
        // A mark placed above its base carries its offset.
        top = std::max(top, ink.maxY() + positions[i].y_offset * scale);
    }
    // The buffer is owned here. The early returns above come before it is created; a return added
    // after that point would have to destroy it too.
    hb_buffer_destroy(buffer);
    return top;
}

// How far the ink of the text's first line reaches above the top of its box: a line of a fixed
// height (the line height multiple times the size) has its baseline where the typesetter puts it,
// the natural line moved by half of what its ascent and descent exceed that height.
double inkAboveLineTop(const Font& font, double fixedLineHeight, std::u16string_view text) {
    double baseline = font.ascent();
    // With ascent 12, descent 4 and a fixed height of 10, the baseline lies at 12 - (16 - 10) *
    // 0.5 = 9 below the top of the line, so ink reaching 11 above it sticks out by 2. A height of
    // 0 or less keeps the natural baseline at 12, and the same ink stays inside.
    if (fixedLineHeight > 0) baseline -= (font.ascent() + font.descent() - fixedLineHeight) * 0.5;
    return std::max(0.0, inkTop(font, text) - baseline);
}

double contentWidth(const TextLayoutConfig& config) {
    return config.pageSize.width - config.pageMargins.leading - config.pageMargins.trailing;
}

}  // namespace

std::vector<TextBoxSlot> sortedSlots(const TextBoxStyles& styles) {
    std::vector<TextBoxSlot> slots;
    for (const auto& [slot, style] : styles) slots.push_back(slot);
    // Orders by page, then row, then column, and settles ties by the text of the style's
    // identifier, where a slot without one comes first. make relies on this order: the front slot
    // gives the default colour, and the first slot of a row gives that row's font.
    std::stable_sort(slots.begin(), slots.end(), [](const TextBoxSlot& a, const TextBoxSlot& b) {
        for (auto kind : {LayoutArrangement::separatePages, LayoutArrangement::rows, LayoutArrangement::columns}) {
            if (a.index(kind) != b.index(kind)) return a.index(kind) < b.index(kind);
        }
        const std::string ta = a.fontStyleID ? a.fontStyleID->uuidString() : std::string();
        const std::string tb = b.fontStyleID ? b.fontStyleID->uuidString() : std::string();
        return ta < tb;
    });
    return slots;
}

std::unique_ptr<LabelLayoutContext> LabelLayoutContext::make(const TextLayoutConfig& config, TypesettingEngine& engine,
                                                             std::u16string_view text) {
    // Null means there is nothing to label, so callers must be ready to go on without a context.
    if (!config.labels || config.labels->isEmpty()) return nullptr;
    std::unique_ptr<LabelLayoutContext> context(new LabelLayoutContext());
    auto& c = *context;
    c.labels_ = *config.labels;
    c.outerConfig_ = config;
    const auto& metrics = c.labels_.metrics;

    // This style has to be complete before the first call of measure below, because the labels are
    // measured with it and later drawn with it. The colour doesn't affect the measurement and is
    // set for each box in labelBox.
    c.labelBoxStyle_.fontDescriptor = c.labels_.style.fontDescriptor;
    c.labelBoxStyle_.lineHeightMultiple = 1;
    c.labelBoxStyle_.alignment = CTTextAlignment::left;

    const auto slots = sortedSlots(config.textBoxStyles);
    if (!slots.empty()) {
        // Overview labels belong to no single slot, so they take this colour when the label style
        // has none.
        if (const auto* style = config.textBoxStyles.find(slots.front())) c.defaultContentColor_ = style->textColor;
    }

    for (const auto& [source, target] : {std::pair{&c.labels_.overviewLeading, &c.overviewLeading_},
                                         std::pair{&c.labels_.overviewTrailing, &c.overviewTrailing_}}) {
        for (const auto& label : *source) {
            // Overview labels are measured without a width limit, so they never wrap at the
            // content width.
            if (!label.empty()) target->push_back({label, measure(engine, c.labelBoxStyle_, label, {unlimited, unlimited})});
        }
    }

    const double width = contentWidth(config);
    const auto columnLabels = c.labels_.inlineLabelsFor(LayoutArrangement::columns);
    if (const auto* columns = firstArrangement(config, LayoutArrangement::columns); columns && !columnLabels.empty()) {
        const auto* fixed = columns->slotSizing.fixedOptions();
        int64_t count = 0;
        // A fixed sizing states its number of columns. Otherwise the distinct column indices among
        // the styled slots are counted, with at least 1 so that the division below is never by 0.
        if (fixed && fixed->slotsPerPage >= 1) {
            count = fixed->slotsPerPage;
        } else {
            std::set<int64_t> indices;
            for (const auto& slot : slots) indices.insert(slot.index(LayoutArrangement::columns));
            count = std::max<int64_t>(1, static_cast<int64_t>(indices.size()));
        }
        // A sizing that isn't fixed is taken to be fitted; a further kind of sizing would need its
        // own branch here.
        const std::vector<double>& gutters = fixed ? fixed->gutters : columns->slotSizing.fittedOptions()->gutters;
        for (size_t i = 0; i < columnLabels.size(); ++i) {
            // Skipped labels leave a gap in the indices, so the remaining ones still match the
            // column index of their slots.
            if (!columnLabels[i] || columnLabels[i]->empty()) continue;
            double columnWidth = width;
            if (fixed && !fixed->explicitSizes.empty()) {
                // Columns past the end of the list repeat the last size: with sizes 100 and 200,
                // the column at index 3 is 200 wide.
                columnWidth = fixed->explicitSizes[std::min(i, fixed->explicitSizes.size() - 1)];
            } else if (count > 1) {
                double gutterSum = 0;
                if (!gutters.empty()) {
                    // Gutters repeat in turn when there are fewer than the gaps. Four columns with
                    // gutters 10 and 20 have gaps of 10, 20 and 10; a content width of 440 then
                    // leaves 400, or 100 for each column.
                    for (int64_t k = 0; k < count - 1; ++k) gutterSum += gutters[static_cast<size_t>(k) % gutters.size()];
                }
                columnWidth = (width - gutterSum) / static_cast<double>(count);
            }
            c.columnLabels_[static_cast<int64_t>(i)] = {
                *columnLabels[i], measure(engine, c.labelBoxStyle_, *columnLabels[i], {columnWidth, unlimited})};
        }
    }

    const auto rowLabels = c.labels_.inlineLabelsFor(LayoutArrangement::rows);
    if (firstArrangement(config, LayoutArrangement::rows) && !rowLabels.empty()) {
        for (size_t i = 0; i < rowLabels.size(); ++i) {
            if (!rowLabels[i] || rowLabels[i]->empty()) continue;
            // Row labels span the whole content width, here and in addingLabels, so the height
            // measured is the height needed when drawn.
            const double labelHeight = measure(engine, c.labelBoxStyle_, *rowLabels[i], {width, unlimited}).height;
            // These values stay when no styled slot has this row index.
            double lineHeight = 20;
            double rise = 0;
            auto slot = std::find_if(slots.begin(), slots.end(), [&](const TextBoxSlot& s) {
                return s.index(LayoutArrangement::rows) == static_cast<int64_t>(i);
            });
            if (slot != slots.end()) {
                if (const auto* style = config.textBoxStyles.find(*slot)) {
                    const auto font = FontCache::shared().font(style->fontDescriptor);
                    const double product = style->lineHeightMultiple * style->fontDescriptor.fontSize;
                    // A positive product is a fixed line height, such as 1.5 * 16 = 24. Otherwise
                    // the font's natural line height is used, or 1.2 times the size when no font
                    // could be made.
                    if (product > 0) {
                        lineHeight = product;
                    } else if (font) {
                        lineHeight = font->ascent() + font->descent() + font->leading();
                        if (style->lineHeightMultiple > 0) lineHeight *= style->lineHeightMultiple;
                    } else {
                        lineHeight = style->fontDescriptor.fontSize * 1.2;
                    }
                    // The same text is used for each row, and only the row's font and line height
                    // differ.
                    if (font) rise = inkAboveLineTop(*font, product, text);
                }
            }
            // The rise is part of the gap, so ink that sticks out above its line moves the label
            // up instead of running into it.
            c.rowBands_[static_cast<int64_t>(i)] = {*rowLabels[i], labelHeight,
                                                    metrics.spaceBelowRowLabel(lineHeight) + rise};
        }
    }

    const bool hasInline = !c.columnLabels_.empty() || !c.rowBands_.empty();
    double tallest = 0;
    bool anyOverview = false;
    for (const auto* list : {&c.overviewLeading_, &c.overviewTrailing_}) {
        for (const auto& label : *list) {
            tallest = anyOverview ? std::max(tallest, label.size.height) : label.size.height;
            anyOverview = true;
        }
    }
    if (anyOverview && tallest > 0) {
        // With a given content top, the band fills the distance from the top margin to it,
        // whatever the labels' height: a content top of 120 and a margin of 72 give 48. The column
        // strip is added below that.
        if (config.contentTopY) {
            c.overviewBandHeight_ = *config.contentTopY - config.pageMargins.top;
        } else {
            // The spacing depends on what follows the overview labels: inline labels of columns or
            // rows, or the content itself.
            c.overviewBandHeight_ =
                tallest + (hasInline ? metrics.spaceBetweenOverviewAndInlineLabels : metrics.spaceBelowOverviewLabels);
        }
    }
    double tallestColumn = 0;
    for (const auto& [index, label] : c.columnLabels_) tallestColumn = std::max(tallestColumn, label.size.height);
    // Without a column label of some height the strip stays at its initial height, and the space
    // below the labels isn't added either.
    if (tallestColumn > 0) c.columnStripHeight_ = tallestColumn + metrics.spaceBelowColumnLabels;

    c.innerConfig_ = config;
    // The grown margin already holds the space for the labels and the effect of contentTopY, so
    // both are removed from the inner configuration below and can't be applied a second time.
    c.innerConfig_.pageMargins.top += c.columnStripHeight_ + c.overviewBandHeight_;
    c.innerConfig_.labels.reset();
    c.innerConfig_.contentTopY.reset();
    return context;
}

double LabelLayoutContext::rowBandExtent(std::optional<int64_t> row) const {
    if (!row) return 0;
    auto it = rowBands_.find(*row);
    // A row without a label needs no extra height. For the others this is the same sum that
    // addingLabels subtracts from the row's top, so the label fits exactly into the space reserved
    // here.
    return it == rowBands_.end() ? 0 : it->second.labelHeight + it->second.gap;
}

LayoutTextBox LabelLayoutContext::labelBox(const std::string& string, Rect frame, CTTextAlignment alignment,
                                           const std::optional<Color>& color) const {
    LayoutTextBox box;
    box.frame = frame;
    box.style = labelBoxStyle_;
    box.style.alignment = alignment;
    box.style.textColor = color;
    box.content.string = text::utf16(string);
    AttributeRun run;
    // The range counts UTF-16 units of the converted string and not bytes of the input: "é" is two
    // bytes in UTF-8 but a range of length 1.
    run.range = {0, static_cast<int64_t>(box.content.string.size())};
    run.fontDescriptor = labelBoxStyle_.fontDescriptor;
    const double size = labelBoxStyle_.fontDescriptor.fontSize;
    run.paragraphStyle = {alignment, 1, size, size, false};
    run.foregroundColor = color;
    box.content.attributeRuns.push_back(std::move(run));
    // The role keeps showsContent from taking a label for content.
    box.role = TextBoxRole::label;
    return box;
}

namespace {

// The alignment and colour of a column's or row's labels, from its first content box.
std::pair<CTTextAlignment, std::optional<Color>> representativeLook(const LayoutTextBox& box,
                                                                    const std::optional<Color>& labelColor) {
    CTTextAlignment alignment = CTTextAlignment::natural;
    if (!box.content.attributeRuns.empty()) alignment = box.content.attributeRuns.front().paragraphStyle.alignment;
    // The first run's alignment wins unless it is natural; then the box style decides, and natural
    // there becomes left. A natural run in a right-aligned box thus gives right, and the result is
    // never natural.
    if (box.content.attributeRuns.empty() || alignment == CTTextAlignment::natural) {
        alignment = box.style.alignment == CTTextAlignment::natural ? CTTextAlignment::left : box.style.alignment;
    }
    return {alignment, labelColor ? labelColor : box.style.textColor};
}

// Labels and empty boxes must not widen a column's span or mark the start of a row.
bool showsContent(const LayoutTextBox& box) { return box.role == TextBoxRole::content && !box.content.string.empty(); }

}  // namespace

LayoutPage LabelLayoutContext::addingLabels(const LayoutPage& page) const {
    const double shift = columnStripHeight_ + overviewBandHeight_;
    // Works on a copy, so the given page keeps its own coordinates.
    std::vector<LayoutTextBox> content = page.textBoxes;
    // The inner top margin was larger by exactly this amount. Measured from the outer margin, the
    // content needs the shift to stay at the same place on the page.
    if (shift != 0) {
        for (auto& box : content) box.frame.origin.y += shift;
    }
    const double width = contentWidth(outerConfig_);
    const auto& metrics = labels_.metrics;
    const auto& labelColor = labels_.style.color;
    const std::optional<Color> overviewColor = labelColor ? labelColor : defaultContentColor_;

    LayoutPage result;
    result.pageIndex = page.pageIndex;
    auto& boxes = result.textBoxes;
    // The 4 is only some spare capacity; column and row labels may exceed it and make the list
    // grow.
    boxes.reserve(content.size() + overviewLeading_.size() + overviewTrailing_.size() + 4);

    double x = 0;
    for (const auto& label : overviewLeading_) {
        boxes.push_back(labelBox(label.string, {x, metrics.overviewLabelsTopInset, label.size.width + 2, label.size.height},
                                 CTTextAlignment::left, overviewColor));
        // The box is 2 wider than the measured text, but the next label starts from the measured
        // width: after a width of 50 and a spacing of 10 it begins at 60.
        x += label.size.width + metrics.spaceBetweenOverviewLabels;
    }
    double offset = 0;
    for (const auto& label : overviewTrailing_) {
        // Trailing labels are placed from the right edge inwards, so the first in the list ends up
        // outermost. In a content width of 400, a label 48 wide gets a box from 350 to 400. Right
        // alignment leaves the extra 2 on its left.
        boxes.push_back(labelBox(label.string,
                                 {width - offset - (label.size.width + 2), metrics.overviewLabelsTopInset,
                                  label.size.width + 2, label.size.height},
                                 CTTextAlignment::right, overviewColor));
        offset += label.size.width + metrics.spaceBetweenOverviewLabels;
    }

    if (!columnLabels_.empty()) {
        struct Span {
            double minX;
            double maxX;
            const LayoutTextBox* representative;
        };
        // Each span covers all content boxes of its column on this page, and the first of them
        // lends its look. The pointers refer to elements of content, which must not grow or be
        // moved from until the labels are made.
        std::map<int64_t, Span> spans;
        for (const auto& box : content) {
            if (!showsContent(box)) continue;
            const int64_t column = box.slot.index(LayoutArrangement::columns);
            auto [it, inserted] = spans.try_emplace(column, Span{box.frame.minX(), box.frame.maxX(), &box});
            if (!inserted) {
                it->second.minX = std::min(it->second.minX, box.frame.minX());
                it->second.maxX = std::max(it->second.maxX, box.frame.maxX());
            }
        }
        for (const auto& [column, span] : spans) {
            auto label = columnLabels_.find(column);
            // A column gets a label only if it has one and also shows content on this page.
            if (label == columnLabels_.end()) continue;
            auto [alignment, color] = representativeLook(*span.representative, labelColor);
            boxes.push_back(labelBox(label->second.string,
                                     {span.minX, overviewBandHeight_, span.maxX - span.minX, label->second.size.height},
                                     alignment, color));
        }
    }

    if (!rowBands_.empty()) {
        std::map<int64_t, const LayoutTextBox*> rows;
        for (const auto& box : content) {
            if (!showsContent(box) || !box.slot.valueIndices.count("rows")) continue;
            // Boxes are grouped by their top edge rounded to half units, so tops of 100.1 and
            // 100.2 both give 200 and share one label. The key is the height and not the row
            // index, so a row index that occurs at two heights on the page is labelled at both.
            rows.try_emplace(static_cast<int64_t>(std::round(box.frame.minY() * 2)), &box);
        }
        for (const auto& [key, box] : rows) {
            auto band = rowBands_.find(box->slot.index(LayoutArrangement::rows));
            if (band == rowBands_.end()) continue;
            auto [alignment, color] = representativeLook(*box, labelColor);
            boxes.push_back(labelBox(band->second.string,
                                     {0, box->frame.minY() - (band->second.gap + band->second.labelHeight), width,
                                      band->second.labelHeight},
                                     alignment, color));
        }
    }

    // Content is moved only now, after the last use of the pointers into it, and so follows the
    // labels in the page's list.
    for (auto& box : content) boxes.push_back(std::move(box));
    return result;
}

}  // namespace kn
