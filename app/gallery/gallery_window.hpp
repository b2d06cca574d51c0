#pragma once
// The control gallery: one window that shows the interface kit's metrics, fonts, adaptive
// opacities, icons and named colours, a user default in two check boxes, a popover and an alert,
// plus the sections that other libraries register (kn::knui::GallerySection). knui opens it as
// "gallery"; developers look at it to check the kit at every control size.
#include <QWidget>

#include "app/runtime/control_size.hpp"
#include "app/runtime/knui_driver_host.hpp"
#include "app/runtime/knui_hooks.hpp"

class QComboBox;
class QLabel;
class QCheckBox;
class QPushButton;
class QVBoxLayout;

namespace kn::ui {

class GalleryWindow : public QWidget {
    Q_OBJECT
public:
    explicit GalleryWindow(QWidget* parent = nullptr);

    // The control size set on the gallery (through its environment).
    ControlSize controlSize() const;
    void setControlSize(ControlSize size);

    // The values that the gallery's value labels show, as they show them (for tests and knui).
    static QVariantMap metricsValue(ControlSize size);
    static QVariantMap fontsValue(ControlSize size);
    static QVariantMap iconsValue();
    static QVariantMap iconFontValue();

private:
    QWidget* makeSizeSection();
    QWidget* makeOpacitySection();
    QWidget* makeIconSection();
    QWidget* makeDefaultsSection();
    QWidget* makePopoverSection();
    void refreshSize();
    void refreshOpacity();
    void showPopover();
    void askToDelete();

    QComboBox* sizePicker_ = nullptr;
    QLabel* metrics_ = nullptr;
    QLabel* fonts_ = nullptr;
    QWidget* sizeSample_ = nullptr;
    QWidget* opacitySample_ = nullptr;
    QCheckBox* sampleEnabled_ = nullptr;
    QCheckBox* darkScheme_ = nullptr;
    QCheckBox* increasedContrast_ = nullptr;
    QLabel* leadingAccessory_ = nullptr;
    QLabel* trailingAccessory_ = nullptr;
    QLabel* leadingOpacity_ = nullptr;
    QLabel* trailingOpacity_ = nullptr;
    QPushButton* popoverButton_ = nullptr;
    QLabel* alertValue_ = nullptr;
};

}  // namespace kn::ui
