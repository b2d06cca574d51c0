#include "platform/native/desktop/desktop_applications.hpp"

#include "platform/native/desktop/handoff.hpp"
#include "platform/native/desktop/problem_text.hpp"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <memory>

namespace kn::desktop {

namespace fs = std::filesystem;

namespace {

template <class T>
struct GObjectRelease {
    void operator()(T* object) const {
        if (object) g_object_unref(object);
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

std::string fileURI(const fs::path& file) {
    GObjectPointer<GFile> location(g_file_new_for_path(file.c_str()));
    GText uri(g_file_get_uri(location.get()));
    return uri ? std::string(uri.get()) : std::string();
}

std::optional<DesktopApplication> describe(GAppInfo* info) {
    if (info == nullptr) return std::nullopt;
    const char* id = g_app_info_get_id(info);
    if (id == nullptr) return std::nullopt;
    const char* name = g_app_info_get_display_name(info);
    DesktopApplication application{id, name ? name : id, {}};
    if (GIcon* icon = g_app_info_get_icon(info)) {
        if (G_IS_THEMED_ICON(icon)) {
            const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
            if (names && names[0]) application.icon = names[0];
        } else if (G_IS_FILE_ICON(icon)) {
            GText path(g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon))));
            if (path) application.icon = path.get();
        }
    }
    return application;
}

using detail::setProblem;

// The GIO content type of the item (by its name and first bytes); null when it cannot be read.
GText contentTypeOf(const fs::path& file) {
    GObjectPointer<GFile> location(g_file_new_for_path(file.c_str()));
    GError* raw = nullptr;
    GObjectPointer<GFileInfo> info(g_file_query_info(location.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                     G_FILE_QUERY_INFO_NONE, nullptr, &raw));
    ErrorPointer error(raw);
    const char* type = info ? g_file_info_get_content_type(info.get()) : nullptr;
    return GText(type ? g_strdup(type) : nullptr);
}

}  // namespace

std::optional<std::string> mimeType(const fs::path& file) {
    const GText type = contentTypeOf(file);
    if (!type) return std::nullopt;
    GText mime(g_content_type_get_mime_type(type.get()));
    if (!mime) return std::nullopt;
    return std::string(mime.get());
}

std::vector<std::string> iconNames(const fs::path& file) {
    GText type = contentTypeOf(file);
    if (!type) type.reset(g_content_type_guess(file.filename().c_str(), nullptr, 0, nullptr));
    std::vector<std::string> names;
    if (!type) return names;
    GObjectPointer<GIcon> icon(g_content_type_get_icon(type.get()));
    if (icon && G_IS_THEMED_ICON(icon.get())) {
        for (const gchar* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon.get())); name && *name; ++name) {
            names.emplace_back(*name);
        }
    }
    return names;
}

std::optional<DesktopApplication> defaultApplication(const std::string& mimeType) {
    GText type(g_content_type_from_mime_type(mimeType.c_str()));
    GObjectPointer<GAppInfo> info(g_app_info_get_default_for_type(type ? type.get() : mimeType.c_str(), FALSE));
    return describe(info.get());
}

std::vector<DesktopApplication> applications(const std::string& mimeType) {
    GText type(g_content_type_from_mime_type(mimeType.c_str()));
    GList* list = g_app_info_get_all_for_type(type ? type.get() : mimeType.c_str());
    std::vector<DesktopApplication> result;
    for (GList* each = list; each != nullptr; each = each->next) {
        auto application = describe(G_APP_INFO(each->data));
        if (!application) continue;
        bool seen = false;
        for (const auto& earlier : result) seen = seen || earlier.id == application->id;
        if (!seen) result.push_back(std::move(*application));
    }
    g_list_free_full(list, g_object_unref);
    return result;
}

std::optional<DesktopApplication> application(const std::string& id) {
    GObjectPointer<GDesktopAppInfo> info(g_desktop_app_info_new(id.c_str()));
    return describe(info ? G_APP_INFO(info.get()) : nullptr);
}

namespace {

bool launchWith(const DesktopApplication& application, const std::vector<fs::path>& files, std::string* problem) {
    GObjectPointer<GDesktopAppInfo> info(g_desktop_app_info_new(application.id.c_str()));
    if (!info) {
        setProblem(problem, "no application " + application.id);
        return false;
    }
    GList* list = nullptr;
    for (auto it = files.rbegin(); it != files.rend(); ++it) list = g_list_prepend(list, g_file_new_for_path(it->c_str()));
    GError* raw = nullptr;
    const bool launched = g_app_info_launch(G_APP_INFO(info.get()), list, nullptr, &raw);
    ErrorPointer error(raw);
    g_list_free_full(list, g_object_unref);
    if (!launched) setProblem(problem, error ? error->message : "could not start " + application.id);
    return launched;
}

}  // namespace

bool openWith(const DesktopApplication& application, const std::vector<fs::path>& files, std::string* problem) {
    // The application's entry is looked up first, also when handoffs are only noted: an
    // application removed since it was chosen is a failure the caller tells the user about.
    if (GObjectPointer<GDesktopAppInfo> info(g_desktop_app_info_new(application.id.c_str())); !info) {
        setProblem(problem, (application.name.empty() ? application.id : application.name + " (" + application.id + ")") +
                                " is not installed");
        return false;
    }
    if (!noteHandoff({.kind = Handoff::Kind::openWith, .target = application.id, .files = files})) return true;
    return launchWith(application, files, problem);
}

bool showItems(const std::vector<fs::path>& files) {
    GError* raw = nullptr;
    GObjectPointer<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
    ErrorPointer error(raw);
    if (!bus) return false;
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    for (const auto& file : files) g_variant_builder_add(&uris, "s", fileURI(file).c_str());
    raw = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &raw);
    error.reset(raw);
    if (reply == nullptr) return false;
    g_variant_unref(reply);
    return true;
}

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
    return launchWith(*folderApplication, {files.front().parent_path()}, problem);
}

}  // namespace kn::desktop
