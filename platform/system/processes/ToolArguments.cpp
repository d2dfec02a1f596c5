/*
 * Walks a tool's argument list with a cursor that Next and TakeValue move forward, while one
 * stored index marks the "--" that ends the options. Next must have returned true before Current
 * or IsOption is used.
 */
#include "platform/system/processes/ToolArguments.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kEndOfOptions = "--";

}  // namespace

ToolArguments::ToolArguments(int argc, char** argv)
    : ToolArguments(argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>()) {}

ToolArguments::ToolArguments(std::vector<std::string> arguments) : m_arguments(std::move(arguments)) {
  m_endOfOptions = static_cast<std::size_t>(
      std::find(m_arguments.begin(), m_arguments.end(), kEndOfOptions) - m_arguments.begin());
}

bool ToolArguments::Next() {
  m_at = m_started ? m_at + 1 : 0;
  m_started = true;
  // For "a -- b" the second call lands on 1, the "--", and steps on to "b".
  if (m_at == m_endOfOptions && m_at < m_arguments.size()) ++m_at;
  return m_at < m_arguments.size();
}

bool ToolArguments::IsOption() const {
  const std::string& argument = Current();
  return m_at < m_endOfOptions && argument.size() > 1 && argument[0] == '-';
}

bool ToolArguments::TakeValue(std::string* value) {
  if (m_at + 1 >= m_arguments.size()) return false;
  ++m_at;
  *value = m_arguments[m_at];
  // A "--" taken as a value ends nothing: the next one does.
  if (m_at == m_endOfOptions) {
    // In "-o -- -- f" the first "--" is the value of "-o", so the mark moves from 1 to 2 and "f"
    // is an operand.
    const auto next = std::find(m_arguments.begin() + static_cast<std::ptrdiff_t>(m_at) + 1, m_arguments.end(),
                                kEndOfOptions);
    m_endOfOptions = static_cast<std::size_t>(next - m_arguments.begin());
  }
  return true;
}

bool ToolArguments::AsksForHelp() const {
  return std::any_of(m_arguments.begin(), m_arguments.begin() + static_cast<std::ptrdiff_t>(m_endOfOptions),
                     [](const std::string& argument) { return argument == "--help" || argument == "-h"; });
}

std::vector<std::string> ToolArguments::Operands() const {
  std::vector<std::string> operands = m_arguments;
  // Only the marked "--" goes; later ones stay as operands.
  if (m_endOfOptions < operands.size()) operands.erase(operands.begin() + static_cast<std::ptrdiff_t>(m_endOfOptions));
  return operands;
}
