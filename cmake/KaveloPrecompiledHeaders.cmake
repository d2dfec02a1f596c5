# The test build compiles the outside headers that most sources include
# once, into two precompiled headers: one for the libraries and modules
# (cmake/LibraryHeaders.h), one for the test executables
# (cmake/TestHeaders.h), whose own sources compile with other options
# (cmake/KaveloBuildModes.cmake). Parsing the standard library and
# GoogleTest again for each of some 1400 sources was a large part of a fresh
# build, which CI makes every time.
#
# A precompiled header is only taken by sources compiled with the language
# options it was compiled with, so each is compiled by a target of the kind
# that uses it: position-independent library code, and executable code with
# the tests' own options. Modules that hide their symbols by default, and
# programs, tools, benchmarks and fuzz targets, compile without one.

add_library(kavelo_library_headers OBJECT cmake/PrecompiledHeaders.cpp)
target_compile_options(kavelo_library_headers PRIVATE ${KAVELO_WARNINGS})
target_precompile_headers(kavelo_library_headers PRIVATE cmake/LibraryHeaders.h)

add_executable(kavelo_test_headers cmake/PrecompiledHeaders.cpp)
target_compile_options(kavelo_test_headers PRIVATE ${KAVELO_WARNINGS} ${KAVELO_TEST_SOURCE_OPTIONS})
target_link_libraries(kavelo_test_headers PRIVATE GTest::gmock GTest::gtest_main Threads::Threads)
target_precompile_headers(kavelo_test_headers PRIVATE cmake/TestHeaders.h)
set_target_properties(kavelo_test_headers PROPERTIES KAVELO_OWN_SANITIZER_DEFAULTS ON)

# kavelo_precompiled_headers(TARGET): gives a library of kavelo_library or a
# test executable of kavelo_test the precompiled header of its kind.
function(kavelo_precompiled_headers target)
  get_target_property(kind ${target} KAVELO_KIND)
  get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
  if(kind STREQUAL "test")
    target_precompile_headers(${target} REUSE_FROM kavelo_test_headers)
  elseif(kind STREQUAL "library" AND NOT visibility)
    target_precompile_headers(${target} REUSE_FROM kavelo_library_headers)
  endif()
endfunction()
