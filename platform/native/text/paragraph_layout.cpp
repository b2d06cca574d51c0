#include "platform/native/text/paragraph_layout.hpp"

#include <unicode/brkiter.h>
#include <unicode/ubidi.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

#include "platform/native/text/paragraph_bidi.hpp"
#include "platform/native/text/paragraph_layout_impl.hpp"
#include "platform/native/text/paragraph_line_breaker.hpp"
#include "platform/native/text/paragraph_shaper.hpp"

namespace kn::text::detail {

ParagraphLayout::ParagraphLayout(std::shared_ptr<const AttributedString> text, size_t start, size_t end,
                                 ParagraphOptions options)
    : impl_(std::make_unique<Impl>(std::move(text), start, end, options)) {}

ParagraphLayout::~ParagraphLayout() = default;

const LineLayout* ParagraphLayout::line(size_t index) { return impl_->line(index); }

const std::pmr::vector<ClusterBox>& ParagraphLayout::clusterBoxes(size_t index) { return impl_->clusterBoxes(index); }

bool ParagraphLayout::rightToLeft() const { return impl_->rightToLeft(); }

ParagraphLayout::Impl::Impl(std::shared_ptr<const AttributedString> text, size_t start, size_t end,
                                 ParagraphOptions options)
    : string_(std::move(text)),
      start_(start),
      options_(options),
      // About a line for every 30 units: room for a short paragraph's lines in one chunk.
      lineList_(std::max<size_t>(1024, (end - start) * 6 + 640)),
      lines_(&lineList_) {
    text_ = std::u16string_view(string_->string()).substr(start, end - start);
    const TextAttributes& first = attributesAt(0);
    style_ = first.paragraphStyle.value_or(ParagraphStyle{});
    breakLocale_ = first.language.value_or("");
    const auto n = static_cast<int32_t>(text_.size());
    baseLevel_ = ubidi_getBaseDirection(text_.data(), n) == UBIDI_RTL ? 1 : 0;
    // Bidi levels once for the whole paragraph (a run that crosses a shaping chunk keeps its order);
    // text without right-to-left characters or bidi controls keeps the base level throughout.
    if (baseLevel_ != 0 || !leftToRightOnly(text_)) {
        // Letters of both directions with spaces and punctuation between them resolve without ICU.
        if (plainBidiLevels(text_, baseLevel_, levels_)) {
            if (baseLevel_ == 0 && std::all_of(levels_.begin(), levels_.end(), [](uint8_t l) { return l == 0; })) {
                levels_.clear();
            }
        } else {
            levels_.clear();
            // The thread's bidi object serves paragraph after paragraph; its arrays grow as needed.
            thread_local const std::unique_ptr<UBiDi, void (*)(UBiDi*)> bidi(ubidi_open(), ubidi_close);
            UErrorCode status = U_ZERO_ERROR;
            ubidi_setPara(bidi.get(), text_.data(), n, baseLevel_, nullptr, &status);
            if (U_SUCCESS(status) && (ubidi_getDirection(bidi.get()) != UBIDI_LTR || baseLevel_ != 0)) {
                const UBiDiLevel* got = ubidi_getLevels(bidi.get(), &status);
                if (U_SUCCESS(status) && got) levels_.assign(got, got + n);
            }
        }
    }
    units_ = takeSpare<Unit>();
    units_.reserve(std::min(text_.size(), 4 * kChunkLength));
    breaks_ = takeSpare<Break>();
    glyphs_ = takeSpare<ShapedGlyph>();
    // Text of letters, spaces and a few punctuation marks breaks after its spaces: it needs no
    // line break iterator.
    // One line of one chunk with glyphs ends only at the paragraph's end: the break opportunities
    // inside it would change nothing.
    endBreakOnly_ = !options_.wrap && !options_.forcedBreaks && options_.glyphs && text_.size() <= kChunkLength;
    spaceBreaks_ = !endBreakOnly_ && breaksAtSpacesOnly(text_);
    if (!spaceBreaks_ && !endBreakOnly_) {
        lineBreaks_ = makeBreakIterator(true, breakLocale_);
        if (lineBreaks_) setIteratorText(*lineBreaks_);
    }
    // The grapheme iterator is made when a character first needs it (most text needs none).
}

void ParagraphLayout::Impl::setIteratorText(icu::BreakIterator& iterator) const {
    // The iterator keeps a shallow clone of the UText: only the paragraph's text must outlive it.
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUTextPointer paragraphText(
        utext_openUChars(nullptr, text_.data(), static_cast<int64_t>(text_.size()), &status));
    status = U_ZERO_ERROR;
    iterator.setText(paragraphText.getAlias(), status);
}

const LineLayout* ParagraphLayout::Impl::line(size_t index) {
    while (lines_.size() <= index && layoutNextLine()) {
    }
    return index < lines_.size() ? &lines_[index] : nullptr;
}

const std::pmr::vector<ClusterBox>& ParagraphLayout::Impl::clusterBoxes(size_t index) {
    LineLayout& wanted = lines_[index];
    if (wanted.clusterBoxesMade) return wanted.clusterBoxes;
    // The same text laid out again gives the same lines, now with their boxes; they are taken line
    // by line, in order, as far as the one asked for.
    if (!boxLayout_) {
        ParagraphOptions options = options_;
        options.clusterBoxes = true;
        boxLayout_ = std::make_unique<ParagraphLayout>(string_, start_, start_ + text_.size(), options);
    }
    while (!wanted.clusterBoxesMade) {
        LineLayout& next = lines_[boxLines_];
        const LineLayout* made = boxLayout_->line(boxLines_);
        if (made) next.clusterBoxes.assign(made->clusterBoxes.begin(), made->clusterBoxes.end());
        next.clusterBoxesMade = true;
        ++boxLines_;
    }
    if (complete_ && boxLines_ >= lines_.size()) boxLayout_.reset();
    return wanted.clusterBoxes;
}

}  // namespace kn::text::detail
