#pragma once
// Proof settings that views under test edit through a binding.
#include "app/controls/binding.hpp"
#include "app/controls/observable.hpp"
#include "app/proof/proof_settings.hpp"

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

}  // namespace kn::test
