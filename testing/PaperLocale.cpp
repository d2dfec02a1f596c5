#include "testing/PaperLocale.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <fstream>
#include <system_error>

extern char** environ;

namespace testing_support {

bool MakePaperLocale(const std::filesystem::path& folder, const std::string& name, int width, int height) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::filesystem::path source = folder / (name + ".def");
  std::ofstream(source) << "LC_PAPER\nheight " << height << "\nwidth " << width << "\nEND LC_PAPER\n";
  const std::string input = source.string();
  const std::string output = (folder / name).string();
  // The other categories are left to localedef's defaults (-c: warnings
  // about them do not stop it).
  const char* argv[] = {"localedef", "-c", "-i", input.c_str(), output.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "localedef", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return false;
  // Exit status 1 reports warnings only.
  return WEXITSTATUS(status) <= 1 && std::filesystem::exists(folder / name / "LC_PAPER");
}

}  // namespace testing_support
