#pragma once
// CSaneLibrary: SANE itself, from sane_init to sane_exit. The source
// manager holds it while it is open, and every open device holds it too,
// so that SANE ends with the last of them: a scan that the window gave up
// on, its device stuck in a cancel, keeps SANE until its threads are done,
// and the last of them ends it. A process has one SANE, so it is not
// started again while an earlier start is still held: a new start waits
// for it to end for as long as its threads go on ending it, and gives up
// only on one whose threads have stopped moving (a device stuck in its
// cancel), as a busy machine only slows their steps.

#include <chrono>
#include <memory>

class CSaneLibrary {
 public:
  // SANE started; null when sane_init fails, or when the SANE started
  // before is still held and `wait` has passed without a step of its
  // devices towards its end (a device of it is still stuck).
  static std::shared_ptr<CSaneLibrary> Start(std::chrono::milliseconds wait);
  // Tells a start that waits that a device of SANE has come a step
  // further towards its end: its cancel has returned, or it is closed.
  static void DeviceMoved();
  // Ends SANE.
  ~CSaneLibrary();
  CSaneLibrary(const CSaneLibrary&) = delete;
  CSaneLibrary& operator=(const CSaneLibrary&) = delete;

 private:
  CSaneLibrary() = default;
};
