/*
 * Keeps a bounded, process-wide queue behind one mutex; writers drop the oldest entry when it is
 * full, and readers get a copy.
 */
#include "app/foundation/breadcrumbs.hpp"

#include <deque>
#include <mutex>

namespace kn::breadcrumbs {

namespace {
struct Trail {
    std::mutex mutex;
    std::deque<Breadcrumb> kept;
};
Trail& trail() {
    static Trail shared;
    return shared;
}
}  // namespace

void add(ReportLevel level, std::string category, std::string message) noexcept {
    try {
        auto& shared = trail();
        std::lock_guard lock(shared.mutex);
        // Making room before the append keeps the size within the limit: the 101st breadcrumb
        // pushes out the first.
        if (shared.kept.size() >= maximumCount) shared.kept.pop_front();
        shared.kept.push_back({level, std::move(category), std::move(message)});
    } catch (...) {
        // A breadcrumb that cannot be kept is dropped.
    }
}

std::vector<Breadcrumb> all() {
    auto& shared = trail();
    std::lock_guard lock(shared.mutex);
    // The copy is built while the lock is still held.
    return {shared.kept.begin(), shared.kept.end()};
}

void clear() {
    auto& shared = trail();
    std::lock_guard lock(shared.mutex);
    shared.kept.clear();
}

}  // namespace kn::breadcrumbs
