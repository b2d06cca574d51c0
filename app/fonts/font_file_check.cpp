#include "app/fonts/font_file_check.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "platform/native/files/file_io.hpp"
#include "platform/native/files/paths.hpp"
#include "platform/native/fonts/font_file.hpp"

namespace kn::font_file_check {

namespace {

namespace fs = std::filesystem;

struct Answer {
    files::FileStamp state;
    std::optional<std::string> problem;
};

std::mutex& answersMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unordered_map<std::string, Answer>& answers() {
    static std::unordered_map<std::string, Answer> map;
    return map;
}

// Whether the file's first bytes are those of an OpenType, TrueType or collection file.
bool startsAsFontFile(const std::string& head) {
    if (head.size() < 4) return false;
    const std::string tag = head.substr(0, 4);
    return tag == std::string("\0\1\0\0", 4) || tag == "OTTO" || tag == "true" || tag == "ttcf" || tag == "typ1";
}

uint32_t bigEndian(const std::string& bytes, size_t at, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The first table of the (first) font's table directory that claims bytes past the end of the
// file, as a truncated file has: "the GPOS table runs past the end of the file". The head is the
// file's first 64 KiB.
std::optional<std::string> tablePastEnd(const std::string& head, uintmax_t size) {
    size_t directory = 0;
    if (head.size() >= 16 && head.compare(0, 4, "ttcf") == 0) directory = bigEndian(head, 12, 4);
    if (directory + 12 > head.size()) return "its list of tables cannot be read";
    const size_t count = bigEndian(head, directory + 4, 2);
    if (count == 0 || directory + 12 + 16 * count > head.size()) return "its list of tables cannot be read";
    for (size_t i = 0; i < count; ++i) {
        const size_t record = directory + 12 + 16 * i;
        const uint64_t offset = bigEndian(head, record + 8, 4);
        const uint64_t length = bigEndian(head, record + 12, 4);
        if (offset + length > size) {
            std::string tag = head.substr(record, 4);
            while (!tag.empty() && tag.back() == ' ') tag.pop_back();
            return "the " + tag + " table runs past the end of the file";
        }
    }
    return std::nullopt;
}

std::optional<std::string> read(const fs::path& path, uintmax_t size) {
    if (size == 0) return "the file is empty";
    std::string head;
    try {
        head = files::readRegularFileStart(path, 65536);
    } catch (const std::exception&) {
        return "not a font file";
    }
    if (!startsAsFontFile(head)) return "not a font file";
    if (auto truncated = tablePastEnd(head, size)) return "the font file is damaged: " + *truncated;
    std::string reading;
    const auto file = FontFile::open(path, reading);
    if (!file) return reading.empty() ? std::optional<std::string>("the file cannot be read") : reading;
    if (file->descriptorCount() > 0) return std::nullopt;
    const std::string& problem = file->problem();
    if (problem == "no font") return "the font file is damaged: its list of tables cannot be read";
    return "the font file is damaged: " + problem;
}

}  // namespace

std::optional<std::string> problem(const url::Url& file) {
    const fs::path path = url::plainPath(file);
    // One stat answers whether the file exists, whether it is a regular file and which state of it
    // the kept answer belongs to: lists ask for every row at every refresh.
    const auto facts = paths::fileStatus(path);
    if (!facts) return std::nullopt;
    if (!facts->isRegularFile) return "not a font file";
    const files::FileStamp& state = facts->stamp;
    const std::string& key = path.native();
    {
        std::lock_guard lock(answersMutex());
        const auto found = answers().find(key);
        if (found != answers().end() && found->second.state == state) return found->second.problem;
    }
    auto answer = read(path, static_cast<uintmax_t>(state.size));
    std::lock_guard lock(answersMutex());
    answers().insert_or_assign(key, Answer{state, answer});
    return answer;
}

std::string describe(const url::Url& file, const std::string& problem) {
    return "\u201c" + url::Url(url::plainPath(file)).filename().string() + "\u201d: " + problem;
}

}  // namespace kn::font_file_check
