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
  endif()
endfunction()

# kn_tests(NAME [DEPS ...]): one GoogleTest executable of every *_test.cpp in tests/, registered with CTest.
function(kn_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/test_environment.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} kn_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  kn_project_warnings(${name})
  target_compile_definitions(${name} PRIVATE
    KN_FIXTURES_DIR="${KN_FIXTURES_DIR}"
    KN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_dependencies(${name} kn_fixtures)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

function(kn_project_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(KN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
