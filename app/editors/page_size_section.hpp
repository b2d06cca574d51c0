#pragma once
// The page size section of the proof settings editor: a menu of standard page sizes (the matching
// one checked and named on the button, "Custom" otherwise), the page's orientation, and its width
// and height. Everything is derived from the page size each time it changes.
#include <QWidget>

#include "app/proof/proof_settings.hpp"
#include "app/runtime/binding.hpp"

class QMenu;
class QToolButton;

namespace kn {

namespace ui {
class MenuButton;
}
class SizeMeasurementEditor;

class PageSizeSection : public QWidget {
    Q_OBJECT
public:
    explicit PageSizeSection(ui::Binding<ProofSettings> settings, QWidget* parent = nullptr);

    ui::MenuButton* pageSizeMenu() const { return menu_; }
    QWidget* orientationPicker() const { return orientation_; }
    QToolButton* landscapeSegment() const { return landscape_; }
    QToolButton* portraitSegment() const { return portrait_; }
    SizeMeasurementEditor* sizeEditor() const { return sizeEditor_; }

    // Fills a menu with the preset entries, the globally compatible group with its link, and the
    // other sizes.
    void fillPageSizeMenu(QMenu* menu);

private:
    void refresh();

    ui::Binding<SizeMeasurement> pageSize_;
    ui::MenuButton* menu_ = nullptr;
    QWidget* orientation_ = nullptr;
    QToolButton* landscape_ = nullptr;
    QToolButton* portrait_ = nullptr;
    SizeMeasurementEditor* sizeEditor_ = nullptr;
};

}  // namespace kn
