#pragma once
// The status monitor the driver starts for a job reports on the standard
// output and error it inherits from the printing program. While an object
// of this class lives (and is asked to be quiet), the programs a job starts
// write them nowhere, so that they keep off the tool's own output; the
// tool's own messages are not touched.

class QuietOutput {
 public:
  explicit QuietOutput(bool quiet);
  ~QuietOutput();
  QuietOutput(const QuietOutput&) = delete;
  QuietOutput& operator=(const QuietOutput&) = delete;

 private:
  bool m_quiet;
};
