#pragma once
// A private virtual X server for tests that need a display: started on a
// free display number chosen by the server itself, stopped with the object,
// with a window manager (openbox) on it when a test asks for one.

#include <string>
#include <sys/types.h>

namespace uitest {

class XvfbServer {
 public:
  XvfbServer() = default;
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Starts the server and points DISPLAY at it; false (with the reason)
  // when it cannot run here.
  bool Start(std::string* why);
  // Starts openbox on the server, its output going to `log`, and waits
  // until it manages the screen: a window shown before that would not be
  // framed. False (with the reason) when it cannot run here.
  bool StartWindowManager(const std::string& log, std::string* why);

 private:
  pid_t pid_ = -1;
  pid_t windowManager_ = -1;
};

}  // namespace uitest
