#pragma once
// The design panel's row of slanted glyphs: a menu of whether side bearings and metric lines follow
// the font's slant angle in this section, and a menu of the height at which slanted side bearings
// rotate. That height is the proof's, for every font and section; its menu is dimmed, yet usable,
// while this section keeps its side bearings vertical.
#include "app/editors/design_attribute_editors.hpp"
#include "app/glyphgrid/grid_option_types.hpp"
#include "app/runtime/binding.hpp"
#include "app/typography/slanted_side_bearing_origin.hpp"

namespace kn {

class SlantedGlyphOptionsEditor : public DesignEditorRow {
    Q_OBJECT
public:
    SlantedGlyphOptionsEditor(ui::Binding<SlantedGlyphOptions> value, ui::Binding<SlantedSideBearingOrigin> slantOrigin,
                              QWidget* parent = nullptr);
    ui::MenuButton* slantMenu() const { return slantMenu_; }
    ui::MenuButton* originMenu() const { return originMenu_; }

private:
    void refresh();
    ui::Binding<SlantedGlyphOptions> value_;
    ui::Binding<SlantedSideBearingOrigin> slantOrigin_;
    ui::MenuButton* slantMenu_;
    ui::MenuButton* originMenu_;
};

}  // namespace kn
