#pragma once
// The status monitor the driver starts for a job reports on the standard
// output it inherits from the printing program. While an object of this
// class lives (and is asked to be quiet), standard output is /dev/null, so
// that what a job starts keeps off the tool's own output; it comes back when
// the object goes.

class QuietOutput {
 public:
  explicit QuietOutput(bool quiet);
  ~QuietOutput();
  QuietOutput(const QuietOutput&) = delete;
  QuietOutput& operator=(const QuietOutput&) = delete;

 private:
  int m_kept = -1;  // the real standard output while quiet
};
