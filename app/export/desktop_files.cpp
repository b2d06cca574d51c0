// The desktop services of the after-export actions, over GIO: default applications by MIME type,
// one launch of an application with a list of files (GIO builds the argument vector from the
// application's desktop entry; no shell is involved), and the file manager's ShowItems call on the
// session bus.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <memory>

#include "app/export/pdf_action.hpp"

namespace kn::desktop_files {

namespace {

// Drops exactly one reference, so the pointer may only take objects whose reference the caller
// owns, as the GIO calls below return them.
template <class T>
struct GObjectRelease {
    void operator()(T* object) const {
        if (object) g_object_unref(object);
    }
};
template <class T>
using GObjectPointer = std::unique_ptr<T, GObjectRelease<T>>;

// A GError is not a GObject and needs its own release function. A unique_ptr does not call its
// deleter on null, so the missing check is harmless.
struct ErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};

std::string fileURI(const url::Url& file) {
    GObjectPointer<GFile> location(g_file_new_for_path(file.c_str()));
    gchar* uri = g_file_get_uri(location.get());
    std::string text = uri;
    g_free(uri);
    return text;
}

}  // namespace

std::optional<DesktopApplication> defaultApplication(const std::string& mimeType) {
    GObjectPointer<GAppInfo> application(g_app_info_get_default_for_type(mimeType.c_str(), FALSE));
    if (!application) return std::nullopt;
    // Both strings belong to the application object and must be copied before it is released. The
    // id is required because openWith finds the application again by it; a missing name is
    // replaced by the id.
    const char* id = g_app_info_get_id(application.get());
    const char* name = g_app_info_get_display_name(application.get());
    if (id == nullptr) return std::nullopt;
    return DesktopApplication{id, name ? name : id};
}

bool openWith(const DesktopApplication& application, const std::vector<url::Url>& files) {
    GObjectPointer<GDesktopAppInfo> info(g_desktop_app_info_new(application.id.c_str()));
    if (!info) return false;
    GList* list = nullptr;
    // Prepending takes constant time but reverses the order, so the files are walked backwards: c,
    // b, a prepended in turn gives a, b, c.
    for (auto it = files.rbegin(); it != files.rend(); ++it) list = g_list_prepend(list, g_file_new_for_path(it->c_str()));
    GError* raw = nullptr;
    const bool launched = g_app_info_launch(G_APP_INFO(info.get()), list, nullptr, &raw);
    std::unique_ptr<GError, ErrorRelease> error(raw);
    // The launch does not take over the list, so its nodes and each file's reference are released
    // here whether it succeeded or not.
    g_list_free_full(list, g_object_unref);
    return launched;
}

bool showItems(const std::vector<url::Url>& files) {
    GError* raw = nullptr;
    GObjectPointer<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
    std::unique_ptr<GError, ErrorRelease> error(raw);
    if (!bus) return false;
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    for (const auto& file : files) g_variant_builder_add(&uris, "s", fileURI(file).c_str());
    // GLib expects an empty error pointer at the start of each call.
    raw = nullptr;
    // Blocks the calling thread for up to 5000 milliseconds. Building the argument tuple consumes
    // the URI builder, and the call takes over the tuple, so neither is released here.
    GVariant* reply = g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &raw);
    error.reset(raw);
    if (reply == nullptr) return false;
    // The reply's content is not read: true means that the file manager answered the call without
    // an error.
    g_variant_unref(reply);
    return true;
}

}  // namespace kn::desktop_files
