/*
 * Keeps one table for the whole process of the PDF files the program wrote, each entry holding the
 * painter that can draw the file's pages again. An entry lives as long as the Registration that
 * add returned, and is found by path, modification time and size together. Lookups copy the entry
 * out under the mutex, so a painter runs without the lock and stays alive even if its registration
 * ends meanwhile. drawWrittenPage runs it on the caller's cairo context and reports its failures
 * as DrawnPageError.
 */
#include "platform/native/pdf/drawn_pdf_pages.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kn::drawn_pdf_pages {

namespace {

// Copies are cheap, as the painter and the pages are shared. Once drawingWritten is set the
// painter is null, so the flag must be tested before the painter is called.
struct File {
    std::filesystem::path path;
    int64_t modified = 0;
    uintmax_t size = 0;
    std::shared_ptr<const PagePainter> painter;
    std::shared_ptr<const std::vector<WrittenPage>> pages;  // null when not recorded
    PlacedIn placedIn = PlacedIn::anyDrawing;
    bool drawingWritten = false;  // the one drawing is written, and the painter let go of
};

// IDs count up from 1, which leaves 0 to mean an empty Registration, and the map's order is the
// order of registration.
struct Files {
    std::mutex mutex;
    std::map<uint64_t, File> byID;
    uint64_t lastID = 0;
};

Files& files() {
    // Not deleted, so that a Registration destroyed during static destruction still finds the
    // mutex and the map.
    static auto* registered = new Files;  // used until the process ends
    return *registered;
}

int64_t ticks(std::filesystem::file_time_type time) { return static_cast<int64_t>(time.time_since_epoch().count()); }

// Makes "out/../a.pdf" and "a.pdf" the same key. This works on the text of the path alone: a
// symbolic link and its target remain two keys. If the current folder cannot be told, the path is
// used as given.
std::filesystem::path key(const std::filesystem::path& file) {
    std::error_code error;
    auto absolute = std::filesystem::absolute(file, error);
    return (error ? file : absolute).lexically_normal();
}

// The registration of the file as it is (the one registered last), or none.
std::optional<File> registeredFile(const std::filesystem::path& file, std::filesystem::file_time_type modified,
                                   uintmax_t size) {
    const auto wanted = key(file);
    std::optional<File> found;
    std::lock_guard lock(files().mutex);
    for (const auto& [id, registered] : files().byID) {
        if (registered.path == wanted && registered.modified == ticks(modified) && registered.size == size)
            found = registered;
    }
    // The loop runs through without stopping at a match, so of several registrations of the same
    // file the highest ID wins.
    return found;
}

void remove(uint64_t id) {
    if (id == 0) return;
    // Declared before the lock, so destroyed after it is released. Destroying a painter may
    // destroy a Registration it holds, which comes back here and would deadlock on the held mutex.
    File removed;  // let go of outside the lock
    std::lock_guard lock(files().mutex);
    const auto found = files().byID.find(id);
    if (found == files().byID.end()) return;
    removed = std::move(found->second);
    files().byID.erase(found);
}

}  // namespace

// The detail follows a colon and ends in exactly one full stop: "disk full" and "disk full." both
// give "...a PDF it wrote: disk full."
DrawnPageError::DrawnPageError(DrawnPageErrorCode code, const std::string& detail)
    : Error("DrawnPageError", static_cast<int64_t>(code),
            std::string(code == DrawnPageErrorCode::painterFailed ? "The program could not draw a page of a PDF it wrote"
                        : code == DrawnPageErrorCode::leftUnfinished
                            ? "The program stopped drawing a page of a PDF it wrote before the page was whole"
                            : "The program no longer draws the pages of a PDF it wrote: the drawing they were for is written") +
                (detail.empty() ? "." : ": " + detail + (detail.back() == '.' ? "" : "."))),
      code_(code) {}

Registration& Registration::operator=(Registration&& other) noexcept {
    // Assigning to itself must not remove the entry it still stands for.
    if (this != &other) {
        remove(id_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

Registration::~Registration() { remove(id_); }

// Call this once the file is completely written: a later write changes its time or size, and the
// entry no longer matches. Registering a file again does not replace the earlier entry, which is
// found again if the newer Registration ends first.
Registration add(const std::filesystem::path& file, PagePainter painter, std::vector<WrittenPage> pages,
                 PlacedIn placedIn) {
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error || !painter) return {};
    const auto size = std::filesystem::file_size(file, error);
    if (error) return {};
    File registered{key(file), ticks(modified), size, std::make_shared<const PagePainter>(std::move(painter)),
                    pages.empty() ? nullptr : std::make_shared<const std::vector<WrittenPage>>(std::move(pages)), placedIn};
    std::lock_guard lock(files().mutex);
    const uint64_t id = ++files().lastID;
    files().byID[id] = std::move(registered);
    return Registration(id);
}

bool isWritten(const std::filesystem::path& file, std::filesystem::file_time_type modified, uintmax_t size) {
    return registeredFile(file, modified, size).has_value();
}

void drawingWritten(const std::filesystem::path& file, std::filesystem::file_time_type modified, uintmax_t size) {
    const auto wanted = key(file);
    // Declared before the lock for the same reason as in remove.
    std::vector<std::shared_ptr<const PagePainter>> painters;  // let go of outside the lock
    std::lock_guard lock(files().mutex);
    for (auto& [id, registered] : files().byID) {
        if (registered.placedIn != PlacedIn::oneDrawing || registered.path != wanted ||
            registered.modified != ticks(modified) || registered.size != size)
            continue;
        // Unlike a lookup, this marks each matching entry. Flag and painter change under one lock,
        // so no lookup sees a null painter without the flag. A page being drawn holds its own
        // reference and finishes.
        registered.drawingWritten = true;
        painters.push_back(std::move(registered.painter));
    }
}

std::shared_ptr<const std::vector<WrittenPage>> writtenPages(const std::filesystem::path& file,
                                                             std::filesystem::file_time_type modified, uintmax_t size) {
    auto found = registeredFile(file, modified, size);
    // Moves from the local copy; the table keeps its own reference.
    return found ? std::move(found->pages) : nullptr;
}

bool drawWrittenPage(const std::filesystem::path& file, std::filesystem::file_time_type modified, uintmax_t size,
                     int page, cairo_t* context) {
    if (!context) return false;
    const auto found = registeredFile(file, modified, size);
    if (!found) return false;
    if (found->drawingWritten) throw DrawnPageError(DrawnPageErrorCode::drawingWritten);
    const auto painter = found->painter;
    cairo_matrix_t m;
    cairo_get_matrix(context, &m);
    bool drawn = false, started = false;
    std::optional<DrawnPageError> failure;
    cairo_save(context);
    {
        // The canvas starts from the matrix the context already has, so the painter's coordinates
        // are the page's user space.
        Canvas canvas(context, AffineTransform{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0});
        PageCanvas pageCanvas(canvas);
        try {
            drawn = (*painter)(page, pageCanvas);
        } catch (const std::exception& error) {
            // Kept and thrown only after cairo_restore, so that the caller gets its context back
            // first.
            failure.emplace(DrawnPageErrorCode::painterFailed, error.what());
        } catch (...) {
            failure.emplace(DrawnPageErrorCode::painterFailed);
        }
        started = pageCanvas.started();
        // The states a failed painter saved are given back, so that the context is as it was.
        for (int depth = canvas.gStateDepth(); failure && depth > 0; depth = canvas.gStateDepth()) {
            canvas.restoreGState();
            // Stops if a restore did not lower the depth, which would otherwise loop forever.
            if (canvas.gStateDepth() == depth) break;
        }
    }
    cairo_restore(context);
    if (failure) throw *failure;
    // After a partial drawing, false would make the caller draw the page from the file on top of
    // it.
    if (!drawn && started) throw DrawnPageError(DrawnPageErrorCode::leftUnfinished);
    return drawn;
}

}  // namespace kn::drawn_pdf_pages
