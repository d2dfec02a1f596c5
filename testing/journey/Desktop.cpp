#include "testing/journey/Desktop.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/ui/gtk/testing/XvfbServer.h"
#include "testing/ShortFolder.h"
#include "testing/TestOutput.h"

namespace journey {

namespace fs = std::filesystem;

namespace {

fs::path Output() { return testing_support::TestOutputFolder(); }

}  // namespace

Desktop::Desktop() = default;

Desktop::~Desktop() {
  m_x.reset();
  m_server.reset();
}

bool Desktop::Start(std::string* why) {
  // The program's runtime folder holds the socket through which a later
  // start finds the first one: it lies in /tmp, since under a build folder
  // deep enough for no socket's path to fit the program would fall back
  // to the user's shared folder there, and hand itself over to any other
  // copy of the program that this user runs.
  try {
    m_runtime = std::make_unique<testing_support::ShortFolder>("kavelo-journey");
  } catch (const std::exception& e) {
    *why = e.what();
    return false;
  }
  setenv("XDG_RUNTIME_DIR", m_runtime->c_str(), 1);
  m_server = std::make_unique<uitest::XvfbServer>();
  if (!m_server->Start(why)) return false;
  if (!m_server->StartWindowManager((Output() / "journey-openbox.log").string(), why)) return false;
  m_x = std::make_unique<XSession>();
  return m_x->Open(why);
}

fs::path BinaryDir() { return fs::path(std::getenv("KAVELO_BINARY_DIR")); }

fs::path InstallPrinter(std::string* why) {
  const fs::path root = std::getenv("KAVELO_ROOT");
  // A machine of its own each time: a printer left by an earlier run names
  // the driver files of an earlier build.
  fs::remove_all(root);
  fs::create_directories(root);
  const std::string log = (Output() / "journey-printer-setup.log").string();
  fs::remove(log);
  const int code = RunToEnd({(BinaryDir() / "bin" / "kavelo-printer-setup").string(), (BinaryDir() / "data" / "driver").string()},
                            {}, log, std::chrono::seconds(60));
  if (code != 0) {
    *why = "kavelo-printer-setup ended with " + std::to_string(code) + " (see " + log + ")";
    return {};
  }
  // It says where the printer's port writes.
  std::ifstream said(log);
  const std::string words((std::istreambuf_iterator<char>(said)), {});
  const std::string marker = "printing to ";
  const auto at = words.rfind(marker);
  if (at == std::string::npos) {
    *why = "the printer set-up does not say where the port writes (see " + log + ")";
    return {};
  }
  const fs::path port = words.substr(at + marker.size(), words.find('\n', at) - at - marker.size());
  std::ofstream(port, std::ios::trunc);
  return port;
}

std::map<std::string, std::string> FreshUser(const std::string& name) {
  const fs::path user = Output() / ("journey-" + name);
  fs::remove_all(user);
  for (const char* folder : {"home", "config", "data"}) fs::create_directories(user / folder);
  return {{"HOME", (user / "home").string()},
          {"XDG_CONFIG_HOME", (user / "config").string()},
          {"XDG_DATA_HOME", (user / "data").string()}};
}

}  // namespace journey
