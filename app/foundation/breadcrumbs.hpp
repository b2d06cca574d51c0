#pragma once
// Breadcrumbs for the crash and error reporter: the steps a user took, kept in memory (the newest
// `maximumCount`) so that a report can tell what led to it.
#include <cstddef>
#include <string>
#include <vector>

#include "app/foundation/error_reporter.hpp"

namespace kn {

struct Breadcrumb {
    ReportLevel level = ReportLevel::info;
    std::string category;  // "ui"
    std::string message;
    friend bool operator==(const Breadcrumb&, const Breadcrumb&) = default;
};

namespace breadcrumbs {
inline constexpr size_t maximumCount = 100;
// Records one (from any thread; never throws).
void add(ReportLevel level, std::string category, std::string message) noexcept;
// The kept breadcrumbs, oldest first.
std::vector<Breadcrumb> all();
// Forgets them (tests).
void clear();
}  // namespace breadcrumbs

}  // namespace kn
