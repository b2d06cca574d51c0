#pragma once
// The change signal that views listen to: a model object, a state value or an adapter of a plain
// model announces with changed() that what it shows may differ; views then re-read their bindings.
#include <QObject>

namespace kn::ui {

class Observable : public QObject {
    Q_OBJECT
public:
    explicit Observable(QObject* parent = nullptr) : QObject(parent) {}

    // Emits changed() (on the calling thread; observables live on the main thread).
    void notifyChanged() { emit changed(); }

signals:
    void changed();
};

}  // namespace kn::ui
