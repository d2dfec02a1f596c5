#pragma once
// Pieces of a test run in processes of their own, told back as text: for
// behaviour that only shows between processes, or that changes what the
// whole process sees (a mount namespace of its own), or that may end the
// process with a signal. A child ends with _exit, so that nothing of the
// test framework runs twice.

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// What each of `count` children started at once answered (`body` with the
// child's number, from 0), each followed by how the child ended when it did
// not end by itself: "[signal NAME]".
std::vector<std::string> OutputsOfChildren(int count, const std::function<std::string(int child)>& body);

// The same of one child.
std::string OutputOfChild(const std::function<std::string()>& body);

}  // namespace testing_support
