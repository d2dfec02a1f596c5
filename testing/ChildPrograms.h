#pragma once
// The programs that the code under test started as children of the test's
// process and does not wait for (a helper the driver starts hidden, say).

#include <chrono>
#include <string>

namespace testing_support {

// Waits until no child of this process runs the program of that file name
// (an ended child counts as gone, reaped or not), looking every 50 ms for
// at most `limit`; false when one still runs then.
bool WaitForChildPrograms(const std::string& program, std::chrono::milliseconds limit);

}  // namespace testing_support
