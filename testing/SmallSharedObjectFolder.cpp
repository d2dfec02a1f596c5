#include "testing/SmallSharedObjectFolder.h"

#include <dirent.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "testing/ChildOutput.h"

namespace testing_support {

namespace {

constexpr char kFolder[] = "/dev/shm";
constexpr char kFiller[] = "kavelo-test-filler";
// The files by which processes that print tell that they run
// (ProcessLife.h): the child's own is there as long as it lives.
constexpr char kLifeFiles[] = "kavelo-life.";

// Gives the calling process (a child with one thread) its small folder:
// empty, or why it cannot have one.
std::string UseSmallFolder(std::size_t pages, std::size_t names) {
  if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace of its own: ") + std::strerror(errno);
  // Mounts made here stay here.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("the mounts cannot be made private: ") + std::strerror(errno);
  }
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // The folder itself takes a name, and the filler a name and a page.
  const std::string options = "size=" + std::to_string((pages + 1) * page) +
                              ",nr_inodes=" + std::to_string(names + 2) + ",mode=1777";
  if (mount("kavelo-test", kFolder, "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    return std::string("no small /dev/shm can be mounted: ") + std::strerror(errno);
  }
  std::ofstream filler(std::string(kFolder) + "/" + kFiller, std::ios::binary);
  filler << std::string(page, 'x');
  filler.close();
  return filler ? std::string() : "the small /dev/shm cannot be filled";
}

std::string Left() {
  std::vector<std::string> names;
  if (DIR* folder = opendir(kFolder)) {
    while (const dirent* entry = readdir(folder)) {
      const std::string name = entry->d_name;
      if (name != "." && name != ".." && name != kFiller && name.rfind(kLifeFiles, 0) != 0) names.push_back(name);
    }
    closedir(folder);
  }
  std::sort(names.begin(), names.end());
  std::string left = "left:";
  for (const std::string& name : names) left += " " + name;
  return left;
}

}  // namespace

std::string InSmallSharedObjectFolder(std::size_t pages, std::size_t names, const std::function<std::string()>& body) {
  return OutputOfChild([&] {
    const std::string refused = UseSmallFolder(pages, names);
    if (!refused.empty()) return "skip: " + refused;
    const std::string answer = body();
    return answer + Left();
  });
}

}  // namespace testing_support
