/*
 * Turns documents into text, or into a failure with a message that can be shown to the user. Plain
 * text goes through a chain of encoding checks, from byte order marks to a guessed 8-bit charset,
 * and comes out as UTF-8. Rich documents are told apart by their first bytes, not by their
 * extension, and handed to the reader for RTF, DOCX or Word 97, the last of which runs antiword.
 * ICU does the detection and conversion.
 */
#include "platform/native/documents/documents.hpp"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <unicode/utf8.h>

#include <cstring>
#include <memory>
#include <system_error>

#include "platform/native/files/file_error.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/process/process.hpp"

namespace kn::documents {

namespace fs = std::filesystem;

namespace {

// 256 MiB, which also keeps files read with this limit within the int32_t lengths used with ICU
// below.
constexpr std::size_t kMaxDocumentBytes = 256u * 1024u * 1024u;

std::string quotedName(std::string_view fileName) {
    return "\xE2\x80\x9C" + std::string(fileName) + "\xE2\x80\x9D";
}

std::string unknownEncoding(std::string_view fileName) {
    return "The file " + quotedName(fileName) +
           " couldn\xE2\x80\x99t be opened because the text encoding of its contents can\xE2\x80\x99t be determined.";
}

// substr() cuts at the end of the data, so data shorter than the prefix compares unequal and
// nothing is read past it.
bool startsWith(std::string_view data, std::string_view prefix) {
    return data.substr(0, prefix.size()) == prefix;
}

// U8_NEXT moves i past each sequence and gives a negative value for an ill-formed one, a sequence
// cut off at the end included. Empty data is valid. The length must fit int32_t.
bool isValidUtf8(std::string_view data) {
    const auto* s = reinterpret_cast<const uint8_t*>(data.data());
    const auto length = static_cast<int32_t>(data.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

// The 8-bit charset ICU's detector names with confidence, if any.
std::optional<std::string> detectedSingleByteCharset(std::string_view data) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> detector(ucsdet_open(&status), ucsdet_close);
    if (U_FAILURE(status)) return std::nullopt;
    // The detector keeps a pointer to the bytes instead of copying them, so data must outlive it.
    ucsdet_setText(detector.get(), data.data(), static_cast<int32_t>(std::min<std::size_t>(data.size(), INT32_MAX)),
                   &status);
    const UCharsetMatch* match = ucsdet_detect(detector.get(), &status);
    // One check covers both calls: ICU functions do nothing once the status holds a failure.
    if (U_FAILURE(status) || match == nullptr) return std::nullopt;
    // Confidence runs from 0 to 100. Below 50 the guess is dropped and the caller falls back to
    // windows-1252.
    if (ucsdet_getConfidence(match, &status) < 50 || U_FAILURE(status)) return std::nullopt;
    const char* name = ucsdet_getName(match, &status);
    if (U_FAILURE(status) || name == nullptr) return std::nullopt;
    const std::string_view charset(name);
    // A list of accepted families: multi-byte guesses such as Shift_JIS give none.
    const bool singleByte = startsWith(charset, "ISO-8859-") || startsWith(charset, "windows-125") ||
                            charset == "KOI8-R" || startsWith(charset, "IBM42");
    if (!singleByte) return std::nullopt;
    return std::string(charset);
}

// ICU maps the bytes the Windows code pages leave undefined to C1 controls (U+0080 to U+009F).
bool holdsC1Control(std::string_view utf8) {
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8, and C2 is never a continuation byte, so a
    // plain byte scan cannot match inside another character. Writing i + 1 < size avoids the wrap
    // that size - 1 would have on empty text.
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
        if (utf8[i] == '\xC2' && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string cannotOpenMessage(std::string_view fileName) {
    return "The file " + quotedName(fileName) + " couldn\xE2\x80\x99t be opened.";
}

// Only FileError becomes none; other exceptions pass through. The reason is dropped, so callers
// word the message themselves.
std::optional<std::string> readFileBytes(const fs::path& path, std::size_t maxBytes) {
    try {
        return files::readRegularFile(path, maxBytes);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

std::optional<std::string> decodeBytes(std::string_view data, const char* charset) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> source(ucnv_open(charset, &status), ucnv_close);
    if (U_FAILURE(status)) return std::nullopt;
    // By default ICU puts a substitute character in place of bad input; stopping makes the
    // conversion fail instead, so a wrong charset is noticed.
    ucnv_setToUCallBack(source.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::unique_ptr<UConverter, decltype(&ucnv_close)> utf8(ucnv_open("UTF-8", &status), ucnv_close);
    if (U_FAILURE(status)) return std::nullopt;
    // A byte of an 8-bit charset needs at most three bytes in UTF-8: 0x80 in windows-1252 is the
    // euro sign, E2 82 AC. Output that did not fit would be a failure, not a cut text.
    std::string out(data.size() * 3 + 16, '\0');
    char* target = out.data();
    const char* input = data.data();
    // The null pointers select ICU's own pivot buffer, which requires the flush flag, the last
    // true. Flushing also makes a character cut off at the end of the input an error.
    ucnv_convertEx(utf8.get(), source.get(), &target, out.data() + out.size(), &input, data.data() + data.size(),
                   nullptr, nullptr, nullptr, nullptr, true, true, &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<std::size_t>(target - out.data()));
    return out;
}

ReadResult decodePlainText(std::string_view data, std::string_view fileName) {
    struct Mark {
        std::string_view bytes;
        const char* charset;
    };
    // UTF-32LE must come before UTF-16LE, whose mark FF FE is the start of FF FE 00 00. The
    // lengths are given because some marks hold NUL bytes, where a plain literal would end.
    static constexpr Mark marks[] = {
        {{"\xEF\xBB\xBF", 3}, "UTF-8"},          {{"\xFF\xFE\x00\x00", 4}, "UTF-32LE"},
        {{"\x00\x00\xFE\xFF", 4}, "UTF-32BE"},   {{"\xFE\xFF", 2}, "UTF-16BE"},
        {{"\xFF\xFE", 2}, "UTF-16LE"},
    };
    for (const auto& mark : marks) {
        if (!startsWith(data, mark.bytes)) continue;
        auto text = decodeBytes(data.substr(mark.bytes.size()), mark.charset);
        // A mark is binding: if the bytes do not fit its charset, no other is tried.
        if (!text) return ReadResult::failure(unknownEncoding(fileName));
        return ReadResult::success(std::move(*text));
    }
    // A NUL byte marks binary data (or UTF-16 without a mark), even where it is valid UTF-8.
    if (data.find('\0') != std::string_view::npos) return ReadResult::failure(unknownEncoding(fileName));
    if (isValidUtf8(data)) return ReadResult::success(std::string(data));
    // For example, "caf" followed by the byte E9 is not valid UTF-8; without a confident guess it
    // is read as windows-1252 and becomes "café".
    const auto charset = detectedSingleByteCharset(data).value_or("windows-1252");
    auto text = decodeBytes(data, charset.c_str());
    // The control check is for Windows code pages only, where such a result means an undefined
    // byte, like 0x81 in windows-1252. In ISO-8859 charsets those bytes really are controls.
    if (!text || (startsWith(charset, "windows-") && holdsC1Control(*text))) {
        return ReadResult::failure(unknownEncoding(fileName));
    }
    return ReadResult::success(std::move(*text));
}

ReadResult readPlainText(const fs::path& path) {
    const auto name = path.filename().string();
    auto data = readFileBytes(path, kMaxDocumentBytes);
    if (!data) return ReadResult::failure(cannotOpenMessage(name));
    return decodePlainText(*data, name);
}

fs::path rtfdTextPath(const fs::path& folder) { return folder / "TXT.rtf"; }

ReadResult readWord97(const fs::path& path) {
    const auto name = path.filename().string();
    // An absolute path, so that no file name can read as an option.
    const auto file = fs::absolute(path).string();
    process::Options options;
    options.timeLimit = std::chrono::seconds(10);
    // Width 0 keeps each paragraph on one line, so the line feeds in the output are paragraph ends
    // and not wrapping.
    const auto result = process::run({"antiword", "-m", "UTF-8.txt", "-w", "0", file}, options);
    if (!result.succeeded()) return ReadResult::failure(cannotOpenMessage(name));
    std::string text = result.standardOutput;
    // antiword ends every paragraph with a line feed and adds a blank line at the end.
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (!isValidUtf8(text)) return ReadResult::failure(cannotOpenMessage(name));
    return ReadResult::success(std::move(text));
}

ReadResult readRichDocument(const fs::path& path) {
    const auto name = path.filename().string();
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined counts as no folder and
    // then fails when its start is read.
    if (fs::is_directory(path, ec)) {
        auto data = readFileBytes(rtfdTextPath(path), kMaxDocumentBytes);
        if (!data || !startsWith(*data, "{\\rtf")) return ReadResult::failure(cannotOpenMessage(name));
        return readRtf(*data);
    }
    std::string head;
    try {
        // Eight bytes cover the longest signature compared below.
        head = files::readRegularFileStart(path, 8);
    } catch (const FileError&) {
        return ReadResult::failure(cannotOpenMessage(name));
    }
    const std::string_view start(head);
    if (startsWith(start, "{\\rtf")) {
        auto data = readFileBytes(path, kMaxDocumentBytes);
        if (!data) return ReadResult::failure(cannotOpenMessage(name));
        return readRtf(*data);
    }
    // Every ZIP archive with a file in front starts this way, so telling a DOCX from another
    // archive is left to readDocx().
    if (startsWith(start, "PK\x03\x04")) return readDocx(path);
    if (start == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return readWord97(path);
    return ReadResult::failure(cannotOpenMessage(name));
}

}  // namespace kn::documents
