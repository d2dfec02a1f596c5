#pragma once
// Delivers a job's data to a port. A port of the "Local Port" monitor is a
// file that receives the data (replaced by each job, whole or not at all,
// and made readable by its user only), or a device that takes it as it
// comes; a port of the "Command Port" monitor is a command line whose
// standard input is the job's data file. The command line is split at blanks
// and run without a shell, so the data can never change what runs; only an
// administrator can add ports.
//
// A port takes one job at a time (CPortLock): the sending waits while
// another job is sent to the same port. It also waits, without blocking,
// for a pipe that nobody reads yet. A job that is no longer wanted
// (cancelled) ends its wait and sends nothing, and one cancelled while it
// is sent stops at its next piece; a port file keeps what it had unless the
// job was still wanted at the moment the file was replaced.
//
// A port file that was replaced, or a command that was started, holds the
// whole job even if the sending process ends the next moment, before it
// could count what the port had taken. So that this can still be told, the
// sending leaves a note beside the data file (NotePath) just before that
// moment; the note goes with the data file.

#include <functional>
#include <string>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

class CPortWriter {
 public:
  // Told how many bytes of the data the port has taken: a device or a pipe
  // takes the data as it comes (told 0 once it is open for the job, then
  // every kProgressStep bytes and once more when the sending ends); a file
  // takes it all at once, when it is complete; a command holds it all once
  // it runs, as it reads the data file itself. What a port has taken it
  // keeps even if the sending process ends.
  using Progress = std::function<void(ULONGLONG taken)>;
  static constexpr ULONGLONG kProgressStep = ULONGLONG{1} << 20;

  // What a sending tells the job it sends and asks of it as it goes. Each
  // may be left empty: nothing told, a job always wanted, a step run as it
  // comes.
  struct Sending {
    Progress progress;
    // Whether the job is still to be sent (it was not cancelled): asked
    // while the job waits for its port and before each piece of data.
    std::function<bool()> wanted;
    // Runs `deliver`, the step that hands the port the whole job at once
    // (a port file's replacement, a command's start), only if the job is
    // still wanted, and at one moment with any cancel of the job, so that a
    // cancel comes either before it (ERROR_PRINT_CANCELLED, nothing
    // delivered) or once the port has the job.
    std::function<DWORD(const std::function<DWORD()>& deliver)> deliverIfWanted;
  };

  // ERROR_SUCCESS, ERROR_PRINT_CANCELLED for a job no longer wanted,
  // ERROR_UNKNOWN_PORT for a port that is not installed, the error of the
  // command, that of the port's lock (CPortLock::Acquire) with its place in
  // `place`, or a failure of the port's file, device or pipe with what it
  // was doing, on which file, and the system's words in `place`
  // (StepFailure: a full disk with the port as its place), a device or
  // pipe that failed part way through saying how much of the job it had
  // taken.
  static DWORD Send(WStringView port, const std::string& dataFile, const Sending& sending, std::string* place);
  // Writes the data file into a file of the caller's choice (print to file).
  static DWORD CopyToFile(const std::string& dataFile, const std::string& target, const Sending& sending,
                          std::string* place);
  // Whether the port holds the whole of the data file by its note: the
  // port's file (`target`: the port, or the caller's file) is still the
  // file the data was copied into, or the port's command was started on it.
  static bool Holds(const std::string& dataFile, const std::string& target);
  static std::string NotePath(const std::string& dataFile);
};
