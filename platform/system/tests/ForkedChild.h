#pragma once
// Runs a piece of a test in a second process, for behaviour that only shows
// between processes (shared mappings, abandoned mutexes). The child ends with
// _exit so that nothing of the test framework runs twice.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/base/strings/WideString.h"

// The child's exit status, or -1 when it did not exit normally.
inline int RunInChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A name no other test run uses.
inline WString UniqueObjectName(const char* stem) {
  return Utf8ToUtf16(std::string(stem) + "_" + std::to_string(getpid()));
}
