#pragma once
// Failures of reading and writing files.
#include <cerrno>

#include "platform/native/core/error.hpp"

namespace kn {

class FileError : public Error {
public:
    enum class Code { readFailed = 0, writeFailed = 1, notRegularFile = 2, tooLarge = 3, diskFull = 4 };

    explicit FileError(Code code) : Error("FileError", static_cast<int64_t>(code), message(code)), code_(code) {}

    // The failure of a write that the system refused with `error` (an errno value): a full disk or
    // a used-up quota is said as such, any other failure is writeFailed.
    static FileError ofWrite(int error) {
        return FileError(error == ENOSPC || error == EDQUOT ? Code::diskFull : Code::writeFailed);
    }

    Code code() const noexcept { return code_; }

private:
    static const char* message(Code code) {
        switch (code) {
            case Code::readFailed: return "The file could not be read.";
            case Code::writeFailed: return "The file could not be written.";
            case Code::notRegularFile: return "The item is not a regular file.";
            case Code::tooLarge: return "The file is too large.";
            case Code::diskFull: return "The disk is full: there is no room for the file.";
        }
        return "";
    }

    Code code_;
};

}  // namespace kn
