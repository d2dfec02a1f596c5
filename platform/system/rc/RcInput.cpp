#include "platform/system/rc/RcInput.h"

#include <sys/stat.h>

#include "platform/system/files/ToolFiles.h"
#include "platform/system/resources/ResourceBundleFormat.h"
#include "platform/system/rc/RcError.h"

std::string FindRcInput(const std::string& name, const std::vector<std::string>& folders) {
  std::string native = name;
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  std::vector<std::string> candidates;
  if (!native.empty() && native[0] == '/') {
    candidates.push_back(native);
  } else {
    for (const std::string& folder : folders) candidates.push_back(folder + "/" + native);
  }
  std::string other;
  for (const std::string& path : candidates) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) continue;
    if (S_ISREG(info.st_mode)) return path;
    if (other.empty()) other = path;
  }
  return other;
}

void ReadRcInput(const std::string& path, const std::string& file, int line, GrowingBuffer* bytes, std::uint64_t room,
                 const std::string& pastRoom) {
  // An empty file is an empty include or resource, which tools otherwise
  // refuse as an input that holds nothing.
  struct stat info {};
  const bool plain = stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  if (plain && info.st_size == 0) {
    bytes->Clear();
    return;
  }
  // A pipe is refused unread, as a reader that opens its input by name
  // refuses one: a script's files are found by name, may be named more than
  // once (a header included twice) and are the build's dependencies, none
  // of which a pipe, read once and ended only by its writer, can be.
  std::string error;
  if (!CheckToolInputFile(path, &error, kResourceBundleLimit)) throw CRcError(file, line, error);
  const auto pastTheRoom = [&] { return CRcError(file, line, "cannot read " + path + ": " + pastRoom); };
  if (plain && static_cast<std::uint64_t>(info.st_size) > room) throw pastTheRoom();
  if (!ReadToolInput(path, bytes, &error, kResourceBundleLimit)) throw CRcError(file, line, error);
  // The file may have grown since its size was asked.
  if (bytes->size() > room) {
    bytes->Clear();
    throw pastTheRoom();
  }
}
