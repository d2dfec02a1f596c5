#pragma once
// Work on the rows of a large picture split into bands that run at once on
// the machine's cores. Each band is one call of the work with its first and
// end row; the bands partition the rows, so work whose rows are independent
// gives the same result however the rows are split.

#include <cstdint>
#include <functional>

// Runs work(first, end) over bands of [0, rows): one band on the calling
// thread and the others on threads of their own, each band at least
// minBandRows rows long and at most one band per core. Returns when every
// band is done; an exception thrown by the work is rethrown here once all
// bands have stopped. Without threads (none can be started) the bands run
// one after another on the calling thread.
void ParallelRows(int32_t rows, int32_t minBandRows, const std::function<void(int32_t, int32_t)>& work);
