#pragma once
// Plain text out of documents: rich text (RTF and RTFD folders), Word documents (Office Open XML
// and Word 97 to 2003) and plain text files in any encoding. Documents come from outside, so every
// reader caps what it will take (nesting, uncompressed size, time) and fails past a cap; no reader
// loads anything from the network, follows a DTD or expands an entity.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kn::documents {

// A text or, on failure, a one-line description of why there is none.
struct ReadResult {
    std::optional<std::string> text;
    std::string error;

    static ReadResult failure(std::string why) { return {std::nullopt, std::move(why)}; }
    static ReadResult success(std::string text) { return {std::move(text), {}}; }
};

// The rich document reader: works out the format from the bytes ("{\rtf" is RTF, a zip archive is
// Office Open XML, an OLE2 compound file is Word 97 to 2003, a folder is an RTFD whose text is its
// TXT.rtf); anything else fails.
ReadResult readRichDocument(const std::filesystem::path& path);

// The characters of RTF data without formatting: \par and \sect give a line feed, \line U+2028,
// \tab a tab; table, picture, object, header, footer and "\*" groups are left out; a field gives
// its result. Bytes are read in the \ansicpg code page (1252 when none is given).
ReadResult readRtf(std::string_view data);
// The text of the word/document.xml of a .docx file (at most 64 MiB uncompressed).
ReadResult readDocx(const std::filesystem::path& path);
// The text of a Word 97 to 2003 file, read by antiword (stopped after 10 seconds).
ReadResult readWord97(const std::filesystem::path& path);

// A plain text file: a byte order mark selects UTF-8, UTF-16 or UTF-32; else valid UTF-8; a file
// holding a NUL byte is no text; else an 8-bit encoding that ICU detects with confidence, or
// Windows-1252. Bytes the encoding cannot map make the file no text.
ReadResult readPlainText(const std::filesystem::path& path);
ReadResult decodePlainText(std::string_view data, std::string_view fileName);

// The path of the text of an RTFD folder (its TXT.rtf).
std::filesystem::path rtfdTextPath(const std::filesystem::path& folder);

// The whole file, or none when it cannot be read or is larger than maxBytes.
std::optional<std::string> readFileBytes(const std::filesystem::path& path, std::size_t maxBytes);

// The failure of a file that cannot be read: "The file “name” couldn’t be opened."
std::string cannotOpenMessage(std::string_view fileName);

// Decodes bytes in the named ICU charset; none when a byte sequence cannot be mapped.
std::optional<std::string> decodeBytes(std::string_view data, const char* charset);

}  // namespace kn::documents
