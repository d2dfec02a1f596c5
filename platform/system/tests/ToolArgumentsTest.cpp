// A tool's arguments as the standard tools read them: "--" ends the
// options, an option's value is whatever follows it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/processes/ToolArguments.h"

namespace {

// The walk a tool makes through its arguments, "-o" taking a value: each
// option as "opt:", its value as "=", each operand as "file:".
std::string Walk(const std::vector<std::string>& given) {
  std::string walk;
  for (ToolArguments arguments(given); arguments.Next();) {
    if (!arguments.IsOption()) {
      walk += "file:" + arguments.Current() + " ";
      continue;
    }
    walk += "opt:" + arguments.Current();
    std::string value;
    if (arguments.Current() == "-o" && arguments.TakeValue(&value)) walk += "=" + value;
    walk += " ";
  }
  return walk;
}

TEST(ToolArguments, DoubleDashEndsTheOptionsAndAnOptionTakesAnyValue) {
  const struct {
    std::vector<std::string> given;
    const char* walk;
  } cases[] = {
      {{"-x", "a", "-o", "b", "c"}, "opt:-x file:a opt:-o=b file:c "},
      {{"--", "-dash.kv4", "--help", "-"}, "file:-dash.kv4 file:--help file:- "},
      {{"-x", "--", "-y", "--"}, "opt:-x file:-y file:-- "},
      {{"-o", "--", "-y", "--", "-z"}, "opt:-o=-- opt:-y file:-z "},
      {{"-o"}, "opt:-o "},
      {{"-", ""}, "file:- file: "},
      {{}, ""},
  };
  for (const auto& c : cases) {
    std::string given;
    for (const std::string& argument : c.given) given += "'" + argument + "' ";
    EXPECT_EQ(Walk(c.given), c.walk) << given;
  }
}

TEST(ToolArguments, HelpIsAskedOnlyBeforeTheEndOfTheOptions) {
  EXPECT_TRUE(ToolArguments({"a", "--help"}).AsksForHelp());
  EXPECT_TRUE(ToolArguments({"-h", "--"}).AsksForHelp());
  EXPECT_FALSE(ToolArguments({"--", "--help", "-h"}).AsksForHelp());
  EXPECT_FALSE(ToolArguments({"-help"}).AsksForHelp());
  EXPECT_EQ(ToolArguments({"-x", "--", "--", "b"}).Operands(), (std::vector<std::string>{"-x", "--", "b"}));
  char program[] = "tool", first[] = "--", second[] = "-a";
  char* argv[] = {program, first, second};
  EXPECT_EQ(ToolArguments(3, argv).Operands(), std::vector<std::string>{"-a"});
}

}  // namespace
