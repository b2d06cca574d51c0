# How the project builds fast: precompiled headers shared between targets, unity batches and a fast
# linker. Each is on by default and has its own switch.
option(KN_PCH "Precompile the heavy third-party headers (standard library, nlohmann/json, fmt, GoogleTest, Qt)" ON)
option(KN_UNITY_BUILD "Compile the project's libraries and tests in small unity batches" ON)
set(KN_UNITY_BATCH_SIZE 4 CACHE STRING "Source files per unity batch")
# The measured cost of each file (cmake/unit_costs.txt, scripts/unit-costs): a target with measured
# files compiles in as many batches as its files' costs need at about KN_UNITY_BUDGET CPU-s each
# (tenths of a CPU-second a batch adds above an empty unit in the sanitizer build, on the machine
# that measured them).
set(KN_UNITY_BUDGET 140 CACHE STRING "Tenths of CPU-seconds of measured file costs a unity batch holds")
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/unit_costs.txt kn_unit_costs REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/unit_costs.txt)
foreach(line IN LISTS kn_unit_costs)
  if(line MATCHES "^([^ ]+) ([0-9]+)\\.([0-9])$")
    set("KN_UNIT_COST_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}${CMAKE_MATCH_3}")
  endif()
endforeach()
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

# Every library is position independent and every executable a PIE (Qt asks for it, and the
# platform layer is a shared library), so that one code model serves all.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# The precompiled header groups. Targets of one group share one header, built once by a small
# object library with the same flags; a target whose flags differ gets a group of its own.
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

# kn_pch_group(NAME [EXECUTABLE] HEADERS... [DEPS ...]): the small target that owns one
# shared header. GCC takes a precompiled header only where it was made with the same code model, so
# headers for executables are owned by an executable and those of libraries by a library.
function(kn_pch_group name)
  cmake_parse_arguments(ARG "EXECUTABLE" "" "HEADERS;DEPS" ${ARGN})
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
    target_precompile_headers(${target} REUSE_FROM kn_pch_${kind})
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

# kn_unity_groups(TARGET): the target's unity batches. Where its files' costs are measured, they are
# spread over as many batches as the costs fill at KN_UNITY_BUDGET, the costliest first into the
# batch with the least so far; a file not yet measured counts its size at the rate of the target's
# measured files (or at 1 a 300 bytes). A target with no measured file compiles in batches of
# KN_UNITY_BATCH_SIZE files in the order of their names. Neither sizes nor names follow what a file
# costs: a short file of editors costs more than a long one, and a folder's heavy files (a window and
# its editors, the tests of one subject) sit side by side.
function(kn_unity_groups target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(files "")
  set(sizes "")
  set(measured_cost 0)
  set(measured_size 0)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cxx|cc)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder} OUTPUT_VARIABLE path)
    if(NOT EXISTS ${path})
      continue()
    endif()
    get_source_file_property(own_options ${path} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
    get_source_file_property(skip ${path} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(own_options OR skip)
      continue()
    endif()
    file(SIZE ${path} size)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE name)
    if(DEFINED "KN_UNIT_COST_${name}")
      math(EXPR measured_cost "${measured_cost} + ${KN_UNIT_COST_${name}}")
      math(EXPR measured_size "${measured_size} + ${size}")
    endif()
    list(APPEND files "${source}|${name}|${size}")
  endforeach()
  if(measured_cost EQUAL 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
      UNITY_BUILD_BATCH_SIZE ${KN_UNITY_BATCH_SIZE})
    return()
  endif()
  # Costs as zero-padded numbers, so that sorting the entries sorts by cost.
  set(entries "")
  set(total 0)
  foreach(file IN LISTS files)
    string(REGEX MATCH "^(.*)\\|(.*)\\|(.*)$" _ "${file}")
    set(source "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    set(size "${CMAKE_MATCH_3}")
    if(DEFINED "KN_UNIT_COST_${name}")
      set(cost ${KN_UNIT_COST_${name}})
    elseif(measured_size GREATER 0)
      math(EXPR cost "${size} * ${measured_cost} / ${measured_size} + 1")
    else()
      math(EXPR cost "${size} / 300 + 1")
    endif()
    math(EXPR total "${total} + ${cost}")
    string(LENGTH "${cost}" digits)
    math(EXPR padding "12 - ${digits}")
    string(REPEAT "0" ${padding} zeros)
    list(APPEND entries "${zeros}${cost}|${source}")
  endforeach()
  math(EXPR batches "(${total} + ${KN_UNITY_BUDGET} - 1) / ${KN_UNITY_BUDGET}")
  list(SORT entries ORDER DESCENDING)
  set(totals "")
  foreach(batch RANGE 1 ${batches})
    list(APPEND totals 0)
  endforeach()
  math(EXPR last "${batches} - 1")
  foreach(entry IN LISTS entries)
    string(REGEX MATCH "^([0-9]+)\\|(.*)$" _ "${entry}")
    math(EXPR cost "${CMAKE_MATCH_1}")
    set(source "${CMAKE_MATCH_2}")
    set(lightest 0)
    list(GET totals 0 lightest_total)
    if(last GREATER 0)
      foreach(batch RANGE 1 ${last})
        list(GET totals ${batch} batch_total)
        if(batch_total LESS lightest_total)
          set(lightest ${batch})
          set(lightest_total ${batch_total})
        endif()
      endforeach()
    endif()
    math(EXPR lightest_total "${lightest_total} + ${cost}")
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
