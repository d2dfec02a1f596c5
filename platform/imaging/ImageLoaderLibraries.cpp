/*
 * Forwards picture loading, zlib and Photo CD calls to libraries loaded at run time. Each library
 * sits behind one BoundLibrary, whose mutex covers loading and lookup but not the call to the
 * entry found. LoadImageLoaderLibraries can check everything up front, but no other call depends
 * on it, since each loads what it needs. The zlib calls first look at a replaceable set of entries
 * and turn to the PNG library only when none is set.
 */
#include "platform/imaging/ImageLoaderLibraries.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"

#include "platform/system/modules/ModuleLoader.h"

namespace {

// One library bound on first use; a library that cannot be loaded is asked
// for again on the next call, so that installing it later needs no restart.
class BoundLibrary {
 public:
  // Keeps the pointer, not a copy, so the name must outlive the object; the callers below pass
  // literals.
  explicit BoundLibrary(const char* name) : m_name(name) {}

  // False with the loader's error (LoadLibrary) when it cannot be loaded,
  // or ERROR_PROC_NOT_FOUND naming the module, its file and the first of
  // `entries` (export names, or ordinals as MAKEINTRESOURCEA gives them,
  // ended by null) that it lacks.
  bool Load(const std::vector<LPCSTR>& entries) {
    std::lock_guard lock(m_mutex);
    if (!LoadLocked()) return false;
    for (const LPCSTR entry : entries) {
      if (GetProcAddress(m_module, entry)) continue;
      char path[MAX_PATH] = {};
      GetModuleFileNameA(m_module, path, MAX_PATH);
      const auto ordinal = reinterpret_cast<ULONG_PTR>(entry);
      // An ordinal is carried in the low 16 bits of the pointer with the rest zero, so it must not
      // be read as a string: 14 becomes "of ordinal 14".
      const std::string name = ordinal >> 16 == 0 ? "of ordinal " + std::to_string(ordinal) : std::string(entry);
      SetLastErrorAt(ERROR_PROC_NOT_FOUND,
                     std::string(m_name) + ": " + path + " lacks the entry " + name + " it must have");
      return false;
    }
    return true;
  }

  // The address stays usable after the lock is released, because the module is never freed here.
  FARPROC Find(LPCSTR export_) {
    std::lock_guard lock(m_mutex);
    return LoadLocked() ? GetProcAddress(m_module, export_) : nullptr;
  }

 private:
  bool LoadLocked() {
    if (!m_module) m_module = LoadLibraryA(m_name);
    return m_module != nullptr;
  }

  const char* m_name;
  std::mutex m_mutex;
  HMODULE m_module = nullptr;
};

// A local static is built once, on the first call, even when several threads arrive together.
BoundLibrary& PngLibrary() {
  static BoundLibrary library("ZorpPNG.dll");
  return library;
}
BoundLibrary& JpegLibrary() {
  static BoundLibrary library("ZorpJPEG.dll");
  return library;
}
BoundLibrary& TwoLibrary() {
  static BoundLibrary library("Zorp2LIB.dll");
  return library;
}
BoundLibrary& PhotoCdLibrary() {
  static BoundLibrary library("PCDLIB32.DLL");
  return library;
}

using Loader = int (*)(LPCSTR, HGLOBAL*);

int CallLoader(BoundLibrary& library, LPCSTR name, LPCSTR path, HGLOBAL* dib) {
  // Cleared before the lookup, so that a missing library or export leaves a null handle and not an
  // old one.
  if (dib) *dib = nullptr;
  auto loader = reinterpret_cast<Loader>(library.Find(name));
  return loader ? loader(path, dib) : kImageLibraryMissing;
}

const ZlibEntries* g_zlibOverride = nullptr;

// The member selects the override's function and also gives the type to which the library's export
// is cast, so member and name must stand for the same entry.
template <typename Fn, typename... Args>
int CallZlib(Fn ZlibEntries::*member, LPCSTR name, Args... args) {
  if (g_zlibOverride) return (g_zlibOverride->*member)(args...);
  auto entry = reinterpret_cast<Fn>(PngLibrary().Find(name));
  return entry ? entry(args...) : Z_STREAM_ERROR;
}

template <typename Fn>
bool BindOrdinal(BoundLibrary& library, int ordinal, Fn* out) {
  *out = reinterpret_cast<Fn>(library.Find(reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(ordinal))));
  return *out != nullptr;
}

}  // namespace

int LoadPNG(LPCSTR path, HGLOBAL* dib) { return CallLoader(PngLibrary(), "LoadPNG", path, dib); }
int LoadJPEG(LPCSTR path, HGLOBAL* dib) { return CallLoader(JpegLibrary(), "LoadJPEG", path, dib); }
int LoadJPEGToFit(LPCSTR path, LONG boxWidth, LONG boxHeight, HGLOBAL* dib) {
  if (dib) *dib = nullptr;
  using FitLoader = int (*)(LPCSTR, LONG, LONG, HGLOBAL*);
  // A JPEG library without the reduced decode still gives the whole picture.
  auto loader = reinterpret_cast<FitLoader>(JpegLibrary().Find("LoadJPEGToFit"));
  return loader ? loader(path, boxWidth, boxHeight, dib) : LoadJPEG(path, dib);
}
int LoadTIFF(LPCSTR path, HGLOBAL* dib) { return CallLoader(TwoLibrary(), "LoadTIFF", path, dib); }
int LoadGIF(LPCSTR path, HGLOBAL* dib) { return CallLoader(TwoLibrary(), "LoadGIF", path, dib); }

bool LoadImageLoaderLibraries() {
  const auto ordinal = [](int number) { return reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(number)); };
  // LoadJPEGToFit is left out of the required entries because LoadJPEG stands in for it.
  const std::pair<BoundLibrary*, std::vector<LPCSTR>> libraries[] = {
      {&PngLibrary(),
       {"LoadPNG", "Z_deflateInit", "Z_deflate", "Z_deflateEnd", "Z_inflateInit", "Z_inflate", "Z_inflateEnd"}},
      {&JpegLibrary(), {"LoadJPEG"}},
      {&TwoLibrary(), {"LoadTIFF", "LoadGIF"}},
      {&PhotoCdLibrary(), {ordinal(5), ordinal(14), ordinal(28), ordinal(30), ordinal(3), ordinal(6)}},
  };
  for (const auto& [library, entries] : libraries) {
    // Stops at the first failure, so the last error still describes that library.
    if (!library->Load(entries)) return false;
  }
  return true;
}

// The set is not copied: it must stay alive until another call replaces it. The pointer has no
// lock, so change it only while no zlib call is running.
void OverrideZlibEntries(const ZlibEntries* entries) { g_zlibOverride = entries; }

int Z_deflateInit(z_streamp stream, int level) {
  return CallZlib(&ZlibEntries::deflateInit, "Z_deflateInit", stream, level);
}
int Z_deflate(z_streamp stream, int flush) { return CallZlib(&ZlibEntries::deflate, "Z_deflate", stream, flush); }
int Z_deflateEnd(z_streamp stream) { return CallZlib(&ZlibEntries::deflateEnd, "Z_deflateEnd", stream); }
int Z_inflateInit(z_streamp stream) { return CallZlib(&ZlibEntries::inflateInit, "Z_inflateInit", stream); }
int Z_inflate(z_streamp stream, int flush) { return CallZlib(&ZlibEntries::inflate, "Z_inflate", stream, flush); }
int Z_inflateEnd(z_streamp stream) { return CallZlib(&ZlibEntries::inflateEnd, "Z_inflateEnd", stream); }

const PhotoCdEntries* BindPhotoCdLibrary() {
  static std::mutex mutex;
  static PhotoCdEntries entries{};
  static bool bound = false;
  std::lock_guard lock(mutex);
  // Once bound, the entries are not written again, so callers can use the returned pointer without
  // the mutex.
  if (bound) return &entries;
  BoundLibrary& library = PhotoCdLibrary();
  // Filled on the side and copied only when all six ordinals are found, so a partial set is never
  // handed out. After a miss bound stays false and the next call searches again.
  PhotoCdEntries candidate{};
  if (BindOrdinal(library, 5, &candidate.open) && BindOrdinal(library, 14, &candidate.getResolutions) &&
      BindOrdinal(library, 28, &candidate.selectResolution) && BindOrdinal(library, 30, &candidate.setOption) &&
      BindOrdinal(library, 3, &candidate.readImage) && BindOrdinal(library, 6, &candidate.close)) {
    entries = candidate;
    bound = true;
    return &entries;
  }
  return nullptr;
}
