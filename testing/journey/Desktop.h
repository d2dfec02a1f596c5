#pragma once
// What a journey suite stands on: a private X server with a window
// manager and the journey's hands and eyes on it, and the machine made
// afresh with the shipped printer installed by its own set-up program.
// Each suite (each file of the journey) starts a desktop of its own. Logs
// go to the test's output folder; the programs are the build's
// ($KAVELO_BINARY_DIR).

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "testing/ShortFolder.h"
#include "testing/journey/ChildProcess.h"
#include "testing/journey/XSession.h"

namespace uitest {
class XvfbServer;
}

namespace journey {

class Desktop {
 public:
  Desktop();
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Starts the server and the window manager and waits until the manager
  // answers for the screen; false with the reason.
  bool Start(std::string* why);
  XSession& X() { return *m_x; }

 private:
  std::unique_ptr<uitest::XvfbServer> m_server;
  std::unique_ptr<XSession> m_x;
  std::unique_ptr<testing_support::ShortFolder> m_runtime;
};

// The build's folder, which holds the programs the journey runs.
std::filesystem::path BinaryDir();

// The machine ($KAVELO_ROOT) made afresh with the shipped printer installed
// by its set-up program; answers the printer's port file, emptied, or an
// empty path (with the reason) when there is no printer.
std::filesystem::path InstallPrinter(std::string* why);

// A person's own folders (home, settings, data) for one journey, made
// afresh, as the program's environment.
std::map<std::string, std::string> FreshUser(const std::string& name);

}  // namespace journey
