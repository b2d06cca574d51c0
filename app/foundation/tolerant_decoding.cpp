/*
 * Supplies the parts of tolerant decoding that need no template: the error that sums up the
 * dropped items, its report, and the joining of the single failure texts.
 */
#include "app/foundation/tolerant_decoding.hpp"

namespace kn {

namespace {
std::string describe(const std::string& elementType, int64_t failureCount) {
    bool one = failureCount == 1;
    return std::to_string(failureCount) + " " + elementType + " element" + (one ? "" : "s") + " failed to decode and " +
           (one ? "was" : "were") + " omitted from the collection.";
}
}  // namespace

// The base class is initialised before the members, so describe still reads the full elementType
// before it is moved into its member.
LossyDecodingError::LossyDecodingError(std::string elementType, int64_t failureCount)
    : Error("LossyDecodingError", 1, describe(elementType, failureCount)),
      elementType_(std::move(elementType)),
      failureCount_(failureCount) {}

void LossyDecodingError::report(ReportLevel level, const ReportInfo& additionalInfo) const {
    ErrorReporter::shared().report(*this, level, additionalInfo);
}

namespace tolerant_decoding_detail {
std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    // The separator goes before every line but the first, so there is no trailing newline and an
    // empty list gives an empty text.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines[i];
    }
    return text;
}
}  // namespace tolerant_decoding_detail

}  // namespace kn
