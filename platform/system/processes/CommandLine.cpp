/*
 * Turns a command line into arguments and back. Both SplitCommandLine overloads run one template,
 * which reads the program name by a simpler rule and then walks the rest with a single index.
 * JoinCommandLine goes the other way through QuoteArgument, whose escaping must stay matched to
 * what the split undoes.
 */
#include "platform/system/processes/CommandLine.h"

namespace {

template <typename Char>
bool IsBlank(Char c) {
  return c == Char(' ') || c == Char('\t');
}

template <typename String, typename View>
std::vector<String> Split(View line) {
  using Char = typename String::value_type;
  std::vector<String> arguments;
  size_t i = 0;
  const size_t n = line.size();

  // The program name: no escapes, a quote only brackets it.
  String program;
  if (i < n && line[i] == Char('"')) {
    ++i;
    while (i < n && line[i] != Char('"')) program += line[i++];
    if (i < n) ++i;
  } else {
    while (i < n && !IsBlank(line[i])) program += line[i++];
  }
  // An empty line has no arguments, while one that starts with a blank still yields an empty
  // program name.
  if (n == 0) return arguments;
  arguments.push_back(program);

  for (;;) {
    while (i < n && IsBlank(line[i])) ++i;
    if (i >= n) break;
    String argument;
    // Lives per argument, so an unclosed quote takes the rest of the line, and "" alone still
    // gives an empty argument.
    bool quoted = false;
    while (i < n && (quoted || !IsBlank(line[i]))) {
      if (line[i] == Char('\\')) {
        size_t slashes = 0;
        while (i < n && line[i] == Char('\\')) {
          ++slashes;
          ++i;
        }
        // Three backslashes and a quote give 3 / 2 = 1 backslash and a literal quote.
        if (i < n && line[i] == Char('"')) {
          argument.append(slashes / 2, Char('\\'));
          if (slashes % 2 == 1) {
            argument += Char('"');
            ++i;
          }
          // An even run leaves the quote to the code below.
        } else {
          argument.append(slashes, Char('\\'));
        }
        continue;
      }
      if (line[i] == Char('"')) {
        // The quoted part stays open after the pair: "a""b c" is the one argument a"b c.
        if (quoted && i + 1 < n && line[i + 1] == Char('"')) {
          argument += Char('"');
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      argument += line[i++];
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  return Split<std::string>(commandLine);
}

std::vector<WString> SplitCommandLine(WStringView commandLine) { return Split<WString>(commandLine); }

std::string QuoteArgument(std::string_view argument) {
  // An unquoted empty argument would vanish in the split. Backslashes alone need no quotes, as
  // they are literal there.
  const bool needsQuotes = argument.empty() || argument.find_first_of(" \t\"") != std::string_view::npos;
  if (!needsQuotes) return std::string(argument);
  std::string out = "\"";
  size_t slashes = 0;
  // A run of backslashes is held back until the character after it shows whether to double it.
  for (char c : argument) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
    slashes = 0;
    out += c;
  }
  // Backslashes before the closing quote are doubled too.
  out.append(slashes * 2, '\\');
  out += '"';
  return out;
}

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    // An empty argument is written as two quotes, so the line is empty only before the first one.
    if (!line.empty()) line += ' ';
    line += QuoteArgument(argument);
  }
  return line;
}
