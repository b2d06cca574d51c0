/*
 * Sets up a label that shows its text in capitals and keeps the original for callers and screen
 * readers.
 */
#include "app/controls/section_editor_heading.hpp"

#include "app/runtime/font_style.hpp"

namespace kn::ui {

SectionEditorHeading::SectionEditorHeading(const QString& content, QWidget* parent)
    : QLabel(content.toUpper(), parent), content_(content) {
    setAccessibleName(content);
    QFont heading = font_style::font(FontStyle::system, pointSize, QFont::DemiBold);
    heading.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    setFont(heading);
    setContentsMargins(leadingPadding, 0, 0, 0);
    // Markup characters in the text are shown literally.
    setTextFormat(Qt::PlainText);
}

}  // namespace kn::ui
