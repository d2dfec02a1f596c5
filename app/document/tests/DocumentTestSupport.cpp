/*
 * Supplies the document tests with files, in-memory archives, exception names and a scripted
 * document host. StoreArchive and LoadArchive hand the caller's function an archive over a memory
 * file, so records can be compared as bytes. ScriptedHost installs itself on construction, answers
 * from its public fields and records what it was asked, and puts the previous host back on
 * destruction.
 */
#include "app/document/tests/DocumentTestSupport.h"

#include <fstream>
#include <iterator>

#include "platform/framework/archive/Archive.h"
#include "platform/framework/archive/ArchiveException.h"
#include "platform/framework/files/MemFile.h"
#include "testing/TestOutput.h"

namespace fs = std::filesystem;

fs::path TestFolder(const std::string& name) { return testing_support::FreshTestFolder("document/" + name); }

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes StoreArchive(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    // Closing flushes what the archive still buffers; the length taken below would otherwise miss
    // those bytes.
    ar.Close();
  }
  Bytes bytes(static_cast<std::size_t>(file.GetLength()));
  // Writing left the position at the end, so reading must start over from the beginning.
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

void LoadArchive(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
  // The memory file takes a writable buffer, so it works on a copy that outlives both file and
  // archive.
  Bytes copy = bytes;
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  CArchive ar(&file, CArchive::load);
  read(ar);
}

std::string Raised(const std::function<void()>& action) {
  try {
    action();
  } catch (CArchiveException* e) {
    const std::string text = "CArchiveException:" + std::to_string(e->m_cause);
    e->Delete();
    return text;
  } catch (CException* e) {
    const std::string text = e->GetRuntimeClass()->m_lpszClassName;
    e->Delete();
    return text;
  }
  return "";
}

// The replaced host is kept for the destructor, so nested hosts must end in reverse order.
ScriptedHost::ScriptedHost() : m_previous(AfxSetDocumentHost(this)) {}

ScriptedHost::~ScriptedHost() { AfxSetDocumentHost(m_previous); }

int ScriptedHost::MessageBox(LPCSTR text, UINT type) {
  messages.emplace_back(text);
  messageTypes.push_back(type);
  return answer;
}

BOOL ScriptedHost::PromptSaveFileName(CString& path, LPCSTR, LPCSTR, LPCSTR folder) {
  // On entry the path holds the proposed name; it is recorded before the choice overwrites it, and
  // a cancel leaves it unchanged.
  proposedName = path;
  initialFolder = folder != nullptr ? folder : "";
  if (chosenPath.empty()) return FALSE;
  path = chosenPath.c_str();
  return TRUE;
}

BOOL ScriptedHost::GetPrintPositionOffset(LPCSTR, int offsets[2], int* minimum, int* maximum) {
  if (!printerHasOffsets) return FALSE;
  offsets[0] = printerOffsets[0];
  offsets[1] = printerOffsets[1];
  *minimum = -50;
  *maximum = 50;
  return TRUE;
}

BOOL ScriptedHost::SetPrintPositionOffset(LPCSTR, int horizontal, int vertical) {
  // Only recorded: GetPrintPositionOffset goes on answering from printerOffsets.
  storedOffsets = {horizontal, vertical};
  return TRUE;
}

BOOL ScriptedHost::RunPrintPositionDialog(int* horizontal, int* vertical, int, int) {
  if (!dialogConfirms) return FALSE;
  *horizontal = dialogOffsets[0];
  *vertical = dialogOffsets[1];
  return TRUE;
}
