/*
 * Cuts arriving bytes into lines at each newline, and a line into its first word, the raw text
 * after it and its decimal numbers.
 */
#include "modules/pravmeter/MeterProtocol.h"

#include <cstdlib>
#include <sstream>

std::optional<MeterLine> ParseMeterLine(const std::string& line) {
  std::istringstream in(line);
  MeterLine parsed;
  if (!(in >> parsed.word)) return std::nullopt;
  const std::size_t rest = line.find(parsed.word) + parsed.word.size();
  // Skips just one separator, so a second space stays in the text.
  parsed.text = rest < line.size() ? line.substr(rest + 1) : std::string();
  std::string token;
  while (in >> token) {
    char* end = nullptr;
    const long long value = std::strtoll(token.c_str(), &end, 10);
    // Keeps a token only if strtoll consumed it whole: "12" counts, "12a" is passed over.
    if (end && *end == 0) parsed.numbers.push_back(value);
  }
  return parsed;
}

void MeterLineReader::Add(const char* bytes, std::size_t length) { m_pending.append(bytes, length); }

std::optional<std::string> MeterLineReader::Next() {
  const std::size_t end = m_pending.find('\n');
  if (end == std::string::npos) return std::nullopt;
  std::string line = m_pending.substr(0, end);
  m_pending.erase(0, end + 1);
  return line;
}
