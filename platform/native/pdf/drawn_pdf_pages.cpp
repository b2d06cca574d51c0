#include "platform/native/pdf/drawn_pdf_pages.hpp"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace kn::drawn_pdf_pages {

namespace {

struct File {
    std::filesystem::path path;
    int64_t modified = 0;
    uintmax_t size = 0;
    std::shared_ptr<const PagePainter> painter;
};

struct Files {
    std::mutex mutex;
    std::map<uint64_t, File> byID;
    uint64_t lastID = 0;
};

Files& files() {
    static auto* registered = new Files;  // used until the process ends
    return *registered;
}

int64_t ticks(std::filesystem::file_time_type time) { return static_cast<int64_t>(time.time_since_epoch().count()); }

std::filesystem::path key(const std::filesystem::path& file) {
    std::error_code error;
    auto absolute = std::filesystem::absolute(file, error);
    return (error ? file : absolute).lexically_normal();
}

void remove(uint64_t id) {
    if (id == 0) return;
    std::shared_ptr<const PagePainter> painter;  // let go of outside the lock
    std::lock_guard lock(files().mutex);
    const auto found = files().byID.find(id);
    if (found == files().byID.end()) return;
    painter = std::move(found->second.painter);
    files().byID.erase(found);
}

}  // namespace

Registration& Registration::operator=(Registration&& other) noexcept {
    if (this != &other) {
        remove(id_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

Registration::~Registration() { remove(id_); }

Registration add(const std::filesystem::path& file, PagePainter painter) {
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error || !painter) return {};
    const auto size = std::filesystem::file_size(file, error);
    if (error) return {};
    std::lock_guard lock(files().mutex);
    const uint64_t id = ++files().lastID;
    files().byID[id] = File{key(file), ticks(modified), size, std::make_shared<const PagePainter>(std::move(painter))};
    return Registration(id);
}

}  // namespace kn::drawn_pdf_pages

// The program's painters, for the drawing module's copy of this library (see the header). Returns
// 1 when the page was drawn, 0 when it was not; without a context, whether the program has a painter
// of the file as it is.
extern "C" __attribute__((visibility("default"))) int kn_draw_written_pdf_page(const char* path, int64_t modified,
                                                                                uint64_t size, int page,
                                                                                cairo_t* context) noexcept {
    using namespace kn::drawn_pdf_pages;
    if (!path) return 0;
    std::shared_ptr<const PagePainter> painter;
    {
        const auto wanted = key(path);
        std::lock_guard lock(files().mutex);
        for (const auto& [id, file] : files().byID) {
            if (file.path == wanted && file.modified == modified && file.size == size) painter = file.painter;
        }
    }
    if (!painter || !context) return painter ? 1 : 0;
    try {
        cairo_matrix_t m;
        cairo_get_matrix(context, &m);
        kn::Canvas canvas(context, kn::AffineTransform{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0});
        return (*painter)(page, canvas) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

namespace kn::drawn_pdf_pages {

namespace {

using Entry = int (*)(const char*, int64_t, uint64_t, int, cairo_t*) noexcept;

// The program's own function when it exports one, else this library's (the program itself).
Entry programEntry() {
    static const Entry entry = [] {
        auto* exported = reinterpret_cast<Entry>(dlsym(RTLD_DEFAULT, "kn_draw_written_pdf_page"));
        return exported ? exported : &kn_draw_written_pdf_page;
    }();
    return entry;
}

}  // namespace

bool isWritten(const std::filesystem::path& file, std::filesystem::file_time_type modified, uintmax_t size) {
    return programEntry()(file.c_str(), ticks(modified), size, 0, nullptr) == 1;
}

bool drawWrittenPage(const std::filesystem::path& file, std::filesystem::file_time_type modified, uintmax_t size,
                     int page, cairo_t* context) {
    return context && programEntry()(file.c_str(), ticks(modified), size, page, context) == 1;
}

}  // namespace kn::drawn_pdf_pages
