#pragma once
// CCommandLineInfo: what the program's arguments ask for. Switches begin
// with '-' (a '/' begins a path here): -p prints the file, -pt prints it to
// a printer, -dde, -Embedding, -Automation, -Register, -Unregister and
// -nologo (no splash window). The first other argument is the file; with a
// file and no switch the command is FileOpen, else FileNew.

#include "platform/framework/types/String.h"

class CCommandLineInfo {
 public:
  enum {
    FileNew,
    FileOpen,
    FilePrint,
    FilePrintTo,
    FileDDE,
    AppRegister,
    AppUnregister,
    FileNothing = -1
  } m_nShellCommand = FileNew;

  CCommandLineInfo() = default;
  virtual ~CCommandLineInfo() = default;

  // One argument: `flag` when it was a switch (the text without its '-'),
  // `last` for the last argument.
  virtual void ParseParam(LPCTSTR param, BOOL flag, BOOL last);

  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;

 private:
  void ParseFlag(const CString& flag);
  void ParseName(LPCTSTR param);
  void ParseLast(BOOL last);

  // Arguments -pt still expects: printer, driver, port.
  int m_printToArguments = 0;
};
