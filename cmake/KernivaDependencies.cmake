# Third-party libraries, found once for every target.
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(fmt REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
# The subsetter re-writes every font before FreeType and Cairo read it.
pkg_check_modules(HARFBUZZ_SUBSET REQUIRED IMPORTED_TARGET harfbuzz-subset)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo cairo-pdf cairo-ft)
pkg_check_modules(POPPLER_GLIB REQUIRED IMPORTED_TARGET poppler-glib)
# poppler-cpp reads page boxes and rotation, which poppler-glib does not offer.
pkg_check_modules(POPPLER_CPP REQUIRED IMPORTED_TARGET poppler-cpp)
# libhyphen ships no pkg-config file.
find_path(HYPHEN_INCLUDE_DIR hyphen.h REQUIRED)
find_library(HYPHEN_LIBRARY hyphen REQUIRED)
add_library(kn_hyphen INTERFACE)
target_include_directories(kn_hyphen INTERFACE ${HYPHEN_INCLUDE_DIR})
target_link_libraries(kn_hyphen INTERFACE ${HYPHEN_LIBRARY})
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Svg SvgWidgets Pdf PdfWidgets Test)
