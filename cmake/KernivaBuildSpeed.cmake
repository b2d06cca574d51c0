# How the project builds fast: precompiled headers shared between targets, unity batches and a fast
# linker. Each is on by default and has its own switch.
option(KN_PCH "Precompile the heavy third-party headers (standard library, nlohmann/json, fmt, GoogleTest, Qt)" ON)
option(KN_UNITY_BUILD "Compile the project's libraries and tests in small unity batches" ON)
set(KN_UNITY_BATCH_SIZE 4 CACHE STRING "Source files per unity batch")
# Targets whose sources are heavier than batches of four can hold under the 20 CPU-s a unit aimed at
# (scripts/build-time): TARGET COUNT pairs, the number of batches the target compiles in.
set(KN_UNITY_BATCHES
  kn_native_text 4 kn_native_fonts 3 kn_projects 5 kn_fonts 8 kn_design_attributes 4 kn_rendering 9
  kn_proof 4 kn_export 7 kn_preferences 3 kn_ui_runtime 4 kn_controls 7 kn_gallery 4 kn_fontlists 5
  kn_export_ui 4 kn_rendering_ui 3 kn_headers_ui 3 kn_content_ui 5 kn_editors 12 kn_sections 5
  kn_shell 13 knprobe 12 kn_foundation 4 kn_typography 5
  kn_foundation_tests 7 kn_native_fonts_tests 4 kn_projects_tests 3 kn_fonts_tests 5 kn_proof_tests 5
  kn_rendering_tests 5 kn_export_tests 9 kn_preferences_tests 3 kn_preferences_ui_tests 3
  kn_controls_tests 8 kn_fontlists_tests 3 kn_content_ui_tests 3 kn_editors_tests 6
  kn_sections_tests 3 kn_shell_tests 12 kn_export_ui_tests 2)
option(KN_FAST_LINKER "Link with mold when present, else lld" ON)

if(KN_FAST_LINKER)
  include(CheckLinkerFlag)
  find_program(KN_MOLD mold)
  find_program(KN_LLD ld.lld)
  if(KN_MOLD)
    check_linker_flag(CXX -fuse-ld=mold KN_LINKER_MOLD)
  endif()
  if(KN_LINKER_MOLD)
    add_link_options(-fuse-ld=mold)
  elseif(KN_LLD)
    check_linker_flag(CXX -fuse-ld=lld KN_LINKER_LLD)
    if(KN_LINKER_LLD)
      add_link_options(-fuse-ld=lld)
    endif()
  endif()
endif()

# Every library is position independent and every executable a PIE (Qt asks for it, and the drawBot
# module links the platform libraries into a shared object), so that one code model serves all.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# The precompiled header groups. Targets of one group share one header, built once by a small
# object library with the same flags; a target whose flags differ (position independent code,
# hidden symbols) gets a group of its own.
set(KN_PCH_STD
  <algorithm> <any> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstring> <deque>
  <filesystem> <functional> <map> <memory> <mutex> <optional> <set> <span> <sstream> <string>
  <string_view> <thread> <tuple> <type_traits> <unordered_map> <unordered_set> <utility>
  <variant> <vector>)
set(KN_PCH_LIB ${KN_PCH_STD} <nlohmann/json.hpp> <fmt/format.h>)
set(KN_PCH_TEST ${KN_PCH_LIB} <gtest/gtest.h> <gmock/gmock.h>)
# The Qt headers that most interface units include, not the whole QtWidgets module (whose own
# precompiled header costs more than it saves). QtTest stays out: Qt Test gives each target its own
# folders as macros, which would spoil the shared header.
set(KN_PCH_UI ${KN_PCH_LIB} <QApplication> <QPointer> <QWidget> <QObject> <QPushButton> <QLineEdit>
  <QLabel> <QComboBox> <QCheckBox> <QBoxLayout> <QString> <QEvent> <QColor> <QTimer> <QPainter>)

# kn_pch_group(NAME [NATIVE] [EXECUTABLE] HEADERS... [DEPS ...]): the small target that owns one
# shared header. GCC takes a precompiled header only where it was made with the same code model, so
# headers for executables are owned by an executable and those of libraries by a library.
function(kn_pch_group name)
  cmake_parse_arguments(ARG "NATIVE;EXECUTABLE" "" "HEADERS;DEPS" ${ARGN})
  set(source ${PROJECT_BINARY_DIR}/generated/pch/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// The precompiled header's own unit.\n")
  endif()
  if(ARG_EXECUTABLE)
    set(source ${source} ${PROJECT_SOURCE_DIR}/tests/support/pch_main.cpp)
    add_executable(${name} ${source})
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/pch)
  else()
    add_library(${name} OBJECT ${source})
  endif()
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -fPIC -pthread)
  if(ARG_NATIVE)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON
      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
  kn_project_warnings(${name})
endfunction()

# kn_build_fast(TARGET KIND): the target's precompiled header and unity batches. KIND is lib, tool (a
# program without GoogleTest), test, ui, ui_tool or ui_test.
function(kn_build_fast target kind)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  # Qt asks for -fPIC on whatever uses it, executables too, and the thread library for -pthread;
  # every target compiles that way, so that one precompiled header serves them all.
  target_compile_options(${target} PRIVATE -fPIC -pthread)
  if(kind STREQUAL "test" OR kind STREQUAL "ui_test" OR kind STREQUAL "tool")
    kn_test_code_options(${target})
  endif()
  if(KN_PCH)
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    set(group kn_pch_${kind})
    if(kind STREQUAL "lib" AND visibility STREQUAL "hidden")
      set(group kn_pch_native)
    endif()
    target_precompile_headers(${target} REUSE_FROM ${group})
  endif()
  if(KN_UNITY_BUILD)
    kn_unity_groups(${target})
    # A file's own types in an anonymous namespace may be members of its classes; in a batch the
    # file is no longer the main file, which GCC would take for a header's fault.
    # GCC 12 takes values moved into place (std::variant, std::stop_source) for uninitialised once a
    # batch inlines more of them, a known false alarm of that compiler; -Wuninitialized stays on.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage -Wno-maybe-uninitialized)
  endif()
endfunction()

# kn_unity_groups(TARGET): the target's unity batches: of KN_UNITY_BATCH_SIZE files taken in the
# order of their names, or, for a target KN_UNITY_BATCHES names, as many batches as it gives with the
# files spread over them by size, the largest first into the batch with the fewest bytes so far.
# Batches in the order of names put a folder's heavy files (a window and its editors, the tests of
# one subject) into one unit that took twice as long as its neighbours.
function(kn_unity_groups target)
  if(NOT target IN_LIST KN_UNITY_BATCHES)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
      UNITY_BUILD_BATCH_SIZE ${KN_UNITY_BATCH_SIZE})
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(entries "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cxx|cc)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder} OUTPUT_VARIABLE path)
    if(NOT EXISTS ${path})
      continue()
    endif()
    file(SIZE ${path} size)
    string(LENGTH "${size}" digits)
    math(EXPR padding "12 - ${digits}")
    string(REPEAT "0" ${padding} zeros)
    list(APPEND entries "${zeros}${size}|${source}")
  endforeach()
  list(FIND KN_UNITY_BATCHES ${target} at)
  math(EXPR at "${at} + 1")
  list(GET KN_UNITY_BATCHES ${at} batches)
  list(SORT entries ORDER DESCENDING)
  set(totals "")
  foreach(batch RANGE 1 ${batches})
    list(APPEND totals 0)
  endforeach()
  math(EXPR last "${batches} - 1")
  foreach(entry IN LISTS entries)
    string(REGEX MATCH "^([0-9]+)\\|(.*)$" _ "${entry}")
    math(EXPR size "${CMAKE_MATCH_1}")
    set(source "${CMAKE_MATCH_2}")
    set(lightest 0)
    list(GET totals 0 lightest_total)
    if(last GREATER 0)
      foreach(batch RANGE 1 ${last})
        list(GET totals ${batch} total)
        if(total LESS lightest_total)
          set(lightest ${batch})
          set(lightest_total ${total})
        endif()
      endforeach()
    endif()
    math(EXPR lightest_total "${lightest_total} + ${size}")
    list(REMOVE_AT totals ${lightest})
    list(INSERT totals ${lightest} ${lightest_total})
    set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP "${target}_${lightest}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# In Debug builds a test program's own code compiles without optimisation: the optimiser over
# GoogleTest's expanded assertions costs a third of such a unit's time, while the code under test keeps
# the build's flags. The same holds for knprobe, the tests' command-line probe (a "tool"), whose
# commands only call the libraries and print. The test and tool groups' precompiled headers compile
# the same way.
function(kn_test_code_options target)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

function(kn_pch_groups)
  if(NOT KN_PCH)
    return()
  endif()
  kn_pch_group(kn_pch_lib HEADERS ${KN_PCH_LIB} DEPS nlohmann_json::nlohmann_json fmt::fmt)
  kn_pch_group(kn_pch_native NATIVE HEADERS ${KN_PCH_LIB} DEPS nlohmann_json::nlohmann_json fmt::fmt)
  kn_pch_group(kn_pch_tool EXECUTABLE HEADERS ${KN_PCH_LIB} DEPS nlohmann_json::nlohmann_json fmt::fmt)
  kn_pch_group(kn_pch_test EXECUTABLE HEADERS ${KN_PCH_TEST} DEPS nlohmann_json::nlohmann_json fmt::fmt GTest::gtest GTest::gmock)
  kn_pch_group(kn_pch_ui HEADERS ${KN_PCH_UI} DEPS nlohmann_json::nlohmann_json fmt::fmt Qt6::Widgets)
  kn_pch_group(kn_pch_ui_tool EXECUTABLE HEADERS ${KN_PCH_UI} DEPS nlohmann_json::nlohmann_json fmt::fmt Qt6::Widgets)
  kn_pch_group(kn_pch_ui_test EXECUTABLE HEADERS ${KN_PCH_UI} <gtest/gtest.h> <gmock/gmock.h>
    DEPS nlohmann_json::nlohmann_json fmt::fmt Qt6::Widgets GTest::gtest GTest::gmock)
  kn_test_code_options(kn_pch_test)
  kn_test_code_options(kn_pch_ui_test)
  kn_test_code_options(kn_pch_tool)
endfunction()
