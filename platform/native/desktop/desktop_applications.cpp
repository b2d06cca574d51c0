/*
 * Finds the applications for a file type and passes files to them or to the file manager. A lookup
 * turns a path into a MIME type, the type into GIO application objects, and those into
 * DesktopApplication values that hold their own strings; a launch goes back from the stored ID to
 * a fresh GIO object. GIO is reached through a loaded function table, so the code must see a
 * non-null gio::library() before it uses the helpers here. Opening and revealing pass through
 * noteHandoff, which can end them early with success.
 */
#include "platform/native/desktop/desktop_applications.hpp"

#include "platform/native/desktop/handoff.hpp"
#include "platform/native/desktop/problem_text.hpp"

#include <memory>

#include "platform/native/filesystem/gio_library.hpp"

namespace kn::desktop {

namespace fs = std::filesystem;

namespace {

// Every function here is reached only through the loaded library.
const gio::Library& library() { return *gio::library(); }

// Gives back one GObject reference, so it may hold only objects owned here. Wrapping a borrowed
// pointer, such as the icon in describe, would drop a reference that belongs to somebody else.
template <class T>
struct GObjectRelease {
    void operator()(T* object) const {
        if (object) library().objectUnref(object);
    }
};
template <class T>
using GObjectPointer = std::unique_ptr<T, GObjectRelease<T>>;

struct GErrorRelease {
    void operator()(GError* error) const {
        if (error) g_error_free(error);
    }
};
using ErrorPointer = std::unique_ptr<GError, GErrorRelease>;

struct GFreeRelease {
    void operator()(void* memory) const { g_free(memory); }
};
using GText = std::unique_ptr<char, GFreeRelease>;

// The GFile and the URI text are both owned results and are released on return; a missing URI
// gives an empty string.
std::string fileURI(const fs::path& file) {
    GObjectPointer<GFile> location(library().fileNewForPath(file.c_str()));
    GText uri(library().fileGetUri(location.get()));
    return uri ? std::string(uri.get()) : std::string();
}

// Copies what it needs and leaves the reference with the caller, who may release info right
// afterwards. Without an ID the result is none, since launchWith and openWith look the application
// up by that ID.
std::optional<DesktopApplication> describe(GAppInfo* info) {
    if (info == nullptr) return std::nullopt;
    const char* id = library().appInfoGetId(info);
    if (id == nullptr) return std::nullopt;
    const char* name = library().appInfoGetDisplayName(info);
    DesktopApplication application{id, name ? name : id, {}};
    // The icon is borrowed from info, hence no owning pointer. A themed icon gives its first name
    // and a file icon its path; another kind, or a file without a local path, leaves the field
    // empty.
    if (GIcon* icon = library().appInfoGetIcon(info)) {
        if (library().isA(icon, library().themedIconGetType())) {
            const gchar* const* names = library().themedIconGetNames(reinterpret_cast<GThemedIcon*>(icon));
            if (names && names[0]) application.icon = names[0];
        } else if (library().isA(icon, library().fileIconGetType())) {
            GText path(library().fileGetPath(library().fileIconGetFile(reinterpret_cast<GFileIcon*>(icon))));
            if (path) application.icon = path.get();
        }
    }
    return application;
}

using detail::setProblem;

// The GIO content type of the item (by its name and first bytes); null when it cannot be read.
GText contentTypeOf(const fs::path& file) {
    GObjectPointer<GFile> location(library().fileNewForPath(file.c_str()));
    GError* raw = nullptr;
    GObjectPointer<GFileInfo> info(library().fileQueryInfo(location.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                     G_FILE_QUERY_INFO_NONE, nullptr, &raw));
    // Ownership is taken after the call has filled raw; wrapping it earlier would capture the null
    // and leak a later error.
    ErrorPointer error(raw);
    const char* type = info ? library().fileInfoGetContentType(info.get()) : nullptr;
    // The type string belongs to info, which is released on return, so the caller gets a copy.
    return GText(type ? g_strdup(type) : nullptr);
}

}  // namespace

std::optional<std::string> mimeType(const fs::path& file) {
    if (!gio::library()) return std::nullopt;
    const GText type = contentTypeOf(file);
    if (!type) return std::nullopt;
    GText mime(library().contentTypeGetMimeType(type.get()));
    if (!mime) return std::nullopt;
    return std::string(mime.get());
}

std::vector<std::string> iconNames(const fs::path& file) {
    if (!gio::library()) return {};
    GText type = contentTypeOf(file);
    // The guess gets the name alone and no data, so even a missing "notes.py" can yield the icons
    // of a type.
    if (!type) type.reset(library().contentTypeGuess(file.filename().c_str(), nullptr, 0, nullptr));
    std::vector<std::string> names;
    if (!type) return names;
    GObjectPointer<GIcon> icon(library().contentTypeGetIcon(type.get()));
    if (icon && library().isA(icon.get(), library().themedIconGetType())) {
        // The array ends with a null entry and belongs to the icon, so the names are copied while
        // icon is still alive.
        for (const gchar* const* name = library().themedIconGetNames(reinterpret_cast<GThemedIcon*>(icon.get())); name && *name; ++name) {
            names.emplace_back(*name);
        }
    }
    return names;
}

void loadLibraries() { gio::library(); }

std::optional<DesktopApplication> defaultApplication(const std::string& mimeType) {
    if (!gio::library()) return std::nullopt;
    GText type(library().contentTypeFromMimeType(mimeType.c_str()));
    // If GIO has no content type for the MIME type, the query uses the MIME text itself. FALSE
    // means that applications unable to take URIs qualify too.
    GObjectPointer<GAppInfo> info(library().appInfoGetDefaultForType(type ? type.get() : mimeType.c_str(), FALSE));
    return describe(info.get());
}

// Keeps GIO's order and skips entries that describe turns down, such as those without an ID.
std::vector<DesktopApplication> applications(const std::string& mimeType) {
    if (!gio::library()) return {};
    GText type(library().contentTypeFromMimeType(mimeType.c_str()));
    GList* list = library().appInfoGetAllForType(type ? type.get() : mimeType.c_str());
    std::vector<DesktopApplication> result;
    for (GList* each = list; each != nullptr; each = each->next) {
        auto application = describe(static_cast<GAppInfo*>(each->data));
        if (!application) continue;
        bool seen = false;
        // The first occurrence keeps its place: the IDs A, B, A give A, B.
        for (const auto& earlier : result) seen = seen || earlier.id == application->id;
        if (!seen) result.push_back(std::move(*application));
    }
    // The list and one reference to each object in it are owned here. The results hold copies, so
    // releasing the objects leaves them intact.
    g_list_free_full(list, library().objectUnref);
    return result;
}

std::optional<DesktopApplication> application(const std::string& id) {
    if (!gio::library()) return std::nullopt;
    GObjectPointer<GDesktopAppInfo> info(library().desktopAppInfoNew(id.c_str()));
    return describe(reinterpret_cast<GAppInfo*>(info.get()));
}

namespace {

// Needs the library to be loaded already and notes no handoff; both are up to the callers. The
// entry is looked up afresh, because a DesktopApplication carries text and no GIO object.
bool launchWith(const DesktopApplication& application, const std::vector<fs::path>& files, std::string* problem) {
    GObjectPointer<GDesktopAppInfo> info(library().desktopAppInfoNew(application.id.c_str()));
    if (!info) {
        setProblem(problem, "no application " + application.id);
        return false;
    }
    GList* list = nullptr;
    // Prepending takes constant time but reverses, so the files are walked backwards: for a, b the
    // list is first b, then a, b. The list owns the GFile objects until it is freed after the
    // launch.
    for (auto it = files.rbegin(); it != files.rend(); ++it) list = g_list_prepend(list, library().fileNewForPath(it->c_str()));
    GError* raw = nullptr;
    const bool launched = library().appInfoLaunch(reinterpret_cast<GAppInfo*>(info.get()), list, nullptr, &raw);
    ErrorPointer error(raw);
    g_list_free_full(list, library().objectUnref);
    if (!launched) setProblem(problem, error ? error->message : "could not start " + application.id);
    return launched;
}

}  // namespace

bool openWith(const DesktopApplication& application, const std::vector<fs::path>& files, std::string* problem) {
    // The application's entry is looked up first, also when handoffs are only noted: an
    // application removed since it was chosen is a failure the caller tells the user about.
    if (!gio::library()) {
        setProblem(problem, gio::unavailableText);
        return false;
    }
    // This lookup serves as a check, and its object is dropped at the end of the statement. With a
    // name the text reads "Name (id) is not installed", otherwise just "id is not installed".
    if (GObjectPointer<GDesktopAppInfo> info(library().desktopAppInfoNew(application.id.c_str())); !info) {
        setProblem(problem, (application.name.empty() ? application.id : application.name + " (" + application.id + ")") +
                                " is not installed");
        return false;
    }
    // When handoffs are only noted this counts as success, and nothing is launched.
    if (!noteHandoff({.kind = Handoff::Kind::openWith, .target = application.id, .files = files})) return true;
    return launchWith(application, files, problem);
}

// Makes a blocking call on the session bus and notes no handoff itself; revealFiles does that
// before calling it.
bool showItems(const std::vector<fs::path>& files) {
    if (!gio::library()) return false;
    GError* raw = nullptr;
    GObjectPointer<GDBusConnection> bus(library().busGetSync(G_BUS_TYPE_SESSION, nullptr, &raw));
    ErrorPointer error(raw);
    if (!bus) return false;
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    for (const auto& file : files) g_variant_builder_add(&uris, "s", fileURI(file).c_str());
    raw = nullptr;
    // The "(ass)" value consumes the builder, and the call consumes that value, so neither is
    // released here. The wait for a reply ends after 5000 milliseconds, which counts as a failure
    // like a missing service.
    GVariant* reply = library().dbusConnectionCallSync(
        bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &raw);
    // The new error, or null after a success, replaces the one held from connecting to the bus, so
    // one owner serves both calls.
    error.reset(raw);
    if (reply == nullptr) return false;
    g_variant_unref(reply);
    return true;
}

// Tries the file manager first and the default folder application second. An empty list is a
// success that notes nothing. opener is written only on the second path, and is set to none there
// if no application opens folders.
bool revealFiles(const std::vector<fs::path>& files, std::string* problem, std::optional<DesktopApplication>* opener) {
    if (files.empty()) return true;
    if (!noteHandoff({.kind = Handoff::Kind::reveal, .target = {}, .files = files})) return true;
    if (showItems(files)) return true;
    const auto folderApplication = defaultApplication("inode/directory");
    if (opener) *opener = folderApplication;
    if (!folderApplication) {
        setProblem(problem, "no file manager answers and no application opens folders");
        return false;
    }
    // Only the first file's folder is opened: /a/x.txt and /b/y.txt open /a. Calling launchWith
    // rather than openWith keeps one reveal from being noted a second time as an openWith handoff.
    return launchWith(*folderApplication, {files.front().parent_path()}, problem);
}

}  // namespace kn::desktop
