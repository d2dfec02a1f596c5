#include "platform/gdi/text/fonts/FontLibrary.h"

#include "platform/base/runtime/LeakChecker.h"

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
  if (m_library) FT_Done_FreeType(m_library);
  if (m_config) FcConfigDestroy(m_config);
}

FT_Face FontLibrary::Face(const std::string& file, int index) {
  auto lock = Lock();
  const auto key = std::make_pair(file, index);
  if (auto it = m_faces.find(key); it != m_faces.end()) return it->second;
  FT_Face face = nullptr;
  if (!m_library || FT_New_Face(m_library, file.c_str(), index, &face) != 0) return nullptr;
  m_faces.emplace(key, face);
  return face;
}

FcConfig* FontLibrary::Config() {
  auto lock = Lock();
  if (!m_config) m_config = LoadConfiguration();
  return m_config;
}
