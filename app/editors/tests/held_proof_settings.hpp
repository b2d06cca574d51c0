#pragma once
// Proof settings that views under test edit through a binding, and typing into their fields.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "app/proof/proof_settings.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/observable.hpp"

namespace kn::test {

struct HeldProofSettings : ui::Observable {
    ProofSettings value;
    ProofSettings get() const { return value; }
    void set(const ProofSettings& settings) {
        value = settings;
        notifyChanged();
    }
    ui::Binding<ProofSettings> binding() {
        return ui::Binding<ProofSettings>([this] { return value; }, [this](const ProofSettings& v) { set(v); }, this);
    }
};

// Replaces the field's text by typing, then presses Return.
inline void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
}

}  // namespace kn::test
