#include "platform/gdi/text/fonts/FontLibrary.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstring>

#include "platform/base/runtime/LeakChecker.h"
#include "platform/system/files/ToolFiles.h"

namespace {

// fontconfig leaks a string buffer for each path of more than about a
// hundred characters that it builds while it reads its configuration: the
// user's fontconfig folders under a deep $XDG_CONFIG_HOME, such as a test's
// inside a deep checkout. In the sanitizer build the leak checker's quick
// unwinding stops at fontconfig's first frame and cannot tell that memory
// from a leak of ours, so what loading the configuration allocates is left
// out of the check.
FcConfig* LoadConfiguration() {
#ifdef KAVELO_LEAK_CHECKED
  const __lsan::ScopedDisabler fontconfigStartUp;
#endif
  return FcInitLoadConfigAndFonts();
}

// Why FreeType found no face at the index of a file it could read.
std::string FaceFailure(FT_Error error, int index) {
  switch (error) {
    case FT_Err_Unknown_File_Format: return "not a font file";
    case FT_Err_Invalid_Argument: return "it holds no face " + std::to_string(index);
    case FT_Err_Out_Of_Memory: return std::strerror(ENOMEM);
    default: return "the font file is damaged";
  }
}

}  // namespace

FontLibrary& FontLibrary::Instance() {
  static FontLibrary library;
  return library;
}

FontLibrary::FontLibrary() {
  if (FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
}

FontLibrary::~FontLibrary() {
  for (auto& [key, face] : m_faces) FT_Done_Face(face);
  for (auto& [file, mapped] : m_files) munmap(mapped.data, mapped.size);
  if (m_library) FT_Done_FreeType(m_library);
  if (m_config) FcConfigDestroy(m_config);
}

bool FontLibrary::Map(const std::string& file, MappedFile* mapped, std::string* failure) {
  if (auto it = m_files.find(file); it != m_files.end()) {
    *mapped = it->second;
    return true;
  }
  // Opened as a program's input: a folder, a device, a pipe (which must
  // not stop the program) or an empty file is told by what it is.
  ToolInput input;
  if (!input.Open(file, failure)) return false;
  if (input.IsPipe()) {
    *failure = "cannot read " + file + ": it is a pipe, not a file";
    return false;
  }
  const auto size = static_cast<std::size_t>(input.FileSize());
  void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, input.Descriptor(), 0);
  if (data == MAP_FAILED) {
    *failure = "cannot read " + file + ": " + std::strerror(errno);
    return false;
  }
  *mapped = MappedFile{data, size};
  m_files.emplace(file, *mapped);
  return true;
}

FT_Face FontLibrary::Face(const std::string& file, int index, std::string* failure) {
  auto lock = Lock();
  const auto key = std::make_pair(file, index);
  if (auto it = m_faces.find(key); it != m_faces.end()) return it->second;
  if (!m_library) return nullptr;
  MappedFile mapped;
  std::string told;
  FT_Face face = nullptr;
  if (Map(file, &mapped, &told)) {
    const FT_Error error = FT_New_Memory_Face(m_library, static_cast<const FT_Byte*>(mapped.data),
                                              static_cast<FT_Long>(mapped.size), index, &face);
    if (error == 0) {
      m_faces.emplace(key, face);
      return face;
    }
    told = "cannot read " + file + ": " + FaceFailure(error, index);
  }
  if (m_firstFailure.empty()) m_firstFailure = told;
  if (failure) *failure = told;
  return nullptr;
}

std::span<const unsigned char> FontLibrary::FileBytes(const std::string& file) {
  auto lock = Lock();
  const auto it = m_files.find(file);
  if (it == m_files.end()) return {};
  return {static_cast<const unsigned char*>(it->second.data), it->second.size};
}

std::string FontLibrary::ReadFailure() {
  auto lock = Lock();
  return m_firstFailure;
}

FcConfig* FontLibrary::Config() {
  auto lock = Lock();
  if (!m_config) m_config = LoadConfiguration();
  return m_config;
}
