#pragma once
// Failures of reading and writing files.
#include "platform/native/core/error.hpp"

namespace kn {

class FileError : public Error {
public:
    enum class Code { readFailed = 0, writeFailed = 1 };

    explicit FileError(Code code)
        : Error("FileError", static_cast<int64_t>(code),
                code == Code::readFailed ? "The file could not be read." : "The file could not be written.") {}
};

}  // namespace kn
