#include "app/editors/settings_section_divider.hpp"

#include <QFrame>
#include <QVBoxLayout>

#include "app/controls/section_editor_heading.hpp"
#include "app/runtime/appearance.hpp"

namespace kn {

SettingsSectionDivider::SettingsSectionDivider(std::optional<QString> heading, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(18);
    layout->setContentsMargins(0, 6, 0, 6);
    line_ = new QFrame(this);
    line_->setFrameShape(QFrame::HLine);
    line_->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line_);
    if (heading) {
        heading_ = new ui::SectionEditorHeading(*heading, this);
        heading_->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(heading_, 0, Qt::AlignHCenter);
    }
}

}  // namespace kn
