/*
 * Lays out and draws the header line or lines at the top of a proof page, with a rule beneath.
 * PageHeaderSetup::make gathers what stays the same across pages and attaches a PageHeaderTexts
 * cache; layoutPageHeader measures the texts and places them for one page, and drawPageHeader
 * paints that result. Measuring and drawing go through the same cache under its mutex, so a text
 * is not shaped again for each page. The cache serves only the font it was made for; with another
 * font the helpers compute each text afresh.
 */
#include "app/rendering/page_header_drawing.hpp"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "app/foundation/application_information.hpp"
#include "app/foundation/context_text_drawing.hpp"
#include "app/fonts/proof_font.hpp"
#include "app/headers/label_settings.hpp"
#include "app/headers/page_header_text.hpp"
#include "app/headers/string_size.hpp"
#include "app/proof/proof_section.hpp"
#include "app/proof/proof_settings.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/text/shaping_cache.hpp"

namespace kn {

// The header's texts in its font, each measured and laid out once: the page number is the only
// text that changes from page to page.
struct PageHeaderTexts {
    explicit PageHeaderTexts(std::optional<Font> madeFor) : font(std::move(madeFor)) {}

    // The font is fixed for the cache's life because the stored widths and lines hold for it
    // alone.
    const std::optional<Font> font;
    // Guards the maps and the page text with its line; the helpers hold it for each lookup and for
    // the work of filling a missing entry.
    std::mutex mutex;
    std::unordered_map<std::string, double> widths;
    // The width limit is part of the key, since the same text cut to another width is another
    // line.
    std::map<std::pair<std::string, std::optional<double>>, std::shared_ptr<const text::TextLine>> lines;
    // The date and page number of the page last measured, which its drawing then takes.
    std::string pageText;
    std::shared_ptr<const text::TextLine> pageLine;
};

namespace {

// The setup's texts when they were made for its font.
PageHeaderTexts* textsOf(const PageHeaderSetup& setup) {
    // The pointer is borrowed from the setup and must not outlive it. Null tells the helpers to
    // work without a cache.
    PageHeaderTexts* texts = setup.texts.get();
    return texts && texts->font && setup.font && *texts->font == *setup.font ? texts : nullptr;
}

// The setup must have a font, as it is dereferenced without a check; layoutPageHeader returns
// early without one.
double widthOf(const std::string& text, const PageHeaderSetup& setup) {
    PageHeaderTexts* texts = textsOf(setup);
    if (!texts) return stringSize(text, *setup.font).width;
    std::lock_guard lock(texts->mutex);
    // One lookup both finds the text and reserves its entry, and only a new entry is measured.
    const auto [entry, added] = texts->widths.try_emplace(text, 0.0);
    if (added) entry->second = stringSize(text, *setup.font).width;
    return entry->second;
}

// The line of a text that reads the same on every page, laid out once.
std::shared_ptr<const text::TextLine> lineOf(const PageHeaderLayout::Line& line, const PageHeaderSetup& setup) {
    const auto make = [&] {
        return std::make_shared<const text::TextLine>(
            cg_context::singleLine(ProofHeader::attributedString(line.text, setup.font), line.maxWidth));
    };
    PageHeaderTexts* texts = textsOf(setup);
    if (!texts) return make();
    std::lock_guard lock(texts->mutex);
    // The first use inserts a null pointer, which the next line fills. The returned shared pointer
    // keeps the line alive after the lock is released.
    auto& made = texts->lines[{line.text, line.maxWidth}];
    if (!made) made = make();
    return made;
}

// The line of the date and page number, laid out once for the page's measuring and drawing. Its
// text is the page's own, so its glyphs are not kept for later layouts.
std::shared_ptr<const text::TextLine> pageLineOf(const std::string& text, const PageHeaderSetup& setup) {
    const auto make = [&] {
        // The pause lasts until this scope ends, so it has to be declared before the line is
        // built.
        const text::ShapingCachePause once;
        return std::make_shared<const text::TextLine>(ProofHeader::attributedString(text, setup.font));
    };
    PageHeaderTexts* texts = textsOf(setup);
    if (!texts) return make();
    std::lock_guard lock(texts->mutex);
    // Only one page's line is held, so another page's text replaces it. The new line is made
    // first, and a layout that throws leaves the old text and line paired.
    if (!texts->pageLine || texts->pageText != text) {
        texts->pageLine = make();
        texts->pageText = text;
    }
    return texts->pageLine;
}

}  // namespace

// The label settings' own font comes first; else the default style's font at the label size, with
// tabular figures so that digits share one width. With neither, there is no font and
// layoutPageHeader gives no header.
std::optional<Font> makePageHeaderFont(const LabelSettings& labels, const std::optional<ProofFont>& defaultStyle) {
    if (auto font = labels.makeFont(false)) return font;
    if (!defaultStyle) return std::nullopt;
    const auto font = defaultStyle->ctFontFromBinary(labels.fontSize.valueInPoints());
    if (!font) return std::nullopt;
    return font->withFeatures({"tnum"}, {});
}

PageHeaderSetup PageHeaderSetup::make(const ProofSettings& settings, std::optional<Font> font,
                                      std::optional<std::string> dateText, bool multiLine,
                                      HeaderContentsBySection contents, size_t proofIndex) {
    PageHeaderSetup setup;
    setup.font = std::move(font);
    setup.dateText = std::move(dateText);
    setup.multiLine = multiLine;
    setup.contents = std::move(contents);
    setup.proofIndex = proofIndex;
    setup.showSectionName = settings.header.showSectionName;
    setup.showPageNumber = settings.header.showPageNumber;
    setup.labelSize = settings.labels.fontSize.valueInPoints();
    setup.sideMargin = defaultPageMargins().left[settings.units.layout].valueInPoints();
    // The cache is made from setup.font because the parameter was moved from above; both must hold
    // equal fonts for textsOf to accept the cache.
    setup.texts = std::make_shared<PageHeaderTexts>(setup.font);
    return setup;
}

std::optional<PageHeaderLayout> layoutPageHeader(const ProofSection& section, int64_t pageNumber,
                                                 const PageHeaderSetup& setup, Size pageSize) {
    using page_header::gap;
    if (!section.showsHeader() || !setup.font) return std::nullopt;
    const auto entry = setup.contents.find(section.id);
    if (entry == setup.contents.end()) return std::nullopt;
    const auto& contents = entry->second;
    const double labelSize = setup.labelSize;
    const double sideMargin = setup.sideMargin;
    const double available = pageSize.width - 2 * sideMargin;
    if (available <= 0 || contents.fontInfoHeaders.empty()) return std::nullopt;

    const auto& headers = contents.fontInfoHeaders;
    // An index past the end takes the last header: proof 5 with three headers uses index 2.
    const size_t leftIndex = headers.size() == 1 ? 0 : std::min(setup.proofIndex, headers.size() - 1);
    std::string left = headers[leftIndex];
    const std::optional<std::string> sectionText =
        setup.showSectionName && !contents.sectionInfoHeader.empty()
            ? std::optional<std::string>(contents.sectionInfoHeader)
            : std::nullopt;
    // drawPageHeader builds this same string to recognise the line, so the two expressions must
    // stay alike.
    const std::string right =
        ProofHeader::joinPageNumber(setup.dateText.value_or(""), pageNumber, setup.showPageNumber.value_or(true));

    const Font& font = *setup.font;
    const double leftWidth = widthOf(left, setup);
    const double rightWidth = right.empty() ? 0 : pageLineOf(right, setup)->typographicWidth();
    // The left text may use what the date and page number leave: with 500 points available, 80 for
    // the right text and a gap of 10, the limit is 410. Without a right text it is the full 500.
    const double leftLimit = right.empty() ? available : std::max(0.0, available - rightWidth - gap);
    // A limit of 0 would draw the whole text across the date and page number.
    const auto limited = [&](const std::string& text) -> PageHeaderLayout::Line {
        if (!right.empty() && leftLimit <= 0) return {"\u2026", {}, text::TextAlignment::left, std::nullopt};
        return {text, {}, text::TextAlignment::left, leftLimit};
    };

    double y = pageSize.height - page_header::labelSpacing;
    const double rightEdge = sideMargin + available;
    // Shifts the text by half of what the font's height exceeds the label size: a sum of 13 at
    // size 12 gives 0.5.
    const double offset = (font.ascent() + font.descent() - labelSize) * 0.5;
    PageHeaderLayout layout;
    // Reads y by reference, so a line added after y is lowered lands on the second row. A limit of
    // 0 or less is dropped here, which is why limited puts in the ellipsis beforehand.
    const auto add = [&](PageHeaderLayout::Line line, double x) {
        line.point = {x, y + offset};
        if (line.maxWidth && *line.maxWidth <= 0) line.maxWidth.reset();
        layout.lines.push_back(std::move(line));
    };
    const auto whole = [](const std::string& text, text::TextAlignment alignment,
                          std::optional<double> maxWidth = std::nullopt) {
        return PageHeaderLayout::Line{text, {}, alignment, maxWidth};
    };

    if (setup.multiLine) {
        if (sectionText) {
            // The first row has no right text, so the font text gets the full width; the section
            // name shares the second row with the date and page number.
            add(whole(left, text::TextAlignment::left, available), sideMargin);
            y -= labelSize + page_header::lineDistance;
            add(limited(*sectionText), sideMargin);
        } else {
            add(limited(left), sideMargin);
        }
        add(whole(right, text::TextAlignment::right), rightEdge);
    } else if (sectionText && right.empty()) {
        // With no date or page number, the section name takes the right edge and the font text is
        // limited by its width.
        const double sectionWidth = widthOf(*sectionText, setup);
        add(whole(left, text::TextAlignment::left, std::max(0.0, available - sectionWidth - gap)), sideMargin);
        add(whole(*sectionText, text::TextAlignment::right), rightEdge);
    } else {
        add(limited(left), sideMargin);
        add(whole(right, text::TextAlignment::right), rightEdge);
        if (sectionText) {
            const double start = sideMargin + leftWidth + gap;
            // The section name is centred in the space between the two texts: with 500 available,
            // 150 left, 80 right and a gap of 10, 250 remain. leftWidth is the uncut width, so a
            // left text that had to be shortened makes the space negative and the name is left
            // out.
            const double space = rightEdge - rightWidth - gap - start;
            if (space > 0) add(whole(*sectionText, text::TextAlignment::center, space), start + space * 0.5);
        }
    }
    // y is that of the last row, so the rule moves down with a second one.
    layout.rule = Rect{sideMargin, y - labelSize - page_header::ruleDistance + 1, available, 1};
    return layout;
}

void drawPageHeader(Canvas& canvas, const ProofSection& section, int64_t pageNumber, const PageHeaderSetup& setup,
                    Size pageSize) {
    const auto layout = layoutPageHeader(section, pageNumber, setup, pageSize);
    // Returning before the graphics state is saved keeps save and restore paired.
    if (!layout) return;
    canvas.saveGState();
    canvas.setFillColor(Color::black());
    // The date and page number are laid out for their page; the other texts once.
    const std::string pageText =
        ProofHeader::joinPageNumber(setup.dateText.value_or(""), pageNumber, setup.showPageNumber.value_or(true));
    for (const auto& line : layout->lines) {
        // layoutPageHeader adds the right text even when it is empty; such lines are passed over
        // here.
        if (line.text.empty()) continue;
        if (line.text == pageText) {
            const auto laidOut = pageLineOf(pageText, setup);
            // The right line has no limit and is drawn as measured. Another header text can happen
            // to read the same and carry a limit, and it is laid out anew when it does not fit.
            if (!line.maxWidth || laidOut->typographicWidth() <= *line.maxWidth) {
                cg_context::drawLine(canvas, *laidOut, line.point, line.alignment, VerticalDrawingDirection::downward);
            } else {
                cg_context::drawSingleLine(canvas, ProofHeader::attributedString(line.text, setup.font), line.point,
                                           line.alignment, false, VerticalDrawingDirection::downward, line.maxWidth);
            }
        } else {
            cg_context::drawLine(canvas, *lineOf(line, setup), line.point, line.alignment,
                                 VerticalDrawingDirection::downward);
        }
    }
    canvas.fillRect(layout->rule);
    canvas.restoreGState();
}

}  // namespace kn
