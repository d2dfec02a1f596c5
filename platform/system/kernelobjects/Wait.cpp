/*
 * Resolves handles to objects, then lets a lone object block in its own way or runs rounds of
 * sample, try and sleep over several. The words are sampled before the try, so a change that comes
 * between the try and the sleep ends the sleep at once instead of being missed. Inside a round
 * WAIT_TIMEOUT only means that nothing was taken; it ends the wait once the deadline has passed.
 */
#include "platform/system/kernelobjects/Wait.h"

#include <memory>
#include <set>
#include <vector>

#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/kernelobjects/WaitDeadline.h"
#include "platform/system/kernelobjects/WakeWords.h"

namespace {

std::shared_ptr<CKernelObject> Waitable(HANDLE handle) {
  auto object = CKernelHandleTable::Instance().Lookup(handle);
  if (!object || !object->IsWaitable()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return object;
}

// One round of a wait for any: the first object that can be taken.
DWORD TryAny(const std::vector<std::shared_ptr<CKernelObject>>& objects) {
  // The lowest index wins and later objects stay untouched: if 1 and 2 are both free, only 1 is
  // taken.
  for (DWORD i = 0; i < objects.size(); ++i) {
    const DWORD result = objects[i]->TryAcquire();
    if (result == WAIT_OBJECT_0) return WAIT_OBJECT_0 + i;
    if (result == WAIT_ABANDONED) return WAIT_ABANDONED_0 + i;
    if (result == WAIT_FAILED) return WAIT_FAILED;
  }
  return WAIT_TIMEOUT;
}

// One round of a wait for all: everything or nothing. What a round gives
// back wakes the words it sleeps on, so those are read again.
DWORD TryAll(const std::vector<std::shared_ptr<CKernelObject>>& objects, CWakeWords* words) {
  // WAIT_TIMEOUT stands here for "no abandoned mutex so far".
  DWORD abandoned = WAIT_TIMEOUT;
  for (DWORD i = 0; i < objects.size(); ++i) {
    const DWORD result = objects[i]->TryAcquire();
    if (result == WAIT_ABANDONED && abandoned == WAIT_TIMEOUT) abandoned = WAIT_ABANDONED_0 + i;
    if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED) {
      // Counts down without the unsigned index wrapping: a failure at 2 undoes 1, then 0; a
      // failure at 0 undoes nothing. Without the new sample, the round's own undo would end its
      // next sleep at once.
      for (DWORD k = i; k-- > 0;) {
        objects[k]->UndoAcquire();
        words->Resample(k);
      }
      return result;
    }
  }
  return abandoned == WAIT_TIMEOUT ? WAIT_OBJECT_0 : abandoned;
}

}  // namespace

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  auto object = Waitable(handle);
  return object ? object->Wait(milliseconds) : WAIT_FAILED;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // These references keep the objects alive for the whole wait.
  std::vector<std::shared_ptr<CKernelObject>> objects;
  for (DWORD i = 0; i < count; ++i) {
    auto object = Waitable(handles[i]);
    if (!object) return WAIT_FAILED;
    objects.push_back(std::move(object));
  }
  if (waitAll) {
    // Objects are compared, not handle values, so two handles that resolve to one object are
    // refused too.
    std::set<CKernelObject*> distinct;
    for (const auto& object : objects) distinct.insert(object.get());
    if (distinct.size() != objects.size()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return WAIT_FAILED;
    }
  }
  if (count == 1) return objects[0]->Wait(milliseconds);
  const CWaitDeadline deadline(milliseconds);
  CWakeWords words(objects);
  for (int round = 0;; ++round) {
    words.Sample();
    const DWORD result = waitAll ? TryAll(objects, &words) : TryAny(objects);
    // The deadline is checked after the try, so a time-out of 0 still gets one full round.
    if (result != WAIT_TIMEOUT || deadline.Expired()) return result;
    words.Sleep(deadline, round);
  }
}
