#pragma once
// The one boundary of every export: whatever the body throws (out of
// memory, or a failure of a lower layer) becomes the export's documented
// failure value.

#include <exception>

template <class Result, class Body>
Result GuardExport(Result failure, Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}
