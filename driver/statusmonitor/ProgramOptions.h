#pragma once
// The options of the status monitor's and the utility's programs. The
// driver passes them on the command line or, after "/FU", in an option
// file: UTF-16 little-endian text without byte-order mark, options
// separated by blanks or line ends, values in double quotes escaped by the
// Windows command-line rules. Option names compare without case ("/ODM"
// and "/OdM" are one option). "/I:value" carries its value after a colon.

#include <map>
#include <string>
#include <vector>

struct ProgramOptions {
  // Upper-case option names (without "/") and their values; flags have
  // empty values.
  std::map<std::string, std::string> values;
  std::string optionFile;  // the "/FU" file, when one was read

  bool Has(const std::string& name) const { return values.count(name) != 0; }
  std::string Get(const std::string& name) const {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
  }
};

// Reads the arguments and the option file they name; `withValue` lists
// the options that take a value. False with the reason for an unknown
// option, a missing value or an option file that cannot be read ("cannot
// read PATH: REASON").
bool ReadProgramOptions(const std::vector<std::string>& arguments, const std::vector<std::string>& withValue,
                        const std::vector<std::string>& flags, ProgramOptions* options, std::string* error);

// Removes the option file that was read, as the driver expects of the
// program it started. One that cannot be removed (another user's in a
// shared temp folder) stays for the driver's clean-up of the option files
// of ended processes.
void RemoveOptionFile(const ProgramOptions& options);
