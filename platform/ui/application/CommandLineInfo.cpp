/*
 * Turns arguments, fed one at a time in order, into a command, a file name and printer names.
 * ParseParam sends switches to ParseFlag and the rest to ParseName; ParseLast settles the command
 * once the last has been seen.
 */
#include "platform/ui/application/CommandLineInfo.h"

#include "platform/base/strings/WideString.h"

void CCommandLineInfo::ParseParam(LPCTSTR param, BOOL flag, BOOL last) {
  if (flag) {
    ParseFlag(param);
  } else {
    ParseName(param);
  }
  ParseLast(last);
}

void CCommandLineInfo::ParseFlag(const CString& flag) {
  // Switches match without regard to case, and an unknown one changes nothing.
  auto is = [&](const char* name) { return StrCmpIAscii(static_cast<LPCTSTR>(flag), name) == 0; };
  if (is("p")) {
    m_nShellCommand = FilePrint;
  } else if (is("pt")) {
    m_nShellCommand = FilePrintTo;
    m_printToArguments = 3;
  } else if (is("dde")) {
    m_nShellCommand = FileDDE;
  } else if (is("Embedding")) {
    m_bRunEmbedded = TRUE;
    m_bShowSplash = FALSE;
  } else if (is("Automation")) {
    m_bRunAutomated = TRUE;
    m_bShowSplash = FALSE;
  } else if (is("Register") || is("Regserver")) {
    m_nShellCommand = AppRegister;
  } else if (is("Unregister") || is("Unregserver")) {
    m_nShellCommand = AppUnregister;
  } else if (is("nologo")) {
    m_bShowSplash = FALSE;
  }
}

void CCommandLineInfo::ParseName(LPCTSTR param) {
  if (m_strFileName.IsEmpty()) {
    m_strFileName = param;
    return;
  }
  if (m_nShellCommand != FilePrintTo || m_printToArguments == 0) return;
  // The count still due picks the field. After -pt, "a.kv4" becomes the file, the next name finds
  // 3 and is the printer, then 2 the driver, then 1 the port; further names are dropped.
  CString* target = m_printToArguments == 3 ? &m_strPrinterName : m_printToArguments == 2 ? &m_strDriverName : &m_strPortName;
  *target = param;
  --m_printToArguments;
}

void CCommandLineInfo::ParseLast(BOOL last) {
  // Only the untouched default becomes FileOpen, so -p with a file stays FilePrint.
  if (last && m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
}
