/*
 * Forks children that each write an answer into a pipe, and gathers the answers in the order the
 * children were started. Each pipe is read to its end before its child is waited for: a child
 * whose answer is larger than the pipe holds stays in write until someone reads, so waiting first
 * would hang.
 */
#include "testing/ChildOutput.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <utility>

namespace testing_support {

std::vector<std::string> OutputsOfChildren(int count, const std::function<std::string(int child)>& body) {
  // Every child is started before any is read, so that they run at once;
  // each answer goes through a pipe of its own, read to its end.
  std::vector<std::pair<pid_t, int>> children;
  for (int child = 0; child < count; ++child) {
    int ends[2];
    if (pipe(ends) != 0) break;
    const pid_t pid = fork();
    if (pid == 0) {
      close(ends[0]);
      const std::string answer = body(child);
      for (std::size_t done = 0; done < answer.size();) {
        const ssize_t put = write(ends[1], answer.data() + done, answer.size() - done);
        if (put <= 0) break;
        done += static_cast<std::size_t>(put);
      }
      _exit(0);
    }
    // The parent's copy of the write end goes before the next fork, so no later child inherits it;
    // while a copy stayed open, the reading below would never meet the end.
    close(ends[1]);
    if (pid < 0) {
      close(ends[0]);
      break;
    }
    children.emplace_back(pid, ends[0]);
  }
  std::vector<std::string> outputs;
  for (const auto& [pid, from] : children) {
    std::string output;
    char chunk[4096];
    for (ssize_t got; (got = read(from, chunk, sizeof chunk)) > 0;) output.append(chunk, static_cast<std::size_t>(got));
    close(from);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
      output += "[not waited for]";
    } else if (WIFSIGNALED(status)) {
      output += std::string("[signal ") + sigabbrev_np(WTERMSIG(status)) + "]";
    }
    outputs.push_back(output);
  }
  // If starting child 2 of 5 fails, outputs 0 and 1 are real and 2 to 4 get this text, so an index
  // still names its child.
  outputs.resize(static_cast<std::size_t>(count), "[not started]");
  return outputs;
}

std::string OutputOfChild(const std::function<std::string()>& body) {
  return OutputsOfChildren(1, [&](int) { return body(); })[0];
}

}  // namespace testing_support
