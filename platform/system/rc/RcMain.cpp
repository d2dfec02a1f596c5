// kavelo-rc: compiles a resource script into a resource bundle.
//
//   kavelo-rc [-I folder]... [-d depfile] -o bundle.res script.rc
//
// The bundle is written to a temporary file and renamed over the output
// only when compiling succeeded; the dependency file (for the build) lists
// every file the script used. A missing, empty or folder script, one or a
// file it names larger than a bundle can hold or than the memory free can
// hold, or a mistake in it, is reported on one line and nothing is written;
// so is a script whose compiling takes more memory than can be had.

#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/files/ToolFiles.h"
#include "platform/system/processes/ToolArguments.h"
#include "platform/system/rc/RcCompiler.h"
#include "platform/system/rc/RcError.h"
#include "platform/system/resources/ResourceBundleFormat.h"

namespace {

constexpr char kUsage[] =
    "usage: kavelo-rc [-I folder]... [-d depfile] -o bundle.res script.rc\n"
    "Compiles a resource script into a resource bundle. Files the script\n"
    "names are looked for beside it, then in the -I folders.\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

std::string EscapeForMake(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#') out.push_back('\\');
    if (c == '$') out.push_back('$');
    out.push_back(c);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  ToolArguments arguments(argc, argv);
  if (arguments.AsksForHelp()) {
    std::cout << kUsage;
    return 0;
  }
  std::vector<std::string> includes;
  std::optional<std::string> output;
  std::string depfile;
  std::optional<std::string> script;
  std::string error;
  while (arguments.Next()) {
    const std::string& arg = arguments.Current();
    std::string value;
    if (!arguments.IsOption()) {
      if (script) return Usage();
      script = arg;
    } else if ((arg == "-I" || arg == "-o" || arg == "-d") && arguments.TakeValue(&value)) {
      // An empty name names no file or folder: it is refused, never taken
      // for none given (no dependency file), nor joined to the names the
      // script looks for (files of the root folder).
      if (!CheckNamed(value, arg == "-I" ? "read" : "write", &error)) {
        std::cerr << "kavelo-rc: " << error << "\n";
        return 1;
      }
      if (arg == "-I") includes.push_back(value);
      else if (arg == "-o") output = value;
      else depfile = value;
    } else if (arg.size() > 2 && arg.compare(0, 2, "-I") == 0) {
      includes.push_back(arg.substr(2));
    } else {
      return Usage();
    }
  }
  if (!script || !output) return Usage();
  // A folder to look in that is not there, or is no folder, is told as a
  // missing file is, and so is an output that cannot be written, before
  // anything is compiled or written, so that a wrong name leaves nothing
  // written (a bundle without its dependency file).
  for (const std::string& folder : includes) {
    if (!CanReadFromFolder(folder, &error)) {
      std::cerr << "kavelo-rc: " << error << "\n";
      return 1;
    }
  }
  if (!CanWriteInto(*output, &error) || (!depfile.empty() && !CanWriteInto(depfile, &error))) {
    std::cerr << "kavelo-rc: " << error << "\n";
    return 1;
  }
  GrowingBuffer text;
  // A script that is missing, a folder or empty is no script at all.
  if (!CheckFreeMemorySetting(&error) || !ReadToolInput(*script, &text, &error, kResourceBundleLimit)) {
    std::cerr << "kavelo-rc: " << error << "\n";
    return 1;
  }
  // Memory that cannot be had, or a container asked to hold more than it
  // can, ends the compiling as a mistake does.
  const auto outOfMemory = [&] {
    std::cerr << "kavelo-rc: " << *script << ": not enough memory to compile it\n";
    return 1;
  };
  try {
    const RcCompileResult result = CompileResourceScript(
        *script, std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), includes);
    text.Clear();
    // Made before the bundle is written, so that memory that runs out for
    // it leaves no bundle behind.
    std::string rules = EscapeForMake(*output) + ":";
    for (const std::string& dependency : result.dependencies) rules += " \\\n  " + EscapeForMake(dependency);
    rules += "\n";
    const std::string_view bundle(reinterpret_cast<const char*>(result.bundle.data()), result.bundle.size());
    if (!WriteToolOutput(*output, bundle, &error)) {
      std::cerr << "kavelo-rc: " << error << "\n";
      return 1;
    }
    if (!depfile.empty() && !WriteToolOutput(depfile, rules, &error)) {
      std::cerr << "kavelo-rc: " << error << "\n";
      return 1;
    }
  } catch (const CRcError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  } catch (const std::bad_alloc&) {
    return outOfMemory();
  } catch (const std::length_error&) {
    return outOfMemory();
  }
  return 0;
}
