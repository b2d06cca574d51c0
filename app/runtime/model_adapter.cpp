#include "app/runtime/model_adapter.hpp"

#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <mutex>

namespace kn::ui {

struct ModelAdapter::Shared {
    std::mutex mutex;
    ModelAdapter* adapter = nullptr;
    std::atomic<bool> pending{false};

    void notify() {
        ModelAdapter* local = nullptr;
        {
            std::lock_guard lock(mutex);
            if (adapter && adapter->thread() == QThread::currentThread()) local = adapter;
        }
        if (local) {
            // On the adapter's own thread the change is announced at once.
            local->notifyChanged();
            return;
        }
        if (pending.exchange(true)) return;
        std::lock_guard lock(mutex);
        if (!adapter) return;
        // Events posted to the adapter are dropped with it, so the job never sees a deleted adapter.
        ModelAdapter* target = adapter;
        QMetaObject::invokeMethod(
            target,
            [target] {
                target->shared_->pending.store(false);
                target->notifyChanged();
            },
            Qt::QueuedConnection);
    }
};

ModelAdapter::ModelAdapter(QObject* parent) : Observable(parent), shared_(std::make_shared<Shared>()) {
    shared_->adapter = this;
}

ModelAdapter::~ModelAdapter() {
    std::lock_guard lock(shared_->mutex);
    shared_->adapter = nullptr;
}

void ModelAdapter::notify() { shared_->notify(); }

std::function<void()> ModelAdapter::callback() const {
    return [shared = shared_] { shared->notify(); };
}

void ModelAdapter::keep(std::shared_ptr<void> token) { kept_.push_back(std::move(token)); }

}  // namespace kn::ui
