#pragma once
// The process's FreeType library and fontconfig set-up, and the faces opened
// from font files. FreeType faces are not safe to use from two threads at
// once, so every call that loads a glyph holds `Lock()`.

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

class FontLibrary {
 public:
  static FontLibrary& Instance();

  // The face at a font file and face index, opened once and kept for the
  // life of the process; null when FreeType cannot read it.
  FT_Face Face(const std::string& file, int index);

  // Fontconfig's configuration, loaded on first use from the environment
  // ($FONTCONFIG_FILE and the usual files).
  FcConfig* Config();

  // The FreeType library, for rendering calls made under Lock().
  FT_Library Library() const { return m_library; }

  std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(m_mutex); }

 private:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  std::mutex m_mutex;
  FT_Library m_library = nullptr;
  FcConfig* m_config = nullptr;
  std::map<std::pair<std::string, int>, FT_Face> m_faces;
};
