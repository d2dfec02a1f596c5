# The two ways the tree is built (see the Makefile):
#  - the test build: clang with the address and undefined-behaviour
#    sanitizers, the fuzz targets and warnings as errors, kept cheap to
#    compile (-O1, line tables only) since CI builds it from scratch;
#  - the optimised build without sanitizers, for the program and the
#    benchmarks.

if(KAVELO_SANITIZE)
  set(KAVELO_DEFAULT_BUILD_TYPE Sanitize)
else()
  set(KAVELO_DEFAULT_BUILD_TYPE RelWithDebInfo)
endif()
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE ${KAVELO_DEFAULT_BUILD_TYPE})
endif()

# The Sanitize build type: enough optimisation that the sanitized tests run
# at a fair speed, and line tables rather than full debug information, which
# is what a sanitizer report needs and costs far less to compile and link.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(kavelo_line_tables -gline-tables-only)
else()
  set(kavelo_line_tables -g1)
endif()
foreach(lang C CXX)
  set(CMAKE_${lang}_FLAGS_SANITIZE "-O1 ${kavelo_line_tables}")
endforeach()

if(KAVELO_SANITIZE)
  # Undefined behaviour stops the program as an address error does, so a
  # test or a fuzz run cannot pass over it.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # Every source compiles with threads on, as those that show windows must:
  # a precompiled header (cmake/KaveloPrecompiledHeaders.cmake) is only
  # taken by sources compiled with the language options it was compiled with.
  add_compile_options(-pthread)
endif()

if(KAVELO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KAVELO_FUZZ needs clang (libFuzzer); configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
  endif()
  if(NOT KAVELO_SANITIZE)
    message(FATAL_ERROR "KAVELO_FUZZ is built on the sanitizer build: configure with -DKAVELO_SANITIZE=ON")
  endif()
  # Every library gets the coverage instrumentation libFuzzer steers by; the
  # fuzz targets alone link libFuzzer itself (kavelo_fuzz_target).
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# In the test build, the sources of the test executables themselves compile
# without optimisation and without the fuzzing coverage: the code they test
# keeps both and is checked by the sanitizers as before, while a test source
# compiles in less than half the time. Test sources were more than half of
# a fresh build.
set(KAVELO_TEST_SOURCE_OPTIONS)
if(KAVELO_SANITIZE)
  list(APPEND KAVELO_TEST_SOURCE_OPTIONS -O0)
  if(KAVELO_FUZZ)
    list(APPEND KAVELO_TEST_SOURCE_OPTIONS -fno-sanitize=fuzzer-no-link)
  endif()
endif()

set(KAVELO_WARNINGS -Wall -Wextra -Wnon-virtual-dtor -Woverloaded-virtual)
if(KAVELO_WERROR)
  list(APPEND KAVELO_WARNINGS -Werror)
endif()

# The leak checker of this compiler's runtime learns where a thread's block
# of a loaded module's thread-locals lies by watching each first use, and
# when the block happens to start 16 bytes into a page it takes the 16 bytes
# before it for an old C library's header giving the block's start and size.
# Ours gets those blocks from malloc, so the "header" is the allocator's
# own, and the check at exit scans a range from a few kilobytes to far past
# any mapping and crashes ("Tracer caught signal 11 ... LeakSanitizer has
# encountered a fatal error"), failing a run whose tests all passed: how
# often depends on where the allocator puts things, so it came and went
# with the checkout's path and the machine's load. The watch is off: the
# blocks are still scanned, reached from each thread's own thread-local
# storage through the C library's list of them, so a pointer kept only in a
# module's thread-local is still no leak. The tests and fuzz runs take it
# from their environment, the other sanitized programs from
# cmake/SanitizerDefaults.cpp.
set(KAVELO_ASAN_TLS_OPTION "intercept_tls_get_addr=0")

# Leaks inside system libraries that the tests cannot avoid; see the file.
set(KAVELO_LSAN_SUPPRESSIONS "${PROJECT_SOURCE_DIR}/cmake/lsan.supp")

# The sanitizer settings every test and fuzz run gets: reports with their
# stack, leaks checked, and only the listed system-library leaks let pass.
# Red zones around globals are not kept (report_globals=0): a process that
# loads and unloads the driver's modules (a print test) can later have heap
# memory reported as lying in a global's red zone, inside a block it owns,
# and the run stops on that false report at random. Heap and stack checks
# are unchanged. Without globals registered the one-definition check has
# nothing to compare either: the tools' test runs sanitized tools as a
# person does, with none of these settings, where it is made.
# ${KAVELO_ASAN_TLS_OPTION} is explained where it is set.
set(KAVELO_ASAN_OPTIONS "detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1:report_globals=0:${KAVELO_ASAN_TLS_OPTION}")
set(KAVELO_SANITIZER_ENVIRONMENT
  "ASAN_OPTIONS=${KAVELO_ASAN_OPTIONS}"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "LSAN_OPTIONS=suppressions=${KAVELO_LSAN_SUPPRESSIONS}:print_suppressions=0")
