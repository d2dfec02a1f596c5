#pragma once
// The lines the progress meter module and its window program exchange
// through the window's standard input and output. Module to window, one
// item per line: "printer <name>", "job <id>" (the print system's job, when
// the meter was told it), "document <name>", "state <n>",
// "pages <done> <expected>", "bands <progress> <whole>", "left <seconds>",
// "notices <bits>". Window to module: "reply <n>" (1 pause, 2 resume,
// 3 cancel), "notices <bits>" (the notices still pending) and "state 8"
// (the window shows on the screen that the job ended early).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct MeterLine {
  std::string word;
  std::vector<std::int64_t> numbers;
  std::string text;  // the rest of the line after the word
};

// Parses one line (without its end); nothing for an empty line.
std::optional<MeterLine> ParseMeterLine(const std::string& line);

// Collects the complete lines of bytes that arrive in pieces.
class MeterLineReader {
 public:
  void Add(const char* bytes, std::size_t length);
  // The next complete line, without its end.
  std::optional<std::string> Next();

 private:
  std::string m_pending;
};
