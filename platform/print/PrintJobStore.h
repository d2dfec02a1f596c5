#pragma once
// The job table of the printers: one key per job under the printer's key
// (Printers\<printer>\Jobs\<id>) with the job's document, course and
// counts, and one spool file per job in the spool directory that collects
// what the job writes until it is sent to the printer's port.
//
// Job ids are machine-wide ("Next Job Id" of the print root) and never
// reused while the counter runs: the counter is read and advanced under a
// lock that every printing process of every user shares (JobIdLockPath),
// past each number before a spool file is made with it (a process killed
// at any moment of taking its number leaves the number unused), and a
// spool file is only ever created new, so two jobs can never write into
// one file. A job whose
// data reached the port leaves the table, unless the printer keeps printed
// jobs (PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS); then it stays as printed.
//
// A job records the process that spools it by its life (ProcessLife),
// which tells whether that process still runs whatever the pid namespace,
// the user or the view of /proc of the process that asks. A job still
// spooling whose process has ended (killed, crashed) can never be finished: reading the
// queue or adding a job removes such jobs of every printer with their
// spool files, and adding a job also removes the named objects no process
// holds any more. So does a complete job that its process was sending to
// the port when it ended, or whose data could not be delivered, once that
// process has ended: nobody is left waiting for it, and sending it later
// would print a job its user was told had failed (or had given up on), or
// hang each new job on a port that hung the last. Each such job is named in
// the print system's log (CPrinterStore::LogPath) as it goes, with what is
// known of it: a job being sent records how much of it the port has taken,
// and its sending leaves a note of a port file it replaced or a command it
// started (CPortWriter::Holds), so one whose port holds it all is told as
// removed from the queue, one cut short as dropped, with the bytes the
// port had taken, and one whose port had not begun to take it (it waited
// for the port) as dropped with none of it sent. Paused jobs and jobs a printer keeps once printed stay. A
// spool file that no job names (its process was killed after making it and
// before recording its job) goes at the same look once nobody is making it,
// named in the log too: a process holds the file it makes locked until the
// job's record is written.
//
// A job cancelled is named in the log once, whatever moment the cancel
// comes at: by the process that cancels it, or, while it is being sent,
// by the process that sends it, which alone knows what its port took.

#include <string>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"
#include "platform/system/processes/ProcessLife.h"

struct JobRecord {
  DWORD id = 0;
  WString printer;
  WString document;
  WString outputFile;  // empty: the printer's port
  WString datatype;
  WString user;
  WString machine;
  WString statusText;
  DWORD status = 0;
  DWORD priority = 1;
  DWORD totalPages = 0;
  DWORD pagesPrinted = 0;
  DWORD size = 0;
  // How many of its bytes the port had taken when last told, while the job
  // is sent (counted as Size is).
  DWORD bytesSent = 0;
  // Whether the port has begun to take the job (CPortWriter::Progress: a
  // device or pipe open for it, a port file replaced by it, its command
  // started): until then the port has none of it.
  bool portTaking = false;
  SYSTEMTIME submitted{};
  ProcessLife owner;  // the process that spools the job
};

class CPrintJobStore {
 public:
  // Gives the job the next id, creates its empty spool file and records it
  // (a spool file that cannot be made or locked fails with the step, the
  // file and the system's words as its place),
  // holding the file locked until the record is written, with this process
  // as its owner. The error of this process's life file when it cannot be
  // made, with its place (the step, the file and why). ERROR_TIMEOUT when
  // no id could be had in time, with how long it waited and for what in
  // `place`; the error of the lock on the ids when it cannot be made, with
  // its place (the step, the file and why).
  static DWORD Add(JobRecord* job, std::string* place);
  static DWORD Get(WStringView printer, DWORD id, JobRecord* job);
  static DWORD Put(const JobRecord& job);
  // Removes the record and the spool file.
  static DWORD Remove(WStringView printer, DWORD id);
  // Cancels the job: removes it as Remove does, and names it in the log as
  // cancelled unless it is being sent, which tells its own cancel
  // (Despool), or was printed and kept; one that its driver set in error as
  // it was spooled, before it let it go, is named as failed, with its status
  // text as why. The process that spools the job finds it cancelled at its
  // next write (ERROR_PRINT_CANCELLED).
  static DWORD Cancel(WStringView printer, DWORD id);
  // The printer's jobs in the order they were submitted, after the jobs
  // abandoned by their ended processes were removed.
  static DWORD Ids(WStringView printer, std::vector<DWORD>* ids);
  // Removes the jobs of every printer that their ended process left
  // unfinished: still spooling, being sent, or failed to deliver; and the
  // spool files (named as SpoolFilePath names them) that no job of any
  // printer names and no process is making.
  static void RemoveAbandoned();
  static std::string SpoolFilePath(DWORD id);
  // The lock file of the machine root's job numbers, which every process
  // that prints there takes (CSharedLockFile) to read and advance the
  // counter, or to sweep the spool folder.
  static std::string JobIdLockPath();
  // Appends to the job's spool file and counts the bytes in the record;
  // ERROR_PRINT_CANCELLED for a job cancelled meanwhile; a failure of the
  // spool file with its place (the step, the file and the system's words;
  // a full disk with the spool folder), or of the record, that the print
  // system's settings failed, told whole (ERROR_EXTENDED_ERROR: "cannot
  // write the settings of the printer NAME in FILE: REASON").
  static DWORD Append(JobRecord* job, const void* data, DWORD bytes, std::string* place);
  // Sends a complete job's spool file to its output file or the printer's
  // port, recording as it goes how much of it the port has taken, and
  // records the outcome: printed (and removed unless the printer keeps
  // printed jobs), or JOB_STATUS_ERROR with the reason as status text and
  // the port or output file the data was for in `place` (or the port's
  // lock, when that failed: CPortWriter::Send). A port (or an output file)
  // takes one job at a time: a job waits while another is sent to it
  // (CPortLock). A job cancelled (its record removed) at any moment before
  // it is recorded as printed (before it is sent, as it waits or is sent,
  // or once its port has it all) stops there and fails with
  // ERROR_PRINT_CANCELLED, with how much of it the port had taken in
  // `place` ("N of its SIZE bytes"; empty when the port took none of it, a
  // port file keeping what it had), and is named in the log. A job whose
  // data already reached the printer (JOB_STATUS_COMPLETE) sends nothing
  // and is recorded as printed. An outcome that the print system's
  // settings could not take is told whole as that, as Append tells it.
  static DWORD Despool(JobRecord* job, std::string* place);
  // The first line of the print system's log that this process could not
  // write since it last asked, in words ("cannot write the print log PATH:
  // REASON"); empty when every line was written. The program that prints
  // tells it, so that no line is lost unsaid.
  static std::string TakeLogFailure();

 private:
  // Sends the spool file to `target` (Despool), leaving a job that fails in
  // error; `place` as CPortWriter::Send leaves it.
  static DWORD Send(JobRecord* job, const WString& target, std::string* place);
  // Names in the log a job its ended process left unsent, as it goes;
  // `held` when the port holds all of it by the note of its sending.
  static void LogRemoved(const JobRecord& job, bool held);
  // Removes the record and the files of the job in one write of the
  // registry, the record as it was in `job` when asked for.
  static DWORD Take(WStringView printer, DWORD id, JobRecord* job);
  // Whether the job is still in the table, asked as a write of the
  // registry, so that a removal under way (which takes the files of the
  // job first) is waited for.
  static bool Recorded(const JobRecord& job);
};
