#pragma once
// An observable fed by a plain model's observer callback. On the adapter's own (main) thread a call
// announces changed() at once; from other threads the calls since the last delivery are announced
// by one changed() on the main thread.
#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "app/runtime/observable.hpp"

namespace kn::ui {

class ModelAdapter : public Observable {
    Q_OBJECT
public:
    explicit ModelAdapter(QObject* parent = nullptr);
    ~ModelAdapter() override;

    // Thread-safe: changed() at once on the adapter's thread; from elsewhere one changed() on the
    // adapter's thread unless one is already waiting.
    void notify();
    // A callback for the model's observer list. Thread-safe; it may outlive the adapter (then it
    // does nothing).
    std::function<void()> callback() const;
    // Keeps an observation token (or anything else) for as long as the adapter lives.
    void keep(std::shared_ptr<void> token);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::vector<std::shared_ptr<void>> kept_;
};

}  // namespace kn::ui
