#pragma once
// What every command-line tool does with its files, so that they all behave
// like the system's own tools: a missing, unreadable, empty or folder input
// gets one line naming the file and the reason ("cannot read x.prn: Is a
// directory"), and an output is written to a temporary file in its folder
// and renamed over the old one only when it is complete.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/runtime/ByteWindow.h"
#include "platform/base/runtime/GrowingBuffer.h"
#include "platform/base/runtime/UsableMemory.h"

// The most a print job's data can be: the print system counts a job's bytes
// in 32 bits, so no spool stream or port file is ever larger.
constexpr std::uint64_t kPrintJobDataLimit = 0xFFFFFFFFu;

// The whole of an input file; false with "cannot read PATH: REASON" in
// `error` (and nothing held) when it cannot be read, is empty, is a device
// or anything else that is neither a file nor a pipe, or holds more than
// `limit` bytes or more than the reader can hold of the `memory` free. A
// file is refused by its size before anything is read, when it is larger
// than the memory free. A pipe, whose size nobody knows, is held as it is
// read, in room that is never made larger than half of the memory free
// when it grows (the bytes held already no longer free), so that its
// reader and the other programs keep the rest; a pipe that needs more, or
// more than `limit`, is refused. A pipe is read until its writer closes
// it, as any reader of a pipe does (`<(cmd)`, `/dev/stdin`); a named pipe
// that no program holds open for writing is refused at once as empty,
// never waited for.
bool ReadToolInput(const std::string& path, GrowingBuffer* bytes, std::string* error, std::uint64_t limit = UINT64_MAX,
                   const FreeMemory& memory = UsableMemory);

// Whether an input that another reader opens by its name (the profile
// calls, an image loader) is one it can read: false with "cannot read
// PATH: REASON" in `error` for what ReadToolInput refuses, and for a pipe,
// whose size nobody knows before it is read and which that reader's own
// open could wait on for ever.
bool CheckToolInputFile(const std::string& path, std::string* error, std::uint64_t limit = UINT64_MAX,
                        std::uint64_t memory = UsableMemory());

// An input read in pieces, opened and refused as ReadToolInput opens and
// refuses one, for a tool that walks it once (a spool stream, printer
// data) and so holds no more of it than it looks at: its memory is not
// what bounds it, only `limit` is.
class ToolInput {
 public:
  ToolInput() = default;
  ~ToolInput();
  ToolInput(const ToolInput&) = delete;
  ToolInput& operator=(const ToolInput&) = delete;

  // False with "cannot read PATH: REASON" in `error`. `memory` is what a
  // reader that holds the input whole can hold: a file larger than that is
  // refused by its size; a pipe is bounded by the reader as it holds it.
  bool Open(const std::string& path, std::string* error, std::uint64_t limit = UINT64_MAX,
            std::uint64_t memory = UINT64_MAX);
  // Up to `most` of the input's next bytes into `into`: how many, 0 at its
  // end and once it cannot be read further (Failed tells which). A pipe
  // that passes the bound or that nothing was written into cannot.
  std::size_t Read(std::uint8_t* into, std::size_t most);
  // Whether the reading failed, with "cannot read PATH: REASON" in `error`.
  bool Failed(std::string* error) const;
  bool IsPipe() const { return m_pipe; }
  // The open file, for a reader that maps it rather than reads it.
  int Descriptor() const { return m_fd; }
  // A file's size when it was opened; 0 for a pipe.
  std::uint64_t FileSize() const { return m_size; }
  // The input as a source for a ByteWindow (reading it as Read does, while
  // this object lives), and its length as the window takes it: UINT64_MAX
  // for a pipe, whose length is not known before it is read.
  ByteSource Source() {
    return [this](std::uint8_t* into, std::size_t most) { return Read(into, most); };
  }
  std::uint64_t SourceSize() const { return m_pipe ? UINT64_MAX : m_size; }

 private:
  std::size_t Stop(const std::string& reason);

  std::string m_path;
  int m_fd = -1;
  bool m_pipe = false;
  std::uint64_t m_size = 0;
  std::uint64_t m_limit = UINT64_MAX;
  std::uint64_t m_memory = UINT64_MAX;
  std::uint64_t m_read = 0;
  std::string m_failure;
};

// What a reader of its own (a label document's, a picture loader) takes,
// as far as its first bytes tell: how many of them tell, whether they start
// one, and the reason for an input that does not start so, in the reader's
// own words.
struct ToolInputFormat {
  std::size_t headBytes;
  std::function<bool(std::span<const std::uint8_t> head)> starts;
  std::string notOne;
};

// An input that a reader of its own reads (a label document, a picture),
// given as a file or as a pipe (`<(cmd)`, /dev/stdin): a file is that
// reader's to open by its name; a pipe, which can be read only once and has
// no size, is looked at first: one that does not start as the format's
// input is refused at once, with none of it read past its first bytes; one
// that does is held whole, as ReadToolInput holds a pipe and within the
// same bounds, and the reader reads the bytes held while this object lives.
class NamedToolInput {
 public:
  // False with "cannot read PATH: REASON" in `error`.
  bool Open(const std::string& path, const ToolInputFormat& format, std::string* error,
            std::uint64_t limit = UINT64_MAX, const FreeMemory& memory = UsableMemory);
  // The name the input was given by: the file the reader opens, or the
  // pipe whose bytes are held.
  const std::string& Path() const { return m_path; }
  // Whether the input was a pipe, held whole: its reader reads Bytes().
  bool Held() const { return m_pipe; }
  std::span<const std::uint8_t> Bytes() const { return m_held.Bytes(); }

 private:
  std::string m_path;
  bool m_pipe = false;
  GrowingBuffer m_held;
};

// Replaces the whole of an output file; false with "cannot write PATH:
// REASON" in `error`, and the old file (if any) as it was.
bool WriteToolOutput(const std::string& path, std::string_view bytes, std::string* error);

// Whether a file or folder name given to a tool names one: an empty name
// names none, and is refused as the system refuses it, false with "cannot
// VERB : No such file or directory" in `error`. A tool asks where it would
// otherwise take an empty name for none given, or join a file's name to
// it, which names a file of the root folder.
bool CheckNamed(const std::string& path, const char* verb, std::string* error);

// Whether an output file can be made (it is named, its folder is there and
// may be written); false with "cannot write PATH: REASON" in `error`.
// Tools ask before long work, so that a wrong path is told at once.
bool CanWriteInto(const std::string& path, std::string* error);

// Whether files can be made in a folder (it is named, is there, is a
// folder and may be written); false with "cannot write into FOLDER:
// REASON" in `error`. A tool that writes its files into a folder asks
// before it writes any.
bool CanWriteIntoFolder(const std::string& folder, std::string* error);

// Whether files can be looked for in a folder by their names (it is named,
// is there, is a folder and may be searched); false with "cannot read
// FOLDER: REASON" in `error`. A tool that looks for files in folders it is
// given asks before it looks in any.
bool CanReadFromFolder(const std::string& folder, std::string* error);
