# Shared build helpers: every library and test executable of the project is
# declared through these, so warnings, include roots and test registration
# stay the same everywhere.

find_package(PkgConfig REQUIRED)
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

# kavelo_library(NAME [STATIC|SHARED|MODULE] SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Include paths are rooted at the source tree: #include "platform/base/types/WinTypes.h".
function(kavelo_library name)
  cmake_parse_arguments(ARG "STATIC;SHARED;MODULE" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  set(kind STATIC)
  if(ARG_SHARED)
    set(kind SHARED)
  elseif(ARG_MODULE)
    set(kind MODULE)
  endif()
  add_library(${name} ${kind} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES KAVELO_KIND library)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_compile_options(${name} PRIVATE ${KAVELO_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# kavelo_executable(NAME SOURCES ... [DEPS ...])
# A program or build-time tool of the project.
function(kavelo_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KAVELO_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# A test that hangs (a dialog nobody answers, say) fails after this many
# seconds, with what it printed, instead of holding up the whole run; the
# slowest test takes a few minutes on two busy cores.
set(KAVELO_TEST_TIMEOUT 900)

# kavelo_test(NAME SOURCES ... [DEPS ...])
# One executable per module, registered with CTest under the module's name.
# Everything a test writes stays in its own folder under the build's test
# output: its KAVELO_ROOT and XDG folders (so it never touches the user's
# settings), the program's temporary files ($TMPDIR) and its own files
# (testing/TestOutput.h).
function(kavelo_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KAVELO_WARNINGS} ${KAVELO_TEST_SOURCE_OPTIONS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} kavelo_test_support GTest::gmock GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES KAVELO_OWN_SANITIZER_DEFAULTS ON KAVELO_KIND test)
  add_test(NAME ${name} COMMAND ${name})
  set(output "${PROJECT_BINARY_DIR}/test-output/${name}")
  set(environment
    "KAVELO_ROOT=${output}/home/root"
    "XDG_CONFIG_HOME=${output}/home/config"
    "XDG_DATA_HOME=${output}/home/data"
    "TMPDIR=${output}/tmp"
    "KAVELO_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    "KAVELO_TEST_OUTPUT=${output}"
    "KAVELO_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "KAVELO_BINARY_DIR=${PROJECT_BINARY_DIR}"
    ${KAVELO_SANITIZER_ENVIRONMENT})
  set_tests_properties(${name} PROPERTIES
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    ENVIRONMENT "${environment}"
    TIMEOUT ${KAVELO_TEST_TIMEOUT})
endfunction()

# kavelo_gtk_test_environment(TEST)
# For a test that shows real GTK windows: no accessibility bridge (it opens
# a bus connection that nothing in a test uses), and whole stacks in leak
# reports, since the font caches GTK's text layout keeps for the life of
# the process can only be told apart from a leak of ours by the frames
# inside the system libraries, which the fast unwinder cannot walk (see
# cmake/lsan.supp).
function(kavelo_gtk_test_environment test)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
    "NO_AT_BRIDGE=1"
    "ASAN_OPTIONS=${KAVELO_ASAN_OPTIONS}:fast_unwind_on_malloc=0")
endfunction()

# kavelo_benchmark(NAME SOURCES ... [DEPS ...])
function(kavelo_benchmark name)
  if(NOT KAVELO_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KAVELO_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# kavelo_shows_driver_sheets(TARGET)
# A program that shows a printer driver's property sheets loads the
# property-sheet host module the driver's user-interface library binds,
# which is built with it. The program, the driver's modules and the host
# all run on the one window layer of the process, the shared library
# kavelo_ui that each of them links.
function(kavelo_shows_driver_sheets target)
  add_dependencies(${target} compstui)
endfunction()
