#pragma once
// The pre-print status program (driver key "PrePrnI"): the driver UI starts
// it for a job with the command line "<name>,<data file>,<printer>,<n>,<flag>"
// where <name> is the job's status block ("OndixPPEXESMNAME" and the job
// id). It holds the block's "_PRAM" mutex while it runs, gives the job its
// go-ahead through the block's reply word, and ends once printing has
// begun or the job is over.

#include <string>

#include "platform/base/strings/WideString.h"

struct PrePrintArguments {
  WString blockName;
  WString dataFile;
  WString printerName;
};

// Parses the command line (the arguments after the program name, joined by
// spaces); false for a line that does not name a job's status block.
bool ParsePrePrintArguments(const std::string& line, PrePrintArguments* arguments);

// Runs the program for a job; its exit code.
int RunPrePrint(const PrePrintArguments& arguments, unsigned waitForBlockMs, unsigned waitForJobMs);
