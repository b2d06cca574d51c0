/*
 * Measures a glyph cell: from a font's metrics and the grid configuration it derives the box the
 * cell reserves, the padding inside it, the alignment point and the optional name label. The
 * factories look up or compute the metrics and pass them to the constructor, which does all the
 * sizing in one pass. Cells leave the factories without a position. Characters the font can't
 * supply still become cells, marked as missing, so they keep a place in the grid.
 */
#include "app/glyphgrid/grid_glyph.hpp"

#include <algorithm>
#include <cmath>

#include "app/foundation/layout_tools.hpp"
#include "app/foundation/number_formatters.hpp"
#include "app/foundation/numeric_extensions.hpp"
#include "app/foundation/string_extensions.hpp"
#include "app/foundation/text_attribute_dictionaries.hpp"
#include "app/glyphgrid/grid_configuration.hpp"
#include "app/glyphgrid/grid_debug_text.hpp"
#include "app/foundation/console.hpp"
#include "app/typography/font_lexicon.hpp"
#include "app/typography/geometry_helpers.hpp"
#include "app/typography/glyph_measurements.hpp"
#include "app/typography/glyph_name_rules.hpp"
#include "app/typography/glyph_name_strings.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn::GridLayout {

namespace debug_text {

std::string boxSize(double width, double height) {
    return floating_point::plainDecimalString(floating_point::rounded(width, 1)) + " × " +
           floating_point::plainDecimalString(floating_point::rounded(height, 1));
}

std::string position(const std::optional<Point>& position) {
    if (!position) return "(?,?)";
    return "(" + floating_point::shortestText(position->x) + ", " + floating_point::shortestText(position->y) + ")";
}

}  // namespace debug_text

namespace {

// The inset of a label from the cell's sides.
double labelInset(double infoFontSize, double mainGutterWidth) {
    // With a 10 pt label font this gives (8 + 5) * 0.5 = 6.5, or 3.25 when the cells have no
    // gutter between them.
    const double inset = (infoFontSize * 0.8 + 5) * 0.5;
    return mainGutterWidth == 0 ? inset * 0.5 : inset;
}

text::TextAlignment labelAlignment(const Configuration& options) {
    if (!options.hasFixedColumns()) return text::TextAlignment::center;
    return grid_element_alignment_position::nsTextAlignment(options.elementAlignment.position);
}

GlyphLabel measuredLabel(const std::string& text, const Color& color, double cellWidth, const Configuration& options) {
    const Font& font = options.glyphInfoFont;
    const text::TextAlignment alignment = labelAlignment(options);
    const double gutter = options.mainGutters.width;
    if (!options.hasFixedColumns()) {
        // Without fixed columns a narrow cell may offer its label more than its own width: a
        // quarter of the font size, capped by the layout area. At font size 100 a cell 12 wide
        // offers 25, and the constructor widens the cell afterwards if the label needs it.
        const double available =
            std::max(cellWidth, std::min(options.layoutArea.width, std::ceil(options.fontSize * 0.25)));
        return GlyphLabel::sized(text, font, color, alignment, gutter, available, options.keepsLabelLayouts);
    }
    const auto columns = static_cast<double>(options.columnQuantity);
    // The gutters lie between columns, so there is one fewer than columns: a 500 wide area with 5
    // columns and gutters of 10 leaves (500 - 40) / 5 = 92 each.
    const double columnWidth = (options.layoutArea.width - (columns - 1) * gutter) / columns;
    text::ParagraphStyle style;
    style.alignment = alignment;
    const auto attributes = text_attributes::coreTextForegroundColor(
        text_attributes::paragraphStyle(text_attributes::font(font), style), color);
    auto string = text::AttributedString::fromUtf8(text, attributes);
    // The label may reach into half a gutter but keeps its inset on both sides. With column 92,
    // gutter 10 and a 10 pt font that is 5 + 92 - 13 = 84.
    const double width = 0.5 * gutter + columnWidth - 2 * labelInset(font.size(), gutter);
    const Size size = attributed_string::suggestedFrameSize(string, width);
    return {std::move(string), size};
}

SlantOffsets slantOffsetsOf(const FontLexicon& lexicon, const VerticalMetrics& metrics) {
    return SlantOffsets(static_cast<double>(lexicon.info.upm), lexicon.info.slantValue(), metrics.ascender,
                        metrics.capHeight, metrics.xHeight, metrics.descender);
}

}  // namespace

// Builds the box in steps that depend on their order: em box or ink box, then overhang, slant and
// label, and last the alignment offsets. Each step that changes width or height changes the
// padding by the same amount, which keeps the glyph in place within the box.
Glyph::Glyph(SingleStyleGlyphID id_, std::optional<Point> position_, GlyphMetrics glyphMetrics_,
             VerticalMetrics verticalMetrics_, SlantOffsets slantOffsets_, const Configuration& options,
             bool isMissing_, bool isHidden_)
    : id(std::move(id_)),
      position(position_),
      glyphMetrics(std::move(glyphMetrics_)),
      verticalMetrics(verticalMetrics_),
      slantOffsets(slantOffsets_),
      isMissing(isMissing_),
      isHidden(isHidden_) {
    const double advance = glyphMetrics.width;
    // Empty both when no side bearings are known and when the glyph has no ink.
    const std::optional<SideBearings> ink =
        glyphMetrics.sideBearings ? glyphMetrics.sideBearings->sideBearings() : std::nullopt;
    const double emHeight = verticalMetrics.ascender + std::fabs(verticalMetrics.descender);

    // The weights collect overhang and slant that get no space of their own. They only decide how
    // extra width for a wide label is split between the sides.
    double weightLeft = 0;
    double weightRight = 0;
    double width = advance;
    double height = emHeight;

    if (options.ignoreEmBox) {
        if (ink) {
            // Negative padding trims the box to the ink: advance 600 with bearings 50 and 30 gives
            // width 520. A negative bearing enlarges the box instead.
            padding = {-ink->left, -ink->right, -ink->top, -ink->bottom};
            width = advance - ink->left - ink->right;
            height = emHeight - ink->top - ink->bottom;
        } else {
            // Without ink the height collapses to zero, taken equally from top and bottom, while
            // the width stays the advance.
            padding.top = padding.bottom = -emHeight / 2;
            height = 0;
        }
    } else if (ink) {
        // Only negative bearings reach outside the em box: -20 gives an overhang of 20, and 15
        // gives 0.
        const auto overhang = [](double side) { return side < 0 ? -side : 0.0; };
        const double nL = overhang(ink->left), nR = overhang(ink->right);
        const double nT = overhang(ink->top), nB = overhang(ink->bottom);
        using namespace reserve_space_for_negative_side_bearings_option;
        // A glyph with zero advance would get no width at all, so its overhang is reserved
        // whatever the option says.
        if (includesHorizontal(options.reserveSpaceForNegativeSideBearings) || advance == 0) {
            padding.left += nL;
            padding.right += nR;
            width += nL + nR;
        } else {
            weightLeft = nL;
            weightRight = nR;
        }
        if (includesVertical(options.reserveSpaceForNegativeSideBearings)) {
            padding.top += nT;
            padding.bottom += nB;
            height += nT + nB;
        }
    }

    const double a = std::fabs(slantOffsets.ascender);
    const double d = std::fabs(slantOffsets.descender);
    // The descender offset's sign tells which way the glyph leans. With ascender 120 and descender
    // -30 the foot needs 30 on the left and the top 120 on the right; otherwise the sides swap.
    const double slantLeft = slantOffsets.descender < 0 ? d : a;
    const double slantRight = slantOffsets.descender < 0 ? a : d;
    if (options.slantSideBearings && options.reserveSpaceForSlant == ReserveSpaceForSlantOption::always) {
        padding.left += slantLeft;
        padding.right += slantRight;
        width += slantLeft + slantRight;
    } else {
        weightLeft += slantLeft;
        weightRight += slantRight;
    }

    if (options.glyphInfoLabels.glyphName) {
        const std::string text = isMissing ? id.glyphName : GlyphNameStrings::shared().displayName(id.glyphName, true);
        const Color color = isMissing ? Color::black().withAlpha(0.5) : Color::black();
        // Measured against the width reached so far, so overhang and slant must be settled before
        // this point.
        GlyphLabel measured = measuredLabel(text, color, width, options);
        const double gutter = options.mainGutters.width;
        const double inset = labelInset(options.glyphInfoFont.size(), gutter);
        // For a 10 pt font and a label 12 high the band is 5 + 3 + 12 = 20. It goes below the
        // glyph, so the baseline offset from the top doesn't change.
        const double band = options.glyphInfoFont.size() * 0.5 + 3 + measured.reservedSpace.height;
        height += band;
        padding.bottom += band;
        // The gutter counts as room for the label. Insets of 6.5, a label 60 wide, a cell of 40
        // and a gutter of 10 give 13 + 60 - 50 = 23 too much.
        const double overflow = 2 * inset + measured.reservedSpace.width - (width + gutter);
        if (overflow > 0) {
            width += overflow;
            const double weights = weightLeft + weightRight;
            // The side with more unreserved overhang gets more of the extra width: weights 10 and
            // 30 split 23 into 5.75 and 17.25. Zero weights split it evenly, which also avoids
            // dividing by zero.
            padding.left += weights == 0 ? overflow / 2 : overflow * weightLeft / weights;
            padding.right += weights == 0 ? overflow / 2 : overflow * weightRight / weights;
        }
        label = std::move(measured);
    }

    // When the em box is ignored, the alignment point stays at the middle of the whole box, label
    // band included.
    double verticalOffset = height / 2;
    double horizontalOffset = width / 2;
    if (!options.ignoreEmBox) {
        // Distance from the top of the box to the baseline.
        verticalOffset = padding.top + verticalMetrics.ascender;
        switch (options.elementAlignment.position) {
            case GridElementAlignmentPosition::left: horizontalOffset = padding.left; break;
            case GridElementAlignmentPosition::right: horizontalOffset = width - padding.right; break;
            case GridElementAlignmentPosition::center:
            case GridElementAlignmentPosition::backToBack:
                // The middle of the width between the paddings, not of the box: width 63 with
                // paddings 5.75 and 17.25 gives 5.75 + 20 = 25.75.
                horizontalOffset = padding.left + (width - padding.left - padding.right) / 2;
                break;
        }
    }
    reservedSpace = {width, height, verticalOffset, horizontalOffset};
}

// Returns nothing only when the font has no vertical metrics. A failed lookup of name, index or
// metrics yields a missing cell instead.
std::optional<Glyph> Glyph::make(const GlyphCharacter& glyphCharacter, const FontLexicon& lexicon,
                                 const Configuration& options) {
    if (!lexicon.info.verticalMetrics) return std::nullopt;
    const VerticalMetrics& metrics = *lexicon.info.verticalMetrics;
    const SlantOffsets slant = slantOffsetsOf(lexicon, metrics);
    const auto missing = [&](std::string name) {
        // A missing glyph has no advance to use, so its cell takes 0.4 of the font size, which is
        // 40 at size 100. Index 0 marks it in the identity.
        return Glyph({glyphCharacter, 0, std::move(name), lexicon.id()}, std::nullopt,
                     GlyphMetrics(0.4 * options.fontSize, PossibleSideBearings::emptyGlyph()), metrics, slant, options,
                     true, false);
    };

    const auto name = lexicon.characterMap.glyphNameForGlyphCharacter(glyphCharacter);
    if (!name) return missing(glyph_character::suggestedGlyphName(glyphCharacter));
    const auto index = lexicon.characterMap.glyphForGlyphCharacter(glyphCharacter);
    if (!index) return missing(*name);

    GlyphMetrics glyphMetrics;
    if (auto known = lexicon.glyphMetrics.find(*index); known != lexicon.glyphMetrics.end()) {
        glyphMetrics = known->second;
        // Stored metrics may lack side bearings. They are filled in on the local copy, so the
        // lexicon is left unchanged and the next call computes them again.
        if (!glyphMetrics.sideBearings) {
            glyphMetrics.sideBearings = font::sideBearingsForGlyph(lexicon.ctFont, *index, lexicon.useSlantedSideBearings,
                                                                   lexicon.slantOrigin);
        }
    } else {
        const auto advance = font::advance(lexicon.ctFont, *index);
        const auto sideBearings = advance ? font::sideBearingsForGlyph(lexicon.ctFont, *index,
                                                                       lexicon.useSlantedSideBearings,
                                                                       lexicon.slantOrigin)
                                          : std::nullopt;
        if (!advance || !sideBearings) {
            console::printLine("Could not get metrics for " + *name + " (index " + std::to_string(*index) + ")");
            return missing(*name);
        }
        // Here the measurement succeeded, but it can still report a glyph without ink, which is
        // logged as empty.
        const std::string bearings = sideBearings->sideBearings()
                                         ? string::indented(sideBearings->sideBearings()->displayText(), 1)
                                         : std::string("empty");
        console::printLine("Getting fallback metrics for " + *name + "   " + floating_point::shortestText(*advance) +
                           "  " + bearings);
        glyphMetrics = GlyphMetrics(*advance, sideBearings);
    }
    return Glyph({glyphCharacter, *index, *name, lexicon.id()}, std::nullopt, std::move(glyphMetrics), metrics, slant,
                 options, false, false);
}

// An invisible cell with zero advance that keeps the font's vertical metrics. It is flagged
// missing as well as hidden; with name labels on, its "." is still measured and can widen it.
std::optional<Glyph> Glyph::placeholder(const FontLexicon& lexicon, const Configuration& options) {
    if (!lexicon.info.verticalMetrics) return std::nullopt;
    const VerticalMetrics& metrics = *lexicon.info.verticalMetrics;
    return Glyph({GlyphCharacter::unencodedGlyph("."), 0, ".", lexicon.id()}, std::nullopt,
                 GlyphMetrics(0, PossibleSideBearings::emptyGlyph()), metrics, slantOffsetsOf(lexicon, metrics),
                 options, true, true);
}

std::string Glyph::debugDescription() const {
    return boxedText({id.glyphName, position ? point::formattedDescription(*position) : std::string("No Position"),
                      debug_text::boxSize(reservedSpace.width, reservedSpace.height)});
}

size_t Glyph::hash() const {
    size_t seed = id.hash();
    // Whether a position exists is hashed before its coordinates, so an unplaced cell contributes
    // a value too; the label below is treated alike.
    hashing::combine(seed, position.has_value());
    if (position) {
        hashing::combine(seed, position->x);
        hashing::combine(seed, position->y);
    }
    hashing::combineRaw(seed, padding.hash());
    hashing::combineRaw(seed, std::hash<AlignableBox>{}(reservedSpace));
    hashing::combineRaw(seed, glyphMetrics.hash());
    hashing::combineRaw(seed, verticalMetrics.hash());
    hashing::combine(seed, slantOffsets.ascender);
    hashing::combine(seed, slantOffsets.descender);
    hashing::combine(seed, label.has_value());
    if (label) hashing::combineRaw(seed, label->hash());
    hashing::combine(seed, isMissing);
    hashing::combine(seed, isHidden);
    return seed;
}

bool GlyphGroup::isHidden() const {
    // An empty group counts as visible; without the first test all_of would report it hidden.
    return !glyphs.empty() && std::all_of(glyphs.begin(), glyphs.end(), [](const Glyph& g) { return g.isHidden; });
}

}  // namespace kn::GridLayout

namespace kn::glyph_character {

// Gives a missing glyph a name to show. A combination is named after its first character alone,
// and unencoded glyphs keep the name they carry.
std::string suggestedGlyphName(const GlyphCharacter& glyphCharacter) {
    if (const auto* character = glyphCharacter.as<GlyphCharacter::Character>()) {
        return unicode_scalar::uniGlyphName(character->character);
    }
    if (const auto* combo = glyphCharacter.as<GlyphCharacter::CharacterCombo>()) {
        // Must come before front(), which is undefined on an empty sequence.
        if (combo->characters.empty()) {
            console::printLine(
                "⚠️ Encountered a character combo with no characters. Should not be possible. Cannot suggest a glyph "
                "name.");
            return "-";
        }
        return unicode_scalar::uniGlyphName(combo->characters.front());
    }
    if (const auto* glyph = glyphCharacter.as<GlyphCharacter::UnencodedGlyphWithAssociatedCharacter>()) {
        return glyph->glyphName;
    }
    return glyphCharacter.as<GlyphCharacter::UnencodedGlyph>()->glyphName;
}

}  // namespace kn::glyph_character
