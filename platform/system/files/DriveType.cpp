/*
 * Classifies storage in two stages: the magic number from statfs settles network, optical and
 * memory file systems, and the device number from stat decides the rest. FUSE falls between them:
 * its mount source is looked up, and only one under /dev/ goes on to the removable test.
 */
#include "platform/system/files/DriveType.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// File system magic numbers of statfs.
constexpr std::uint32_t kNfs = 0x6969;
constexpr std::uint32_t kSmb = 0x517B;
constexpr std::uint32_t kSmb2 = 0xFE534D42;
constexpr std::uint32_t kCifs = 0xFF534D42;
constexpr std::uint32_t kCoda = 0x73757245;
constexpr std::uint32_t kAfs = 0x5346414F;
constexpr std::uint32_t kKafs = 0x6B414653;
constexpr std::uint32_t kCeph = 0x00C36400;
constexpr std::uint32_t kV9fs = 0x01021997;
constexpr std::uint32_t kNcp = 0x564C;
constexpr std::uint32_t kIso9660 = 0x9660;
constexpr std::uint32_t kUdf = 0x15013346;
constexpr std::uint32_t kTmpfs = 0x01021994;
constexpr std::uint32_t kRamfs = 0x858458F6;
constexpr std::uint32_t kFuse = 0x65735546;

// The source of the mount of the device (the field after the file-system
// type in /proc/self/mountinfo), or empty.
std::string MountSource(dev_t device) {
  std::ifstream mounts("/proc/self/mountinfo");
  const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
  std::string line;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string id, parent, numbers;
    fields >> id >> parent >> numbers;
    // The third field is the device as text, such as "8:1", hence the string comparison.
    if (numbers != wanted) continue;
    // The number of optional fields before this separator varies, so type and source are found
    // from it and not by counting.
    const size_t dash = line.find(" - ");
    if (dash == std::string::npos) return {};
    std::istringstream tail(line.substr(dash + 3));
    std::string type, source;
    tail >> type >> source;
    return source;
  }
  return {};
}

// The removable flag of the disk that holds the device (a partition asks
// its disk).
bool IsRemovableDisk(dev_t device) {
  const std::string base = "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
  // A partition's folder has no flag of its own, so the folder above it, its disk's, is tried
  // next. When neither can be read the answer is false, which the caller turns into DRIVE_FIXED.
  for (const char* name : {"/removable", "/../removable"}) {
    std::ifstream flag(base + name);
    int value = 0;
    if (flag >> value) return value != 0;
  }
  return false;
}

}  // namespace

UINT GetDriveTypeA(LPCSTR path) {
  struct statfs fs {};
  struct stat st {};
  if (!path || statfs(path, &fs) != 0 || stat(path, &st) != 0) return DRIVE_NO_ROOT_DIR;
  // The cast drops any sign extension of f_type, so that values with the top bit set, such as
  // kSmb2, still match.
  switch (static_cast<std::uint32_t>(fs.f_type)) {
    case kNfs:
    case kSmb:
    case kSmb2:
    case kCifs:
    case kCoda:
    case kAfs:
    case kKafs:
    case kCeph:
    case kV9fs:
    case kNcp:
      return DRIVE_REMOTE;
    case kIso9660:
    case kUdf:
      return DRIVE_CDROM;
    case kTmpfs:
    case kRamfs:
      return DRIVE_RAMDISK;
    case kFuse:
      // True unless the source starts with "/dev/"; an empty source, from a mount that was not
      // found, therefore counts as remote too.
      if (MountSource(st.st_dev).rfind("/dev/", 0) != 0) return DRIVE_REMOTE;
      break;
    default:
      break;
  }
  return IsRemovableDisk(st.st_dev) ? DRIVE_REMOVABLE : DRIVE_FIXED;
}
