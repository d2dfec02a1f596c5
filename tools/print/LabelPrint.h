#pragma once
// Printing pages to an installed printer the way the label designer does:
// a printer context of the printer with its own settings changed for the
// job (copies, collation, two-sided, booklet), one page drawn after the
// other. With a spool-stream file the driver's record stream of the job
// goes to that file instead of the printer, for looking at it with
// spooldump: the driver captures this process's job and no other, nothing
// of the job reaches the printer's port, and the file is replaced only once
// the stream is whole.

#include <functional>
#include <string>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

struct LabelPrintOptions {
  WString printer;  // empty: the default printer
  // The printer's settings the job starts from (a wide DEVMODE of our
  // driver); empty: the printer's own.
  std::vector<BYTE> devMode;
  int copies = 1;
  bool collate = false;
  bool twoSided = false;
  bool booklet = false;
  std::string spoolStream;
};

// Draws page `index` (from 0) into the printer context; false (with the
// reason) stops the job.
using PageDrawer = std::function<bool(HDC dc, int index, std::string* error)>;

// The printer a job of `options` prints on: the one named, else the
// default printer; false with the reason when there is none.
bool JobPrinterName(const LabelPrintOptions& options, WString* name, std::string* error);

// Prints `pages` pages as document `name`; false with the reason.
bool PrintLabelJob(const LabelPrintOptions& options, const std::string& name, int pages, const PageDrawer& draw,
                   std::string* error);
