#pragma once
// The files of a raw capture (the output stream's copy of what a job sends
// to the printer). The job module opens the first file and hands its
// handle to the stream, which opens the continuation files itself; both
// sides use these calls, so a capture handle always names one of them.

#include <string>

#include "platform/base/types/WinTypes.h"

// Creates (replacing any old file) a capture file for reading and writing,
// readable only by its owner; null on failure with the last error set.
HANDLE CaptureFileCreate(const std::string& path);
// Opens an existing capture file for reading and writing; null on failure.
HANDLE CaptureFileOpen(const std::string& path);
BOOL CaptureFileClose(HANDLE file);
// Reads or writes exactly `bytes` at `offset`; FALSE on any shortfall.
BOOL CaptureFileReadAt(HANDLE file, DWORD offset, void* data, DWORD bytes);
BOOL CaptureFileWriteAt(HANDLE file, DWORD offset, const void* data, DWORD bytes);
BOOL CaptureFileSize(HANDLE file, ULONGLONG* size);
// Appends at the end of the file.
BOOL CaptureFileAppend(HANDLE file, const void* data, DWORD bytes);
