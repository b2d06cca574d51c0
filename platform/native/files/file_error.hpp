#pragma once
// Failures of reading and writing files.
#include "platform/native/core/error.hpp"

namespace kn {

class FileError : public Error {
public:
    enum class Code { readFailed = 0, writeFailed = 1, notRegularFile = 2, tooLarge = 3 };

    explicit FileError(Code code) : Error("FileError", static_cast<int64_t>(code), message(code)), code_(code) {}

    Code code() const noexcept { return code_; }

private:
    static const char* message(Code code) {
        switch (code) {
            case Code::readFailed: return "The file could not be read.";
            case Code::writeFailed: return "The file could not be written.";
            case Code::notRegularFile: return "The item is not a regular file.";
            case Code::tooLarge: return "The file is too large.";
        }
        return "";
    }

    Code code_;
};

}  // namespace kn
