#pragma once
// Work on the rows of a large picture split into bands that run at once on
// the machine's cores. Each band is one call of the work with its first and
// end row; the bands partition the rows, so work whose rows are independent
// gives the same result however the rows are split.

#include <cstdint>
#include <functional>

// Runs work(first, end) over bands of [0, rows), each at least minBandRows
// rows long. The calling thread takes bands in turn with the helper threads
// of a small pool kept for the life of the process (one per further core),
// so a helper the machine is too busy to run soon leaves its share to the
// others instead of holding everyone up. Returns when every band is done;
// an exception thrown by the work is rethrown here once the bands under
// way have stopped, and the bands not yet started are then skipped.
void ParallelRows(int32_t rows, int32_t minBandRows, const std::function<void(int32_t, int32_t)>& work);
