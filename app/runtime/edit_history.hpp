#pragma once
// How the writes made by a control reach a document's history. A document turns every change of
// its data into one undo step; a control can ask, for the writes it makes inside a scope, that
// they join the previous step of the same key (the typing in one field while it keeps the focus),
// or that they are a quiet fix-up of stored data that makes no undo step and does not mark the
// document edited; a step may be named for what the control did ("Delete Section"), which Undo
// and Redo then show and say. Scopes nest; the innermost one holds.
//
//     EditHistory::Scope scope(EditHistory::merging(field->focusSessionKey()));
//     binding.set(value);
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <utility>

namespace kn::ui {

class EditHistory {
public:
    enum class Kind { step, merging, fixUp };
    struct Context {
        Kind kind = Kind::step;
        // The key that merging writes share; 0 for the other kinds.
        uint64_t key = 0;
        // The step's name instead of the one the document gives it; empty for that one.
        QString name;
    };

    static Context step() { return {}; }
    static Context merging(uint64_t key) { return {Kind::merging, key}; }
    static Context fixUp() { return {Kind::fixUp, 0}; }
    static Context named(QString name) { return {Kind::step, 0, std::move(name)}; }

    // The context of the writes made now.
    static Context current();
    // A key that no scope used before.
    static uint64_t newKey();

    class Scope {
    public:
        explicit Scope(Context context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Context previous_;
    };
};

// Gives a widget a merge key that changes each time it gains the keyboard focus, so that the
// writes made during one focus share it.
class FocusSessionKey : public QObject {
    Q_OBJECT
public:
    // The key of the widget's focus session (installed on first use).
    static uint64_t of(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusSessionKey(QWidget* widget);
    uint64_t key_;
};

}  // namespace kn::ui
