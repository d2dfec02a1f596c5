#pragma once
// The printer calls over the printer store (PrinterStore.h): opening
// printers, their settings, drivers, ports, printer data and the default
// printer, each in a wide and a narrow form. Narrow texts and string data
// pass through the ANSI code page; a narrow DEVMODE is the DEVMODEA form.
//
// Results follow Windows: BOOL calls set the last error; the data calls
// answer the error. A buffer that is too small gives
// ERROR_INSUFFICIENT_BUFFER (ERROR_MORE_DATA for printer data) with the
// size needed; an enumeration that finds nothing succeeds with 0 bytes
// needed. A null printer name opens the local print server, which answers
// the server value "DefaultSpoolDirectory".
//
// Rights: PRINTER_ACCESS_USE is always granted; PRINTER_ACCESS_ADMINISTER,
// DELETE and the other changing rights only to a process that may write
// the machine hive (ERROR_ACCESS_DENIED otherwise). SetPrinter and
// SetPrinterData need PRINTER_ACCESS_ADMINISTER, DeletePrinter needs DELETE.

#include "platform/base/types/WinTypes.h"
#include "platform/print/DevMode.h"
#include "platform/print/PrinterInfo.h"

BOOL OpenPrinterW(LPWSTR printerName, HANDLE* printer, PRINTER_DEFAULTSW* defaults);
BOOL OpenPrinterA(LPSTR printerName, HANDLE* printer, PRINTER_DEFAULTSA* defaults);
BOOL ClosePrinter(HANDLE printer);

// Levels 1, 2, 4 and 5.
BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD bufferBytes, LPDWORD neededBytes,
                   LPDWORD returned);
BOOL EnumPrintersA(DWORD flags, LPSTR name, DWORD level, LPBYTE buffer, DWORD bufferBytes, LPDWORD neededBytes,
                   LPDWORD returned);
BOOL GetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD bufferBytes, LPDWORD neededBytes);
BOOL GetPrinterA(HANDLE printer, DWORD level, LPBYTE buffer, DWORD bufferBytes, LPDWORD neededBytes);
// Level 2 with command 0. A null pDevMode keeps the stored DEVMODE; the
// security descriptor, status and job count are not settable.
BOOL SetPrinterW(HANDLE printer, DWORD level, LPBYTE info, DWORD command);
BOOL SetPrinterA(HANDLE printer, DWORD level, LPBYTE info, DWORD command);

// Levels 1, 2 and 3; a null environment is the current one.
BOOL GetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD bufferBytes,
                       LPDWORD neededBytes);
BOOL GetPrinterDriverA(HANDLE printer, LPSTR environment, DWORD level, LPBYTE buffer, DWORD bufferBytes,
                       LPDWORD neededBytes);
// The installed drivers, levels 1, 2 and 3, in the order of their names;
// the server must be this machine and the environment the current one.
BOOL EnumPrinterDriversW(LPWSTR serverName, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD bufferBytes,
                         LPDWORD neededBytes, LPDWORD returned);
BOOL EnumPrinterDriversA(LPSTR serverName, LPSTR environment, DWORD level, LPBYTE buffer, DWORD bufferBytes,
                         LPDWORD neededBytes, LPDWORD returned);
BOOL GetPrinterDriverDirectoryW(LPWSTR serverName, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD bufferBytes,
                                LPDWORD neededBytes);
BOOL GetPrinterDriverDirectoryA(LPSTR serverName, LPSTR environment, DWORD level, LPBYTE buffer, DWORD bufferBytes,
                                LPDWORD neededBytes);

// The driver's document settings: the printer driver's configuration
// module answers through its export "DrvDocumentProperties" (window,
// printer, device name, out, in, mode), with IDOK or IDCANCEL after a
// prompt (DM_IN_PROMPT), the size of its DEVMODE for mode 0, and a
// negative value on failure. -1 (ERROR_PROC_NOT_FOUND) when the module
// has no such export.
LONG DocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName, PDEVMODEW out, PDEVMODEW in, DWORD mode);
// The same with narrow names and DEVMODEA records (out may be in): mode 0
// answers the narrow record's size, which is what out must hold.
LONG DocumentPropertiesA(HWND window, HANDLE printer, LPSTR deviceName, PDEVMODEA out, PDEVMODEA in, DWORD mode);
// What the printer's driver can do (DC_* of DriverUi.h), for a DEVMODE or
// the printer's own: answered by the driver's configuration module,
// kDeviceCapabilitiesError when the printer or the answer is missing. The
// port is not used.
DWORD DeviceCapabilitiesW(LPCWSTR device, LPCWSTR port, WORD capability, LPWSTR output, const DEVMODEW* devMode);

// Printer data: GetPrinterData/SetPrinterData use the key "PrinterDriverData".
DWORD GetPrinterDataW(HANDLE printer, LPWSTR valueName, LPDWORD type, LPBYTE data, DWORD size, LPDWORD needed);
DWORD GetPrinterDataA(HANDLE printer, LPSTR valueName, LPDWORD type, LPBYTE data, DWORD size, LPDWORD needed);
DWORD GetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                        LPDWORD needed);
DWORD GetPrinterDataExA(HANDLE printer, LPCSTR keyName, LPCSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                        LPDWORD needed);
DWORD SetPrinterDataW(HANDLE printer, LPWSTR valueName, DWORD type, LPBYTE data, DWORD size);
DWORD SetPrinterDataA(HANDLE printer, LPSTR valueName, DWORD type, LPBYTE data, DWORD size);
DWORD SetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, DWORD type, LPBYTE data, DWORD size);
DWORD SetPrinterDataExA(HANDLE printer, LPCSTR keyName, LPCSTR valueName, DWORD type, LPBYTE data, DWORD size);

// `chars` is the buffer's size in characters, terminator included. No
// default is ERROR_FILE_NOT_FOUND; a win.ini that is there but cannot be
// read is ERROR_EXTENDED_ERROR with the file and why as its place.
BOOL GetDefaultPrinterW(LPWSTR buffer, LPDWORD chars);
BOOL GetDefaultPrinterA(LPSTR buffer, LPDWORD chars);
// The user's default printer; a null or empty name keeps a default that
// exists, or makes the first installed printer the default.
BOOL SetDefaultPrinterW(LPCWSTR printerName);
BOOL SetDefaultPrinterA(LPCSTR printerName);

// Installing. AddPrinterDriver takes the files where they are;
// AddPrinterDriverEx with APD_COPY_ALL_FILES or APD_COPY_NEW_FILES copies
// them into the driver directory first. Levels 2 and 3.
BOOL AddPrinterDriverW(LPWSTR serverName, DWORD level, LPBYTE info);
BOOL AddPrinterDriverA(LPSTR serverName, DWORD level, LPBYTE info);
BOOL AddPrinterDriverExW(LPWSTR serverName, DWORD level, LPBYTE info, DWORD copyFlags);
BOOL AddPrinterDriverExA(LPSTR serverName, DWORD level, LPBYTE info, DWORD copyFlags);
// Level 2; answers a handle with PRINTER_ALL_ACCESS, or null.
HANDLE AddPrinterW(LPWSTR serverName, DWORD level, LPBYTE info);
HANDLE AddPrinterA(LPSTR serverName, DWORD level, LPBYTE info);
BOOL DeletePrinter(HANDLE printer);
// Level 1. The monitor says what the port is: kLocalPortMonitor (the port
// name is a file the printer's data goes to) or kCommandPortMonitor (the
// port name is a command that receives it).
BOOL AddPortExW(LPWSTR serverName, DWORD level, LPBYTE info, LPWSTR monitorName);
BOOL AddPortExA(LPSTR serverName, DWORD level, LPBYTE info, LPSTR monitorName);
BOOL EnumPortsW(LPWSTR serverName, DWORD level, LPBYTE buffer, DWORD bufferBytes, LPDWORD neededBytes,
                LPDWORD returned);
BOOL EnumPortsA(LPSTR serverName, DWORD level, LPBYTE buffer, DWORD bufferBytes, LPDWORD neededBytes,
                LPDWORD returned);

inline constexpr WCHAR kLocalPortMonitor[] = u"Local Port";
inline constexpr WCHAR kCommandPortMonitor[] = u"Command Port";
