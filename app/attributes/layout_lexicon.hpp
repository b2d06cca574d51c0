#pragma once
// The fixed facts of each layout, one lexicon per layout, asked by every layout-dependent rule: the
// design attributes a layout offers, requires and starts with, the content it accepts, whether it
// removes empty glyphs by default and which attributes may hold several values. Also the glyph grid
// configuration of a glyph grid section, and the label kinds of a layout.
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/attributes/design_attribute_container.hpp"
#include "app/design/content_kinds.hpp"
#include "app/design/layout_type.hpp"
#include "app/glyphgrid/grid_configuration.hpp"
#include "app/headers/label_content_settings.hpp"
#include "app/typography/slanted_side_bearing_origin.hpp"

namespace kn {

struct LayoutLexicon {
    std::string name;
    std::vector<ContentKind> supportedContent;
    std::vector<StringInterpretation> supportedStringInterpretations;
    bool caresAboutSlantedSideBearings = false;
    bool usesLabels = true;
    std::vector<DesignAttributeType> requiredDesignAttributes;
    std::vector<DesignAttributeType> supportedDesignAttributes;
    std::vector<DesignAttributeType> designAttributesForRequiredArea;
    // The attributes of a new section, lengths in the user's units.
    std::function<DesignAttributeContainer(const UnitSettings&)> startingDesignAttributes;
    bool removeEmptyGlyphsByDefault = true;
    std::set<DesignAttributeType> multipleValueAttributes;
    std::set<DesignAttributeType> attributesAlwaysEncodedAsArray;
};

namespace layout_type {

// The layout's lexicon, built once on first use.
const LayoutLexicon& lexicon(LayoutType layout);
// "Simple", "Waterfall", "Columns", "Image/PDF", "Glyph Grid", "Style Comparison".
const std::string& name(LayoutType layout);
bool supportsContent(LayoutType layout, ContentKind kind);
bool supportsStringInterpretation(LayoutType layout, StringInterpretation interpretation);
bool supportsDesignAttribute(LayoutType layout, DesignAttributeType kind);

// The label kinds a section of the layout offers (gridFontSize counted as fontSize), and the
// summary of the settings' shown kinds for it.
std::vector<DesignAttributeType> labelKinds(LayoutType layout);
std::pair<std::string, bool> summaryText(const LabelContentSettings& settings, LayoutType layout);

}  // namespace layout_type

// The configuration of a glyph grid section's layout, from its attributes (stored or defaults), the
// label settings merged over the fallback stack, the page and margins in points, and a page-limit
// cap (0 for none; the live preview asks 3).
struct GlyphGridConfigurationInputs {
    Font labelFont;
    UnitSettings units;
    SlantedSideBearingOrigin slantOrigin = SlantedSideBearingOrigin::baseline;
    LabelContentSettings::FallbackStack labelFallbacks;
    double pageWidth = 0;
    double pageHeight = 0;
    double leftMargin = 0;
    double rightMargin = 0;
    double topMargin = 0;
    double bottomMargin = 0;
    int64_t pageLimitCap = 0;
};
GridLayout::Configuration glyphGridConfiguration(const DesignAttributeContainer& attributes,
                                                 const GlyphGridConfigurationInputs& inputs);

}  // namespace kn
