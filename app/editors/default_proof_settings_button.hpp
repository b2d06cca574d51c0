#pragma once
// The control at the foot of the proof settings editor: a click on its title makes the proof's
// settings the default of new proofs, its menu resets that default. After each attempt to store,
// a notice of success or failure shows in place of the title for three seconds; meanwhile the
// control takes no clicks.
#include <QToolButton>
#include <QWidget>

#include <optional>

#include "app/proof/proof_settings.hpp"
#include "app/runtime/binding.hpp"

class QLabel;

namespace kn {

class DefaultProofSettingsButton : public QWidget {
    Q_OBJECT
public:
    explicit DefaultProofSettingsButton(ui::Binding<ProofSettings> settings, QWidget* parent = nullptr);

    QToolButton* button() const { return button_; }
    QWidget* notice() const { return notice_; }
    // The outcome of the last attempt while its notice shows: true stored, false failed.
    std::optional<bool> successfullySet() const { return successfullySet_; }

    // The primary action: stores the settings as the default of new proofs.
    void storeDefault();
    // The menu entry: removes the default of new proofs.
    void resetDefault();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setSuccessfullySet(std::optional<bool> value);
    void refreshNotice();

    ui::Binding<ProofSettings> settings_;
    std::optional<bool> successfullySet_;
    QToolButton* button_ = nullptr;
    QWidget* notice_ = nullptr;
    QLabel* noticeIcon_ = nullptr;
    QLabel* noticeText_ = nullptr;
};

}  // namespace kn
