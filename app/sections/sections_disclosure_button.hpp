#pragma once
// The leftmost control of the section list's bar: the word "Sections" with a chevron hanging
// before it, which points down while the list shows and to the trailing side while it is
// collapsed. A faint rounded fill lights up under the pointer; a click flips the bound value.
#include <QAbstractButton>

#include "app/runtime/binding.hpp"

namespace kn::sections {

class SectionsDisclosureButton : public QAbstractButton {
    Q_OBJECT
public:
    // compactUI: true while the list is collapsed.
    explicit SectionsDisclosureButton(ui::Binding<bool> compactUI, QWidget* parent = nullptr);

    bool isCollapsed() const { return compactUI_.get(); }
    bool isHovered() const { return hovered_; }
    // Flips the bound value.
    void toggle();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();

    ui::Binding<bool> compactUI_;
    bool hovered_ = false;
};

}  // namespace kn::sections
