#pragma once
// The problems found at launch: the previous run ended while a proof generation was running.
// The type has no message of its own, so its reports show the generic failure text.
#include "app/foundation/error_reporter.hpp"
#include "platform/native/core/error.hpp"

namespace kn {

class LaunchIssues : public Error, public WithoutOwnMessage {
public:
    enum class Code { incompleteProofGen };
    static LaunchIssues incompleteProofGen() { return LaunchIssues(Code::incompleteProofGen); }

private:
    explicit LaunchIssues(Code code) : Error("LaunchIssues", static_cast<int64_t>(code), "incompleteProofGen") {}
};

}  // namespace kn
