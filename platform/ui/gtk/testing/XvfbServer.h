#pragma once
// A private virtual X server for tests that need a display: started on a
// free display number chosen by the server itself, stopped with the object.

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

 private:
  pid_t pid_ = -1;
};

}  // namespace uitest
