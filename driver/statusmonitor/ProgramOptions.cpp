/*
 * Parses the monitor's options from the command line and, with /FU, from an option file.
 * ReadProgramOptions runs TakeOptions over the command line first, then over the arguments
 * ReadOptionFile splits out of the file. Both passes write to the same values, so an option in the
 * file replaces the same one from the command line. RemoveOptionFile relies on the path stored by
 * ReadProgramOptions and so comes after it.
 */
#include "driver/statusmonitor/ProgramOptions.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/base/strings/WideString.h"
#include "platform/system/files/ToolFiles.h"
#include "platform/system/processes/CommandLine.h"

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

bool ReadOptionFile(const std::string& path, std::vector<std::string>* arguments, std::string* error) {
  GrowingBuffer bytes;
  if (!ReadToolInput(path, &bytes, error)) return false;
  if (bytes.size() % 2 != 0) {
    *error = path + ": not UTF-16 text";
    return false;
  }
  // Split as arguments, not as a program name, so that escaped quotes read back.
  WString text = u"x ";
  // Each character is two bytes, low byte first; the check for an even size keeps i + 1 inside the
  // buffer. Line breaks become spaces, so options may be spread over several lines.
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const WCHAR c = static_cast<WCHAR>(bytes.data()[i] | (bytes.data()[i + 1] << 8));
    text.push_back(c == u'\r' || c == u'\n' ? u' ' : c);
  }
  const std::vector<WString> split = SplitCommandLine(WStringView(text));
  for (std::size_t i = 1; i < split.size(); ++i) arguments->push_back(Utf16ToUtf8(split[i]));
  return true;
}

bool TakeOptions(const std::vector<std::string>& arguments, const std::vector<std::string>& withValue,
                 const std::vector<std::string>& flags, ProgramOptions* options, std::string* error, bool inFile) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.size() < 2 || argument[0] != '/') {
      *error = "unexpected argument '" + argument + "'";
      return false;
    }
    // Only the name is raised to capitals, so /p and /P are the same option.
    std::string name = Upper(argument.substr(1));
    const std::size_t colon = name.find(':');
    if (colon != std::string::npos) {
      // Cut from the original argument to keep its case, and at the first colon only: "/I:Abc" has
      // its colon at 1 in the name, so the value starts at 3 and is "Abc".
      const std::string value = argument.substr(1 + colon + 1);
      name.resize(colon);
      if (!Contains(withValue, name)) {
        *error = "unknown option /" + name;
        return false;
      }
      options->values[name] = value;
      continue;
    }
    if (Contains(flags, name)) {
      options->values[name] = "";
    } else if (Contains(withValue, name) || (!inFile && name == "FU")) {
      if (i + 1 >= arguments.size()) {
        *error = "option /" + name + " needs a value";
        return false;
      }
      // The next argument is taken as the value whatever it looks like, and the index moves past
      // it.
      options->values[name] = arguments[++i];
    } else {
      *error = "unknown option " + argument;
      return false;
    }
  }
  return true;
}

}  // namespace

bool ReadProgramOptions(const std::vector<std::string>& arguments, const std::vector<std::string>& withValue,
                        const std::vector<std::string>& flags, ProgramOptions* options, std::string* error) {
  if (!TakeOptions(arguments, withValue, flags, options, error, false)) return false;
  if (!options->Has("FU")) return true;
  options->optionFile = options->Get("FU");
  // Taken out of the values so that only the options themselves remain; the path lives on in
  // optionFile.
  options->values.erase("FU");
  std::vector<std::string> fromFile;
  return ReadOptionFile(options->optionFile, &fromFile, error) &&
         TakeOptions(fromFile, withValue, flags, options, error, true);
}

// Does nothing when no /FU was given. A file that cannot be removed is passed over, since its
// options have already been read.
void RemoveOptionFile(const ProgramOptions& options) {
  std::error_code ignored;
  if (!options.optionFile.empty()) std::filesystem::remove(options.optionFile, ignored);
}
