/*
 * Compiles locales by running localedef as a child process, from a source written here or from one
 * the system has. Success needs both an acceptable exit status and a category file in the compiled
 * folder.
 */
#include "testing/PaperLocale.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>
#include <system_error>

extern char** environ;

namespace testing_support {

namespace {

// Runs localedef with the arguments, its output dropped; whether it made
// the locale (exit status 1 reports warnings only).
bool RunLocaledef(const std::vector<std::string>& arguments) {
  // The pointers lead into the strings of arguments, which outlive the spawn; the closing null
  // pointer marks the end of the list.
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "localedef", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) <= 1;
}

}  // namespace

bool MakePaperLocale(const std::filesystem::path& folder, const std::string& name, int width, int height) {
  // An error here is not reported by itself: without the folder, localedef has nowhere to write
  // and the result is false.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::filesystem::path source = folder / (name + ".def");
  // The unnamed stream closes at the end of this statement, so the source is wholly written before
  // localedef reads it.
  std::ofstream(source) << "LC_PAPER\nheight " << height << "\nwidth " << width << "\nEND LC_PAPER\n";
  // The other categories are left to localedef's defaults (-c: warnings
  // about them do not stop it).
  return RunLocaledef({"localedef", "-c", "-i", source.string(), (folder / name).string()}) &&
         std::filesystem::exists(folder / name / "LC_PAPER");
}

bool MakeSystemLocale(const std::filesystem::path& folder, const std::string& source, const std::string& codeset) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::filesystem::path made = folder / (source + "." + codeset);
  // RunLocaledef accepts status 1 too, so a file of the result is looked for as well.
  return RunLocaledef({"localedef", "-c", "-i", source, "-f", codeset, made.string()}) &&
         std::filesystem::exists(made / "LC_TIME");
}

}  // namespace testing_support
