#pragma once
// The divider between the sections of the proof settings editor: a line, and under it the section's
// heading in small capitals in the secondary colour when there is one. The line reaches 50 points
// past the divider on each side, as far as the parent widget goes.
#include <QPointer>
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
    static constexpr int lineOverhang = 50;

    explicit SettingsSectionDivider(std::optional<QString> heading = std::nullopt, QWidget* parent = nullptr);
    ~SettingsSectionDivider() override;

    QFrame* line() const { return line_; }
    // None without a heading.
    ui::SectionEditorHeading* heading() const { return heading_; }

protected:
    bool event(QEvent* event) override;

private:
    void placeLine();

    QPointer<QFrame> line_;
    ui::SectionEditorHeading* heading_ = nullptr;
};

}  // namespace kn
