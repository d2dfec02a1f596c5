# kavelo_fuzz_target(NAME SOURCES ... DEPS ... [DEFINITIONS ...] [MODULES ...]
#                    [RUNS n] [MAX_LEN bytes])
#
# A libFuzzer target for one reader of outside bytes: an executable
# fuzz_<NAME> whose source defines LLVMFuzzerTestOneInput, built only in the
# fuzz build (KAVELO_FUZZ, clang). Its seed corpus is the folder
# fuzz/corpus/<NAME>/ of the source tree.
#
# Each target is also a CTest test labelled "fuzz": a short run of RUNS
# inputs (default 20000) starting from the seeds, with a fixed random seed
# so that a run finds the same inputs every time. New inputs it finds go to
# a temporary folder of the run's own, removed when it ends, never into the
# repository or the build, and a crashing input is saved in
# <build>/fuzz-artifacts/<NAME>/. Inputs longer than MAX_LEN (default 4096)
# are not generated. MODULES are the targets the reader needs at run time
# (built first); the modules among them are loaded by name, and the target
# refuses to start where it cannot find them (fuzz/FuzzStart.cpp).
# DEFINITIONS are compile definitions of the target's sources.
function(kavelo_fuzz_target name)
  if(NOT KAVELO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "RUNS;MAX_LEN" "SOURCES;DEPS;DEFINITIONS;MODULES" ${ARGN})
  if(NOT ARG_RUNS)
    set(ARG_RUNS 20000)
  endif()
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 4096)
  endif()
  set(target fuzz_${name})
  add_executable(${target} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/FuzzStart.cpp)
  target_compile_options(${target} PRIVATE ${KAVELO_WARNINGS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} kavelo_fuzz_support)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${target} PROPERTIES KAVELO_OWN_SANITIZER_DEFAULTS ON)
  if(ARG_DEFINITIONS)
    target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
  endif()
  set(loaded)
  foreach(module IN LISTS ARG_MODULES)
    get_target_property(type ${module} TYPE)
    if(type STREQUAL "MODULE_LIBRARY" OR type STREQUAL "SHARED_LIBRARY")
      list(APPEND loaded "$<TARGET_FILE_NAME:${module}>")
    endif()
  endforeach()
  string(JOIN ":" loaded ${loaded})
  target_compile_definitions(${target} PRIVATE KAVELO_FUZZ_MODULES="${loaded}")
  if(ARG_MODULES)
    add_dependencies(${target} ${ARG_MODULES})
  endif()

  set(corpus "${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}")
  if(NOT IS_DIRECTORY "${corpus}")
    message(FATAL_ERROR "fuzz target ${name}: no seed corpus at ${corpus}")
  endif()
  set(artifacts "${PROJECT_BINARY_DIR}/fuzz-artifacts/${name}")
  add_test(NAME ${target}
    COMMAND sh -c "work=$(mktemp -d \"\${TMPDIR:-/tmp}/$1-XXXXXX\") && mkdir -p \"$2\" || exit 1; \"$0\" -seed=1 -runs=${ARG_RUNS} -max_len=${ARG_MAX_LEN} -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=\"$2/\" \"$work\" \"$3\"; status=$?; rm -rf \"$work\"; exit $status"
      $<TARGET_FILE:${target}> "${target}" "${artifacts}" "${corpus}")
  set_tests_properties(${target} PROPERTIES
    LABELS fuzz
    ENVIRONMENT "${KAVELO_SANITIZER_ENVIRONMENT}"
    TIMEOUT ${KAVELO_TEST_TIMEOUT})
endfunction()
