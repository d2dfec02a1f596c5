#pragma once
// The process's FreeType library and fontconfig set-up, and the faces opened
// from font files. FreeType faces are not safe to use from two threads at
// once, so every call that loads a glyph holds `Lock()`.
//
// A font file is read once, into a mapping that its faces and the shaping
// of text in them share for the life of the process. A file that cannot be
// read (gone, unreadable, out of file numbers, not a font) gives no face,
// and the first such file stays known with its reason: a face missing from
// the list of fonts, or text drawn in no face, would otherwise pass for a
// face that is not installed.

#include <map>
#include <mutex>
#include <span>
#include <string>
#include <utility>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

class FontLibrary {
 public:
  static FontLibrary& Instance();

  // The face at a font file and face index, opened once and kept for the
  // life of the process; null when the file cannot be read or holds no
  // such face, with "cannot read FILE: REASON" in `failure` when asked.
  FT_Face Face(const std::string& file, int index, std::string* failure = nullptr);

  // The bytes of a font file a face was opened from (the shaping of text
  // reads its tables there); empty for a file no face was opened from.
  std::span<const unsigned char> FileBytes(const std::string& file);

  // The first font file the process could not read, as "cannot read FILE:
  // REASON"; empty while every one was read.
  std::string ReadFailure();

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

  // A font file mapped whole.
  struct MappedFile {
    void* data = nullptr;
    std::size_t size = 0;
  };
  // The file's mapping, made on first use; false with "cannot read FILE:
  // REASON" in `failure` when the file cannot be read. Called under the
  // lock.
  bool Map(const std::string& file, MappedFile* mapped, std::string* failure);

  std::mutex m_mutex;
  FT_Library m_library = nullptr;
  FcConfig* m_config = nullptr;
  std::map<std::string, MappedFile> m_files;
  std::map<std::pair<std::string, int>, FT_Face> m_faces;
  std::string m_firstFailure;
};
