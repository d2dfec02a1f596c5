#pragma once
// Locales of a test's own, so that a test of locales needs none to be
// installed on the machine: ones that differ only in their paper, and the
// system's own locales by name. They are compiled with the system's
// localedef (its sources and character maps come with Debian's "locales"
// package, which scripts/setup installs) into a folder of the test; the
// test points LOCPATH at that folder and names one of them in LC_PAPER,
// LC_TIME or another category.

#include <filesystem>
#include <string>

namespace testing_support {

// Compiles the locale `name` with a paper of width x height millimetres
// into the folder; false when localedef could not make it. The name has no
// codeset ("de_DE@letter", not "de_DE.letter"): the C library refuses a
// locale whose name promises a codeset its data does not have.
bool MakePaperLocale(const std::filesystem::path& folder, const std::string& name, int width, int height);

// Compiles the system's locale `source` ("fr_FR") in the character map
// `codeset` ("UTF-8") into the folder, under the name "fr_FR.UTF-8"; false
// when localedef could not make it.
bool MakeSystemLocale(const std::filesystem::path& folder, const std::string& source, const std::string& codeset);

}  // namespace testing_support
