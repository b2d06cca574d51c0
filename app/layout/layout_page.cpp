/*
 * Converts in both directions between the attributed strings that are typeset and the plain runs a
 * page stores, and answers simple queries over a page's boxes. textBoxContent goes through
 * attributeRuns, which turns each font back into a descriptor; textAttributes takes such a run and
 * looks its font up in the cache again. The two directions have to stay matched: a property
 * recorded in one but not restored in the other is lost when the box is drawn.
 */
#include "app/layout/layout_page.hpp"

#include <algorithm>

#include "app/layout/font_cache.hpp"

namespace kn {

// Feeds the fields that the defaulted equality compares. A field added to the struct has to be fed
// here too, or a change in it would leave the hash as it was.
void ParagraphStyleSnapshot::hash(Hasher& hasher) const {
    hasher.feedByte(static_cast<uint8_t>(alignment));
    hasher.feed(lineHeightMultiple);
    hasher.feed(minimumLineHeight);
    hasher.feed(maximumLineHeight);
    hasher.feed(hyphenationEnabled);
}

namespace {

std::vector<LayoutTextBox> boxesWithRole(const std::vector<LayoutTextBox>& boxes, TextBoxRole role) {
    std::vector<LayoutTextBox> result;
    for (const auto& box : boxes) {
        if (box.role == role) result.push_back(box);
    }
    return result;
}

// The descriptor of a laid-out font, with the template's id, features and names.
FontStyleDescriptor describe(const Font& font, const FontStyleDescriptor& templateDescriptor) {
    FontStyleDescriptor descriptor = templateDescriptor;
    const auto& file = font.file();
    // Only an absolute path identifies a font by its file; a font with a relative path or none is
    // recorded by PostScript name.
    if (file && !file->path().empty() && file->path().is_absolute()) {
        descriptor.source = FontSource::fileAtPath(file->path(), font.faceIndex());
    } else {
        descriptor.source = FontSource::installed(font.postScriptName());
    }
    // Size and axes come from the font itself, so a run set at 9 points under a 12 point template
    // is recorded as 9.
    descriptor.fontSize = font.size();
    descriptor.axisValues = variationAxisValues(font);
    return descriptor;
}

}  // namespace

std::vector<LayoutTextBox> LayoutPage::contentTextBoxes() const { return boxesWithRole(textBoxes, TextBoxRole::content); }

std::vector<LayoutTextBox> LayoutPage::labelTextBoxes() const { return boxesWithRole(textBoxes, TextBoxRole::label); }

std::vector<Uuid> LayoutPage::fontStyleIDs() const {
    std::vector<Uuid> ids;
    for (const auto& box : textBoxes) {
        if (box.role != TextBoxRole::content || box.content.string.empty()) continue;
        const Uuid& id = box.style.fontDescriptor.id;
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
}

std::vector<AttributeRun> attributeRuns(const text::AttributedString& string, const TextBoxStyle& style) {
    std::vector<AttributeRun> runs;
    if (string.empty()) return runs;
    const FontStyleDescriptor& templateDescriptor = style.fontDescriptor;
    // The same font recurs run after run: describe it once.
    std::optional<Font> lastFont;
    FontStyleDescriptor lastDescriptor;
    for (const auto& textRun : string.runs()) {
        const auto& a = textRun.attributes;
        AttributeRun run;
        run.range = {static_cast<int64_t>(textRun.range.location), static_cast<int64_t>(textRun.range.end())};
        if (a.font) {
            // Compares with the previous font only: fonts A, A, B, A are described three times. A
            // run without a font leaves the remembered one in place.
            if (!lastFont || !(*lastFont == *a.font)) {
                lastFont = a.font;
                lastDescriptor = describe(*a.font, templateDescriptor);
            }
            run.fontDescriptor = lastDescriptor;
        } else {
            run.fontDescriptor = templateDescriptor;
        }
        if (a.paragraphStyle) {
            const auto& p = *a.paragraphStyle;
            // The hyphenation factor shrinks to yes or no: 0.5 is stored as true and comes back
            // from textAttributes as 1.0.
            run.paragraphStyle = {ct_text_alignment::fromTextAlignment(p.alignment), p.lineHeightMultiple,
                                  p.minimumLineHeight, p.maximumLineHeight, p.hyphenationFactor > 0};
        }
        if (a.kern) {
            run.tracking = *a.kern;
            // A kern of 0 switches kerning off, while an absent kern leaves it on with tracking 0.
            run.kerningEnabled = *a.kern != 0;
        }
        // Comes after the kern so that explicit tracking wins: kern 0 with tracking 1.5 gives
        // tracking 1.5 and kerning still off.
        if (a.tracking) run.tracking = *a.tracking;
        run.languageTag = a.language;
        run.foregroundColor = a.foregroundColor;
        runs.push_back(std::move(run));
    }
    return runs;
}

TextBoxContent textBoxContent(const text::AttributedString& string, const TextBoxStyle& style) {
    return {string.string(), attributeRuns(string, style), false};
}

text::TextAttributes textAttributes(const AttributeRun& run, FontCache& fontCache) {
    text::TextAttributes attributes;
    attributes.font = fontCache.font(run.fontDescriptor);
    applyKerningAndTracking(attributes, run.kerningEnabled, run.tracking, run.fontDescriptor.openTypeFeatures);
    attributes.language = run.languageTag;
    attributes.foregroundColor = run.foregroundColor;
    const auto& p = run.paragraphStyle;
    // Set for every run, even with default values; makeAttributedString dereferences it without a
    // check.
    attributes.paragraphStyle = text::ParagraphStyle{ct_text_alignment::textAlignment(p.alignment), p.lineHeightMultiple,
                                                     p.minimumLineHeight, p.maximumLineHeight,
                                                     p.hyphenationEnabled ? 1.0 : 0.0};
    return attributes;
}

}  // namespace kn
