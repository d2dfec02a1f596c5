#pragma once
// What every command-line tool does with its files, so that they all behave
// like the system's own tools: a missing, unreadable, empty or folder input
// gets one line naming the file and the reason ("cannot read x.prn: Is a
// directory"), and an output is written to a temporary file in its folder
// and renamed over the old one only when it is complete.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/runtime/UsableMemory.h"

// The most a print job's data can be: the print system counts a job's bytes
// in 32 bits, so no spool stream or port file is ever larger.
constexpr std::uint64_t kPrintJobDataLimit = 0xFFFFFFFFu;

// The whole of an input file; false with "cannot read PATH: REASON" in
// `error` when it cannot be read, is empty, is a device or anything else
// that is neither a file nor a pipe, or holds more than `limit` bytes or
// more than the `memory` the reader can use to hold it. A file is refused
// by its size before anything is read; a pipe, whose size nobody knows, is
// read until it passes the smaller of the two, and never takes more memory
// than that on the way. A pipe is read until its writer closes it, as any
// reader of a pipe does (`<(cmd)`, `/dev/stdin`); a named pipe that no
// program holds open for writing is refused at once as empty, never
// waited for.
bool ReadToolInput(const std::string& path, std::vector<std::uint8_t>* bytes, std::string* error,
                   std::uint64_t limit = UINT64_MAX, std::uint64_t memory = UsableMemory());

// Whether an input that another reader opens by its name (the profile
// calls, an image loader) is one it can read: false with "cannot read
// PATH: REASON" in `error` for what ReadToolInput refuses, and for a pipe,
// whose size nobody knows before it is read and which that reader's own
// open could wait on for ever.
bool CheckToolInputFile(const std::string& path, std::string* error, std::uint64_t limit = UINT64_MAX,
                        std::uint64_t memory = UsableMemory());

// Replaces the whole of an output file; false with "cannot write PATH:
// REASON" in `error`, and the old file (if any) as it was.
bool WriteToolOutput(const std::string& path, std::string_view bytes, std::string* error);

// Whether an output file can be made (its folder is there and may be
// written); false with "cannot write PATH: REASON" in `error`. Tools ask
// before long work, so that a wrong path is told at once.
bool CanWriteInto(const std::string& path, std::string* error);

// Whether the tool is asked for its usage: an argument "--help" or "-h".
bool AsksForHelp(int argc, char** argv);
