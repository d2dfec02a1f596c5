#pragma once
// Locales of a test's own that differ only in their paper, so that a test
// of the paper locale needs no locale to be installed on the machine. They
// are compiled with the system's localedef (its character maps come with
// Debian's "locales" package, which scripts/setup installs) into a folder
// of the test; the test points LOCPATH at that folder and names one of
// them in LC_PAPER.

#include <filesystem>
#include <string>

namespace testing_support {

// Compiles the locale `name` with a paper of width x height millimetres
// into the folder; false when localedef could not make it. The name has no
// codeset ("de_DE@letter", not "de_DE.letter"): the C library refuses a
// locale whose name promises a codeset its data does not have.
bool MakePaperLocale(const std::filesystem::path& folder, const std::string& name, int width, int height);

}  // namespace testing_support
