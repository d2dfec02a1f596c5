#pragma once
// A file that a data file names beside itself: the modules and data files
// a driver data file names by its keys. The name is the data file's text,
// outside input that says which file, never where: only its last part
// (after its last '/', or '\' as files of Windows origin write it) counts,
// so the file always lies in the data file's own folder, whatever folders
// ("../../", "/tmp/") the text puts before it.

#include <string>
#include <string_view>

// The file name a value gives; empty when it gives none (an empty value,
// "." or "..", or one that ends in a separator).
std::u16string CompanionFileName(std::u16string_view value);
std::string CompanionFileName(std::string_view value);

// The folder of `dataFile` (up to and with its last separator; none when
// it has none) followed by the file name the value gives; empty when the
// value gives none.
std::u16string CompanionFilePath(std::u16string_view dataFile, std::u16string_view value);
