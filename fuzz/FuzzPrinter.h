#pragma once
// A printer of a test driver in the fuzz target's private machine, made
// once per process, whose driver data file and model capability file the
// target rewrites for every input.

#include <filesystem>
#include <string>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

class FuzzPrinter {
 public:
  static constexpr const char16_t* kDriver = u"Fuzz Disc Driver";
  static constexpr const char16_t* kPrinter = u"Fuzz Disc Printer";

  // The one printer of the process; the driver data file starts as
  // `dataFile` (it names the model file "model.cfg").
  static FuzzPrinter& Get(const std::string& dataFile);

  void WriteDataFile(const void* data, std::size_t size) const;
  // Copies the module of this tree of that file name (FuzzModule) into the
  // driver's folder, where the driver data file names it, and keeps it
  // loaded for the run (FuzzKeepLoaded).
  void AddModule(const std::string& fileName) const;
  void WriteModelFile(const void* data, std::size_t size) const;
  HANDLE Handle() const { return m_printer; }
  // The driver's folder, which holds its data file and modules.
  const std::filesystem::path& Folder() const { return m_folder; }

 private:
  explicit FuzzPrinter(const std::string& dataFile);

  std::filesystem::path m_folder;
  HANDLE m_printer = nullptr;
};
