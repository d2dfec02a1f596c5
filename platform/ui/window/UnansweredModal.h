#pragma once
// Raised when a message loop runs headless and waits for input that nothing
// will give: a modal dialog, message box or menu that the test script does
// not answer. A test fails with it instead of hanging.

#include <stdexcept>
#include <string>

namespace ui {

class UnansweredModal : public std::runtime_error {
 public:
  explicit UnansweredModal(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace ui
