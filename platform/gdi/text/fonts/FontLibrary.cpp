#include "platform/gdi/text/fonts/FontLibrary.h"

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
  if (!m_config) m_config = FcInitLoadConfigAndFonts();
  return m_config;
}
