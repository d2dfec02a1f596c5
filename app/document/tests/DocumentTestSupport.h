#pragma once
// What the document tests share: a folder of their own under the build's
// test output, whole files in and out, a builder of little-endian bytes
// for fixtures worked out from the record tables, archives on memory, and
// an application with the installed sheet definitions.

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "platform/base/types/WinTypes.h"

class CArchive;

using Bytes = std::vector<BYTE>;

// An empty folder <name> in this run's own folder under the test output
// (made again for every call; the run's folder goes when the run ends).
std::filesystem::path TestFolder(const std::string& name);
Bytes ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);

// Little-endian bytes put together field by field.
class ByteBuilder {
 public:
  ByteBuilder& U8(BYTE v) { m_bytes.push_back(v); return *this; }
  ByteBuilder& U16(WORD v) { return Raw(&v, 2); }
  ByteBuilder& U32(DWORD v) { return Raw(&v, 4); }
  ByteBuilder& I32(LONG v) { return Raw(&v, 4); }
  ByteBuilder& F64(double v) { return Raw(&v, 8); }
  // An archive string: one length byte (texts below 255 bytes), the bytes.
  ByteBuilder& Str(const std::string& s) {
    U8(static_cast<BYTE>(s.size()));
    return Raw(s.data(), s.size());
  }
  ByteBuilder& Zeros(std::size_t n) {
    m_bytes.insert(m_bytes.end(), n, 0);
    return *this;
  }
  ByteBuilder& Raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const BYTE*>(p);
    m_bytes.insert(m_bytes.end(), b, b + n);
    return *this;
  }
  ByteBuilder& Append(const Bytes& more) { return Raw(more.data(), more.size()); }
  const Bytes& bytes() const { return m_bytes; }
  std::size_t size() const { return m_bytes.size(); }

 private:
  Bytes m_bytes;
};

// The bytes a writer puts into an archive on memory.
Bytes StoreArchive(const std::function<void(CArchive&)>& write);
// Runs a reader over bytes in an archive on memory.
void LoadArchive(const Bytes& bytes, const std::function<void(CArchive&)>& read);

// What the action raises: "" for nothing, the framework exception's class
// name, and for archive exceptions ":" and the cause ("CArchiveException:3").
// The exception is deleted.
std::string Raised(const std::function<void()>& action);

// An application that reads the installed sheet definitions (the program
// folder is the build's bin folder, where the tests run from).
class SheetApp : public CLbxApp {
 public:
  SheetApp() { LoadFormDefinitions(); }
};

#include "app/document/application/LbxDocumentHost.h"
#include "platform/framework/types/String.h"

// A document host whose answers the test scripts and which keeps every
// message; installed for its lifetime.
class ScriptedHost : public CLbxDocumentHost {
 public:
  ScriptedHost();
  ~ScriptedHost() override;
  int MessageBox(LPCSTR text, UINT type) override;
  BOOL PromptSaveFileName(CString& path, LPCSTR filter, LPCSTR defaultExtension, LPCSTR initialFolder) override;
  void AddToRecentFileList(LPCSTR) override {}
  void ShowWaitBox(BOOL show) override { waitBoxCalls.push_back(show != FALSE); }
  BOOL GetPrintPositionOffset(LPCSTR printer, int offsets[2], int* minimum, int* maximum) override;
  BOOL SetPrintPositionOffset(LPCSTR printer, int horizontal, int vertical) override;
  BOOL RunPrintPositionDialog(int* horizontal, int* vertical, int minimum, int maximum) override;

  int answer = IDOK;
  // The name Save As chooses; empty cancels.
  std::string chosenPath;
  CString proposedName;
  std::string initialFolder;
  std::vector<std::string> messages;
  // The MB_ type of each message, with its icon and default button.
  std::vector<UINT> messageTypes;
  std::vector<bool> waitBoxCalls;
  // The printer's offsets, its range and what the dialog answers.
  bool printerHasOffsets = false;
  int printerOffsets[2] = {0, 0};
  int dialogOffsets[2] = {0, 0};
  bool dialogConfirms = false;
  std::vector<int> storedOffsets;

 private:
  CDocumentHost* m_previous;
};
