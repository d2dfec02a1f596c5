// kavelo-rc: compiles a resource script into a resource bundle.
//
//   kavelo-rc [-I folder]... [-d depfile] -o bundle.res script.rc
//
// The bundle is written to a temporary file and renamed over the output
// only when compiling succeeded; the dependency file (for the build) lists
// every file the script used.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/system/rc/RcCompiler.h"
#include "platform/system/rc/RcError.h"

namespace {

int Usage() {
  std::cerr << "usage: kavelo-rc [-I folder]... [-d depfile] -o bundle.res script.rc\n";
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

bool WriteAtomically(const std::string& path, const std::string& content) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.flush();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> includes;
  std::string output;
  std::string depfile;
  std::string script;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "-I" || arg == "-o" || arg == "-d") && i + 1 < argc) {
      const std::string value = argv[++i];
      if (arg == "-I") includes.push_back(value);
      else if (arg == "-o") output = value;
      else depfile = value;
    } else if (arg.size() > 2 && arg.compare(0, 2, "-I") == 0) {
      includes.push_back(arg.substr(2));
    } else if (!arg.empty() && arg[0] != '-' && script.empty()) {
      script = arg;
    } else {
      return Usage();
    }
  }
  if (script.empty() || output.empty()) return Usage();
  try {
    const RcCompileResult result = CompileResourceScript(script, includes);
    if (!WriteAtomically(output, std::string(result.bundle.begin(), result.bundle.end()))) {
      std::cerr << "kavelo-rc: cannot write " << output << "\n";
      return 1;
    }
    if (!depfile.empty()) {
      std::string rules = EscapeForMake(output) + ":";
      for (const std::string& dependency : result.dependencies) rules += " \\\n  " + EscapeForMake(dependency);
      if (!WriteAtomically(depfile, rules + "\n")) {
        std::cerr << "kavelo-rc: cannot write " << depfile << "\n";
        return 1;
      }
    }
  } catch (const CRcError& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return 0;
}
