/*
 * Sets or removes one variable and puts its earlier state back, unset included.
 */
#include "testing/ScopedEnvironment.h"

#include <cstdlib>

namespace testing_support {

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : m_name(name) {
  const char* before = std::getenv(name);
  m_wasSet = before != nullptr;
  // Copied, since the text getenv points to may not outlive the setenv below.
  if (m_wasSet) m_before = before;
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

ScopedEnvironment::~ScopedEnvironment() {
  if (m_wasSet) {
    setenv(m_name.c_str(), m_before.c_str(), 1);
  } else {
    unsetenv(m_name.c_str());
  }
}

}  // namespace testing_support
