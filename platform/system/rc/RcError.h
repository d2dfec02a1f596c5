#pragma once
// A mistake in a resource script, with the place it was found.

#include <stdexcept>
#include <string>

class CRcError : public std::runtime_error {
 public:
  CRcError(const std::string& file, int line, const std::string& message)
      : std::runtime_error(file + ":" + std::to_string(line) + ": error: " + message) {}
};
