#pragma once
// Waiting on kernel objects: mutexes, events, semaphores, threads and
// processes, alone or several at once.
//
// A single object blocks in its own way (a timed lock, a futex, a condition).
// Several objects are waited for in rounds: each round tries every object
// without blocking, then sleeps on the futex words of the objects that have
// one (events and semaphores, in this process or shared with others) until
// one of them changes. Objects without such a word (mutexes, threads,
// processes) are polled: while a wait holds one, each sleep also ends after
// a short pause (1 ms growing to 10 ms).
// Waiting for all objects takes them only when all can be taken in one
// round, giving back the ones taken in a round that fails.

#include "platform/base/types/WinTypes.h"
#include "platform/system/kernelobjects/KernelObject.h"

constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// WAIT_OBJECT_0 + i / WAIT_ABANDONED_0 + i for the object that ended the
// wait (with waitAll: the first abandoned mutex, else WAIT_OBJECT_0),
// WAIT_TIMEOUT, or WAIT_FAILED with the error set (ERROR_INVALID_PARAMETER
// for a count of 0 or above 64 or the same object twice in a wait for all,
// ERROR_INVALID_HANDLE for a handle that cannot be waited on).
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
