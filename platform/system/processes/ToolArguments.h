#pragma once
// A command-line tool's arguments, read the way the standard tools read
// theirs: options and operands in any order, and a lone "--" that ends the
// options, after which every argument is an operand whatever it begins
// with, so that "-- -dash.kv4" names the file "-dash.kv4". The "--" itself
// is no argument. An option's value is the argument after it, whatever that
// is ("--spool-stream --" writes into a file named "--").

#include <string>
#include <vector>

class ToolArguments {
 public:
  // The arguments of main() after the program's name.
  ToolArguments(int argc, char** argv);
  explicit ToolArguments(std::vector<std::string> arguments);

  // Moves to the next argument, over the "--" that ends the options; false
  // past the last one.
  bool Next();
  // The argument moved to.
  const std::string& Current() const { return m_arguments[m_at]; }
  // Whether the argument moved to is an option: it begins with '-', is more
  // than "-" alone (which names the standard input or output to many
  // tools), and comes before the end of the options.
  bool IsOption() const;
  // Takes the argument after the current one as the current option's
  // value; false when there is none.
  bool TakeValue(std::string* value);

  // Whether "--help" or "-h" is among the arguments before the end of the
  // options.
  bool AsksForHelp() const;
  // Every argument but the "--" that ends the options, for a tool that
  // takes no option but its help and reads every argument as an operand.
  std::vector<std::string> Operands() const;

 private:
  std::vector<std::string> m_arguments;
  std::size_t m_at = 0;
  bool m_started = false;
  // Where the first "--" stands (the count of arguments when none does).
  std::size_t m_endOfOptions = 0;
};
