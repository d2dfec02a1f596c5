#pragma once
// Driver entry points never let an exception out: each answers its failure
// value instead.

#include <new>

#include "platform/base/types/WinError.h"

template <class Result, class Body>
Result GfxGuard(Result failure, Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  } catch (...) {
    SetLastError(ERROR_INVALID_PARAMETER);
  }
  return failure;
}
