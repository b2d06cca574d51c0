#include "app/projects/font_editor.hpp"

namespace kn::font_editor {

std::string_view rawValue(FontEditor editor) {
    switch (editor) {
        case FontEditor::glyphs3: return "G3";
        case FontEditor::glyphs4: return "G4";
        case FontEditor::robofont4: return "R4";
    }
    return "";
}

std::string_view name(FontEditor editor) {
    switch (editor) {
        case FontEditor::glyphs3: return "Glyphs 3";
        case FontEditor::glyphs4: return "Glyphs 4";
        case FontEditor::robofont4: return "RoboFont 4";
    }
    return "";
}

std::string_view bundleIdentifier(FontEditor editor) {
    switch (editor) {
        case FontEditor::glyphs3: return "com.glyphsapp.Glyphs3";
        case FontEditor::glyphs4: return "com.glyphsapp.Glyphs4";
        case FontEditor::robofont4: return "com.typemytype.robofont4";
    }
    return "";
}

std::optional<FontEditor> fromBundleIdentifier(std::string_view identifier) {
    for (FontEditor editor : all) {
        if (bundleIdentifier(editor) == identifier) return editor;
    }
    return std::nullopt;
}

}  // namespace kn::font_editor
