#pragma once
// Compiles a resource script into the bytes of a resource bundle.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RcCompileResult {
  std::vector<std::uint8_t> bundle;
  std::vector<std::string> dependencies;  // the script, its includes and the files it reads
};

// Compiles `script`, the text of the file at `scriptPath`, beside which the
// files it names are looked for first. Throws CRcError for a mistake in the
// script, for a file it names that cannot be read (ReadRcInput) and for
// resources that come to more than a bundle can hold.
RcCompileResult CompileResourceScript(const std::string& scriptPath, std::string_view script,
                                      const std::vector<std::string>& includeFolders);
