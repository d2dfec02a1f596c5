/*
 * Defines the binary contract between the printer calls and their callers: flag bits, access masks
 * and the records of each information level. Every record is a template on the character type,
 * with a W and an A form. Only the pointed-to types differ between the two, so both forms have the
 * same layout and the size checks on the W forms cover the A forms too. Field order and width must
 * not change, since callers read these records straight from their buffers.
 */
#pragma once
// The records and constants of the printer calls (WinSpool.h). Records
// returned by the calls live in the caller's buffer: the fixed records
// first, then the strings and DEVMODEs they point at.

#include "platform/base/types/SecurityAttributes.h"
#include "platform/base/types/WinTypes.h"
#include "platform/print/DevMode.h"

// EnumPrinters flags.
constexpr DWORD PRINTER_ENUM_DEFAULT = 0x00000001;
constexpr DWORD PRINTER_ENUM_LOCAL = 0x00000002;
constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x00000004;
constexpr DWORD PRINTER_ENUM_NAME = 0x00000008;
constexpr DWORD PRINTER_ENUM_ICON8 = 0x00800000;

// Printer attributes.
constexpr DWORD PRINTER_ATTRIBUTE_QUEUED = 0x00000001;
constexpr DWORD PRINTER_ATTRIBUTE_DIRECT = 0x00000002;
// AddPrinter makes a printer with this bit the machine's default, even when another default is
// set.
constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x00000004;
constexpr DWORD PRINTER_ATTRIBUTE_SHARED = 0x00000008;
constexpr DWORD PRINTER_ATTRIBUTE_NETWORK = 0x00000010;
constexpr DWORD PRINTER_ATTRIBUTE_HIDDEN = 0x00000020;
// GetPrinter assumes this bit alone for a stored printer that has no Attributes value.
constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;
constexpr DWORD PRINTER_ATTRIBUTE_RAW_ONLY = 0x00001000;

// Access rights.
constexpr ACCESS_MASK SERVER_ACCESS_ADMINISTER = 0x00000001;
constexpr ACCESS_MASK SERVER_ACCESS_ENUMERATE = 0x00000002;
// Server and printer rights use different bits (1 and 2, 4 and 8), so one access mask can hold
// either kind without confusion.
constexpr ACCESS_MASK PRINTER_ACCESS_ADMINISTER = 0x00000004;
constexpr ACCESS_MASK PRINTER_ACCESS_USE = 0x00000008;
constexpr ACCESS_MASK SERVER_ALL_ACCESS = STANDARD_RIGHTS_REQUIRED | SERVER_ACCESS_ADMINISTER | SERVER_ACCESS_ENUMERATE;
constexpr ACCESS_MASK SERVER_READ = STANDARD_RIGHTS_READ | SERVER_ACCESS_ENUMERATE;
constexpr ACCESS_MASK PRINTER_ALL_ACCESS = STANDARD_RIGHTS_REQUIRED | PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE;
constexpr ACCESS_MASK PRINTER_READ = STANDARD_RIGHTS_READ | PRINTER_ACCESS_USE;
constexpr ACCESS_MASK PRINTER_WRITE = STANDARD_RIGHTS_WRITE | PRINTER_ACCESS_USE;
constexpr ACCESS_MASK PRINTER_EXECUTE = STANDARD_RIGHTS_EXECUTE | PRINTER_ACCESS_USE;

// AddPrinterDriverEx flags.
constexpr DWORD APD_STRICT_UPGRADE = 0x00000001;
constexpr DWORD APD_STRICT_DOWNGRADE = 0x00000002;
// Either copy flag makes AddDriver copy the files into the driver directory; with both set,
// copying all wins.
constexpr DWORD APD_COPY_ALL_FILES = 0x00000004;
constexpr DWORD APD_COPY_NEW_FILES = 0x00000008;

template <class Ch>
struct PrinterDefaultsT {
  Ch* pDatatype;
  DevModeT<Ch>* pDevMode;
  ACCESS_MASK DesiredAccess;
};
using PRINTER_DEFAULTSW = PrinterDefaultsT<WCHAR>;
using PRINTER_DEFAULTSA = PrinterDefaultsT<char>;
using LPPRINTER_DEFAULTSW = PRINTER_DEFAULTSW*;
using LPPRINTER_DEFAULTSA = PRINTER_DEFAULTSA*;

template <class Ch>
struct PrinterInfo1T {
  DWORD Flags;
  Ch* pDescription;
  Ch* pName;
  Ch* pComment;
};
using PRINTER_INFO_1W = PrinterInfo1T<WCHAR>;
using PRINTER_INFO_1A = PrinterInfo1T<char>;

// The server name comes before the printer name here, while PrinterInfo4T has them the other way
// round, so fill these records by field name.
template <class Ch>
struct PrinterInfo2T {
  Ch* pServerName;
  Ch* pPrinterName;
  Ch* pShareName;
  Ch* pPortName;
  Ch* pDriverName;
  Ch* pComment;
  Ch* pLocation;
  DevModeT<Ch>* pDevMode;
  Ch* pSepFile;
  Ch* pPrintProcessor;
  Ch* pDatatype;
  Ch* pParameters;
  void* pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};
using PRINTER_INFO_2W = PrinterInfo2T<WCHAR>;
using PRINTER_INFO_2A = PrinterInfo2T<char>;
using PPRINTER_INFO_2W = PRINTER_INFO_2W*;
using PPRINTER_INFO_2A = PRINTER_INFO_2A*;
// 13 pointers of 8 bytes and 8 DWORDs of 4: 104 + 32 = 136.
static_assert(sizeof(PRINTER_INFO_2W) == 136);

template <class Ch>
struct PrinterInfo4T {
  Ch* pPrinterName;
  Ch* pServerName;
  DWORD Attributes;
};
using PRINTER_INFO_4W = PrinterInfo4T<WCHAR>;
using PRINTER_INFO_4A = PrinterInfo4T<char>;

template <class Ch>
struct PrinterInfo5T {
  Ch* pPrinterName;
  Ch* pPortName;
  DWORD Attributes;
  DWORD DeviceNotSelectedTimeout;
  DWORD TransmissionRetryTimeout;
};
using PRINTER_INFO_5W = PrinterInfo5T<WCHAR>;
using PRINTER_INFO_5A = PrinterInfo5T<char>;
// Two pointers and three DWORDs make 28 bytes, padded to 32 so that the pointers stay aligned in
// an array of records.
static_assert(sizeof(PRINTER_INFO_5W) == 32);

template <class Ch>
struct DriverInfo1T {
  Ch* pName;
};
using DRIVER_INFO_1W = DriverInfo1T<WCHAR>;
using DRIVER_INFO_1A = DriverInfo1T<char>;

template <class Ch>
struct DriverInfo2T {
  DWORD cVersion;
  Ch* pName;
  Ch* pEnvironment;
  Ch* pDriverPath;
  Ch* pDataFile;
  Ch* pConfigFile;
};
using DRIVER_INFO_2W = DriverInfo2T<WCHAR>;
using DRIVER_INFO_2A = DriverInfo2T<char>;
using PDRIVER_INFO_2W = DRIVER_INFO_2W*;
// The leading DWORD is padded to 8 bytes before the five pointers: 8 + 40 = 48.
static_assert(sizeof(DRIVER_INFO_2W) == 48);

template <class Ch>
struct DriverInfo3T {
  DWORD cVersion;
  Ch* pName;
  Ch* pEnvironment;
  Ch* pDriverPath;
  Ch* pDataFile;
  Ch* pConfigFile;
  Ch* pHelpFile;
  Ch* pDependentFiles;  // strings ended by an empty one
  Ch* pMonitorName;
  Ch* pDefaultDataType;
};
using DRIVER_INFO_3W = DriverInfo3T<WCHAR>;
using DRIVER_INFO_3A = DriverInfo3T<char>;
using PDRIVER_INFO_3W = DRIVER_INFO_3W*;
// The padded version and nine pointers: 8 + 72 = 80.
static_assert(sizeof(DRIVER_INFO_3W) == 80);

template <class Ch>
struct PortInfo1T {
  Ch* pName;
};
using PORT_INFO_1W = PortInfo1T<WCHAR>;
using PORT_INFO_1A = PortInfo1T<char>;
