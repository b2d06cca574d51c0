#pragma once
// GIO, loaded with dlopen when a file is first moved to the trash or the desktop first asked about
// applications, content types or a file manager: it and the libraries it brings (GObject, GModule,
// libmount, libblkid, libselinux, libffi) are not loaded and relocated at every start of every
// program. GLib itself stays linked (HarfBuzz needs it anyway). Only GIO's headers are used at build
// time, and none of their macros that call into GIO or GObject.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace kn::gio {

struct Library {
    decltype(&::g_object_unref) objectUnref = nullptr;
    decltype(&::g_type_check_instance_is_a) typeCheckInstanceIsA = nullptr;
    decltype(&::g_file_new_for_path) fileNewForPath = nullptr;
    decltype(&::g_file_get_uri) fileGetUri = nullptr;
    decltype(&::g_file_get_path) fileGetPath = nullptr;
    decltype(&::g_file_trash) fileTrash = nullptr;
    decltype(&::g_file_query_info) fileQueryInfo = nullptr;
    decltype(&::g_file_info_get_content_type) fileInfoGetContentType = nullptr;
    decltype(&::g_file_icon_get_type) fileIconGetType = nullptr;
    decltype(&::g_file_icon_get_file) fileIconGetFile = nullptr;
    decltype(&::g_themed_icon_get_type) themedIconGetType = nullptr;
    decltype(&::g_themed_icon_get_names) themedIconGetNames = nullptr;
    decltype(&::g_content_type_from_mime_type) contentTypeFromMimeType = nullptr;
    decltype(&::g_content_type_get_mime_type) contentTypeGetMimeType = nullptr;
    decltype(&::g_content_type_get_icon) contentTypeGetIcon = nullptr;
    decltype(&::g_content_type_guess) contentTypeGuess = nullptr;
    decltype(&::g_app_info_get_id) appInfoGetId = nullptr;
    decltype(&::g_app_info_get_display_name) appInfoGetDisplayName = nullptr;
    decltype(&::g_app_info_get_icon) appInfoGetIcon = nullptr;
    decltype(&::g_app_info_get_default_for_type) appInfoGetDefaultForType = nullptr;
    decltype(&::g_app_info_get_all_for_type) appInfoGetAllForType = nullptr;
    decltype(&::g_app_info_launch) appInfoLaunch = nullptr;
    decltype(&::g_app_info_launch_default_for_uri) appInfoLaunchDefaultForUri = nullptr;
    decltype(&::g_desktop_app_info_new) desktopAppInfoNew = nullptr;
    decltype(&::g_bus_get_sync) busGetSync = nullptr;
    decltype(&::g_dbus_connection_call_sync) dbusConnectionCallSync = nullptr;

    // Whether `object` is an instance of `type` (what G_TYPE_CHECK_INSTANCE_TYPE asks).
    bool isA(const void* object, GType type) const {
        return object != nullptr && typeCheckInstanceIsA(static_cast<GTypeInstance*>(const_cast<void*>(object)), type);
    }
};

// The library, loaded once for the process; nullptr when it cannot be loaded.
const Library* library();

// Why an application could not be started or asked for when the library cannot be loaded.
inline constexpr const char* unavailableText = "the desktop's application library (GIO) cannot be loaded";

}  // namespace kn::gio
