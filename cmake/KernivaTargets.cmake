# kn_library(NAME DIR [DEPS ...]): a static library of every .cpp in DIR (not in tests/ or ui/),
# with the repository root as include root ("app/foundation/byte_reader.hpp").
function(kn_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} ${scope} ${ARG_DEPS})
  if(sources)
    kn_project_warnings(${name})
    kn_build_fast(${name} lib)
  endif()
endfunction()

# kn_platform_library(NAME [DEPS ...]): one folder of the platform layer (platform/native/*), whose
# every .cpp is compiled into the layer's one shared library, kn_platform (platform/native). NAME is
# what the targets that use the folder link: kn_platform, the repository root as include root and
# the folder's outside libraries. DEPS names those libraries and the other folders the code uses
# (kn_native_*); the folder's own compile settings go on NAME_code, the folder's objects.
function(kn_platform_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(uses "")
  set(outside "")
  foreach(dep IN LISTS ARG_DEPS)
    if(dep MATCHES "^kn_native_")
      list(APPEND uses ${dep}_usage)
    else()
      list(APPEND outside ${dep})
    endif()
  endforeach()
  # What compiling against the folder takes, without the library itself: the folders' objects use
  # each other's headers and are linked into kn_platform, which they cannot depend on.
  add_library(${name}_usage INTERFACE)
  target_include_directories(${name}_usage INTERFACE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}_usage INTERFACE ${uses} ${outside})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${name}_usage kn_platform)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name}_code OBJECT ${sources})
    target_link_libraries(${name}_code PUBLIC ${name}_usage)
    target_sources(kn_platform PRIVATE $<TARGET_OBJECTS:${name}_code>)
    target_link_libraries(kn_platform PRIVATE ${outside})
    kn_project_warnings(${name}_code)
    kn_build_fast(${name}_code lib)
  endif()
endfunction()

# kn_library_soname(VAR NAME [HINTS ...]): the file name that the linker would record for the
# system library libNAME (libNAME.so.MAJOR), for code that loads it with dlopen when it is first
# needed and so uses only its header at build time.
function(kn_library_soname var name)
  find_library(KN_LIB${name}_FILE NAMES ${name} HINTS ${ARGN} REQUIRED)
  get_filename_component(real ${KN_LIB${name}_FILE} REALPATH)
  get_filename_component(realName ${real} NAME)
  string(REGEX MATCH "^lib${name}\\.so\\.[0-9]+" soname "${realName}")
  if(NOT soname)
    set(soname lib${name}.so)
  endif()
  set(${var} ${soname} PARENT_SCOPE)
endfunction()

# kn_tests(NAME [DEPS ...]): one GoogleTest executable of every .cpp in tests/, registered with CTest.
# Tests find their fixtures through kn::test::fixturePath (tests/support).
function(kn_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  kn_test_executable(${name} test DEPS ${ARG_DEPS} GTest::gtest_main)
endfunction()

# The test executable of kn_tests and kn_ui_tests, of KIND test or ui_test.
function(kn_test_executable name kind)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  # The concurrency tests of this program (KN_TSAN_TESTS in the top CMakeLists), in a
  # ThreadSanitizer build: a GoogleTest filter, empty for a program that has none.
  set(tsan_filter "")
  if(KN_TSAN)
    list(FIND KN_TSAN_TESTS ${name} at)
    if(at GREATER -1)
      math(EXPR at "${at} + 1")
      list(GET KN_TSAN_TESTS ${at} tsan_filter)
    endif()
  endif()
  if(tsan_filter)
    # Built of the test files that hold those suites only: the rest never run under ThreadSanitizer.
    string(REPLACE ".*" "" suites "${tsan_filter}")
    string(REPLACE ":" "|" suites "${suites}")
    set(chosen "")
    foreach(source IN LISTS sources)
      file(STRINGS ${source} hits REGEX "^TEST(_F|_P)?\\((${suites}),")
      if(hits)
        list(APPEND chosen ${source})
      endif()
    endforeach()
    if(NOT chosen)
      message(FATAL_ERROR "${name}: no test file holds the suites ${tsan_filter}")
    endif()
    set(sources ${chosen})
  endif()
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/test_environment.cpp ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} kn_testsupport GTest::gtest GTest::gmock)
  kn_project_warnings(${name})
  add_dependencies(${name} kn_fixtures)
  kn_build_fast(${name} ${kind})
  if(kind STREQUAL "ui_test")
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  if(KN_TSAN)
    # Only the concurrency tests, under their label.
    if(tsan_filter)
      gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${tsan_filter}" PROPERTIES LABELS tsan
                           ENVIRONMENT "FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/tests/fontconfig/fonts.conf")
      add_dependencies(kn_tsan_tests ${name})
    endif()
  else()
    # One CTest test a program: starting a sanitized test program (fonts, Qt, the interpreter) costs
    # more than most of its tests, so they run together; GoogleTest's output names every failure.
    add_test(NAME ${name} COMMAND ${name})
    # The project's own fonts, whatever the machine has installed, also when CTest runs alone.
    set(environment "FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/tests/fontconfig/fonts.conf")
    if(kind STREQUAL "ui_test")
      list(APPEND environment "QT_QPA_PLATFORM=offscreen")
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()

# kn_ui_library(NAME [DEPS ...]): a static library of the Qt Widgets code in the current directory
# (every .cpp, moc run by AUTOMOC), with the interface's precompiled header.
function(kn_ui_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.hpp)
  add_library(${name} STATIC ${sources} ${headers})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Widgets ${ARG_DEPS})
  kn_project_warnings(${name})
  kn_build_fast(${name} ui)
endfunction()

# kn_ui_tests(NAME [DEPS ...]): one GoogleTest executable of every .cpp in tests/ that runs with an
# offscreen QApplication (tests/support/ui_test_main.cpp), registered with CTest.
function(kn_ui_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  kn_test_executable(${name} ui_test SOURCES ${PROJECT_SOURCE_DIR}/tests/support/ui_test_main.cpp
    DEPS ${ARG_DEPS} kn_ui_runtime Qt6::Widgets Qt6::Test)
endfunction()

function(kn_project_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(KN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
