#pragma once
// An environment variable a test sets for a while.

#include <string>

namespace testing_support {

// Sets an environment variable for the life of the object (unset with a
// null value) and puts back what it was.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string m_name;
  std::string m_before;
  bool m_wasSet;
};

}  // namespace testing_support
