#pragma once
// Makes one allocation of the calling thread fail: after FailAllocation(n)
// the (n+1)-th operator new of the thread throws std::bad_alloc, once.
// The test executable's own operator new and delete stand behind it.

namespace failing_allocation {

void FailAllocation(long after);
// Disarms a failure that has not happened; true when it happened.
bool Disarm();
// The operator new calls of the calling thread since the last call.
long TakeAllocationCount();

}  // namespace failing_allocation
