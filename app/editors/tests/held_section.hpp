/*
 * Holds a section outside the design panel and gives the panel a binding to it, so tests can
 * compare what the widgets show with what is stored. An edit replaces the section, counts as a
 * write and notifies the observers. A value set directly on the section needs notifyChanged by
 * hand.
 */
#pragma once
// A section that panels under test edit through a binding, and a window that holds a design panel
// over it with a second field to move the focus to.
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

#include "app/editors/design_editor.hpp"
#include "app/proof/proof_section.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/observable.hpp"

namespace kn::test {

struct HeldSection : ui::Observable {
    ProofSection section;
    int writes = 0;
    explicit HeldSection(ProofSection held) : section(std::move(held)) {}
    ui::Binding<std::optional<ProofSection>> binding() {
        return ui::Binding<std::optional<ProofSection>>(
            [this]() -> std::optional<ProofSection> { return section; },
            [this](const std::optional<ProofSection>& edited) {
                // A write has to carry a section, as the optional is dereferenced unchecked.
                section = *edited;
                ++writes;
                notifyChanged();
            },
            this);
    }
};

struct PanelWindow {
    QWidget window;
    DesignEditor* panel = nullptr;
    QLineEdit* elsewhere = nullptr;

    // The binding points back at the held section, which must outlive this window.
    PanelWindow(HeldSection& held, ui::Binding<UnitSettings> units, QSize size) {
        DesignEditorInputs inputs;
        inputs.section = held.binding();
        inputs.preferredUnits = std::move(units);
        auto* layout = new QVBoxLayout(&window);
        panel = new DesignEditor(inputs, &window);
        layout->addWidget(panel);
        elsewhere = new QLineEdit(&window);
        layout->addWidget(elsewhere);
        window.resize(size);
        window.show();
        window.activateWindow();
        QApplication::processEvents();
    }
    template <class T>
    T* named(const QString& name) {
        // A missing widget fails the test but does not stop it: the caller gets null.
        auto* found = window.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
};

}  // namespace kn::test
