#pragma once
// The divider between the sections of the proof settings editor: a line, and under it the section's
// heading in small capitals in the secondary colour when there is one.
#include <QWidget>

#include <optional>

class QFrame;

namespace kn {

namespace ui {
class SectionEditorHeading;
}

class SettingsSectionDivider : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSectionDivider(std::optional<QString> heading = std::nullopt, QWidget* parent = nullptr);

    QFrame* line() const { return line_; }
    // None without a heading.
    ui::SectionEditorHeading* heading() const { return heading_; }

private:
    QFrame* line_ = nullptr;
    ui::SectionEditorHeading* heading_ = nullptr;
};

}  // namespace kn
