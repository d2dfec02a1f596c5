// The one source of the two targets that compile the test build's
// precompiled headers (cmake/KaveloPrecompiledHeaders.cmake); the headers
// themselves come in through the compiler's command line. The test headers'
// program is GoogleTest's own main with no test.
