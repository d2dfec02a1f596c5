/*
 * Silences started programs for the object's lifetime, if asked, through a process-wide switch.
 */
#include "tools/print/QuietOutput.h"

#include "platform/system/processes/Process.h"

QuietOutput::QuietOutput(bool quiet) : m_quiet(quiet) {
  if (m_quiet) SetStartedProgramsQuiet(true);
}

QuietOutput::~QuietOutput() {
  if (m_quiet) SetStartedProgramsQuiet(false);
}
