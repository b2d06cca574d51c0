#pragma once
// The optional out-parameter through which the desktop hand-offs say why they failed.
#include <string>

namespace kn::desktop::detail {

inline void setProblem(std::string* problem, const std::string& text) {
    if (problem) *problem = text;
}

}  // namespace kn::desktop::detail
