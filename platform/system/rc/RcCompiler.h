#pragma once
// Compiles a resource script into the bytes of a resource bundle.

#include <cstdint>
#include <string>
#include <vector>

struct RcCompileResult {
  std::vector<std::uint8_t> bundle;
  std::vector<std::string> dependencies;  // the script, its includes and the files it reads
};

// Throws CRcError for a mistake in the script.
RcCompileResult CompileResourceScript(const std::string& scriptPath, const std::vector<std::string>& includeFolders);
