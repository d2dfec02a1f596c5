/*
 * Obtains the bitmap behind an image record and converts it between packed pixel layouts.
 * JcMakeImageData fills a payload with a place in the page chain, a pointer into memory or a
 * private copy, and hands the pixels to JcNormaliseBitmap. JcImageBitmap turns the payload into an
 * address, and JcDestroyImageData frees the copy when kImagePrivate says it is owned. The other
 * functions work on the packed bitmap itself, reading its layout through JcBitmapHeader, to expand
 * palettes, fade colours or check the pixels.
 */
#include "driver/jobctl/job/displaylist/JcImageData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "driver/jobctl/job/displaylist/JcPackedBitmap.h"
#include "driver/jobctl/job/output/JcOutputDraw.h"
#include "driver/jobctl/job/pages/JcPageChain.h"

namespace fs = std::filesystem;

namespace {

// Gives the shift that brings a colour mask down to bit 0: 0xF800 gives 11. Testing v as well ends
// the loop for 0, which has no set bit to stop at.
DWORD TrailingZeros(DWORD v) {
  DWORD n = 0;
  while (v && !(v & 1)) {
    v >>= 1;
    ++n;
  }
  return n;
}

// Masks and shifts for normalising; false when the bitmap stays as it is.
bool FieldLayout(const BYTE* bitmap, DWORD masks[3], DWORD shifts[3]) {
  const JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
  if (h.kind != kBitmap16Fields && h.kind != kBitmap32Fields) return false;
  // Without stored masks red lies highest: shifts 10, 5 and 0 with five bits each for 16-bit
  // pixels, or 16, 8 and 0 with eight bits for 32-bit ones.
  if (h.compression == 0) {
    const bool sixteen = h.kind == kBitmap16Fields;
    for (int c = 0; c < 3; ++c) {
      masks[c] = sixteen ? 31 : 255;
      shifts[c] = static_cast<DWORD>((2 - c) * (sixteen ? 5 : 8));
    }
    return true;
  }
  if (h.compression != 3 || h.paletteBytes < 12) return false;
  for (int c = 0; c < 3; ++c) {
    const DWORD mask = LoadLE32(bitmap + kBitmapHeaderSize + 4 * c);
    // A zero mask is refused because JcNormaliseBitmap divides by the shifted mask. A mask of
    // 0x07E0 becomes shift 5 and mask 63.
    if (mask == 0) return false;
    shifts[c] = TrailingZeros(mask);
    masks[c] = mask >> shifts[c];
  }
  return true;
}

bool ReadAll(int fd, BYTE* out, std::size_t bytes) {
  // read may deliver fewer bytes than asked, so the loop goes on from where it stopped. An early
  // end of file fails just as an error does.
  for (std::size_t done = 0; done < bytes;) {
    const ssize_t got = read(fd, out + done, bytes - done);
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// The file a record names, when it lies in the job's folder: a bare name is
// taken there, a path only when its folder is that folder.
std::string PathInFolder(const std::string& name, const std::string& folder) {
  if (name.empty() || folder.empty()) return {};
  fs::path given(name);
  if (!given.has_filename() || given.filename() == "." || given.filename() == "..") return {};
  std::error_code error;
  const fs::path home = fs::weakly_canonical(fs::path(folder), error);
  if (error) return {};
  // Both sides are resolved before the comparison, so a path that leaves the folder through ".."
  // shows its real parent and yields an empty string.
  const fs::path full = given.has_parent_path() ? fs::weakly_canonical(given, error) : home / given.filename();
  if (error || full.parent_path() != home) return {};
  return full.string();
}

// The bytes of a kind-4 bitmap's private copy: room for its 24-bit rows
// before its pixels.
std::uint64_t WidenedBytes(const JcBitmapHeader& h, std::uint64_t original) {
  // Sized from the stride, not the width: 20 bytes are 10 pixels, so 30 bytes, rounded up to 32.
  // JcNormaliseBitmap takes its rows from the width but refuses a width that overruns the stride,
  // so they fit in this room.
  const std::uint64_t rows = ((std::uint64_t{h.stride} / 2 * 3 + 3) / 4) * 4 * h.height;
  return std::max(original, rows + h.paletteBytes + kBitmapHeaderSize);
}

// Copies a kind-4 bitmap into a buffer of `capacity` bytes with its header
// and masks in front and its pixels at the end.
void PlaceWidened(const BYTE* bitmap, BYTE* out, std::uint64_t capacity) {
  JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
  std::memcpy(out, bitmap, kBitmapHeaderSize + h.paletteBytes);
  std::memcpy(out + capacity - h.pixelBytes, bitmap + kBitmapHeaderSize + h.paletteBytes, h.pixelBytes);
  // The palette size is stretched over the gap, since the pixels are found by adding it to the
  // header. With 500 bytes after the header and 300 of pixels it becomes 200. The masks stay right
  // behind the header, where FieldLayout reads them.
  h.paletteBytes = static_cast<DWORD>(capacity - h.pixelBytes - kBitmapHeaderSize);
  h.Write(out);
}

}  // namespace

int JcBitfieldShifts(const BYTE* bitmap, DWORD masks[3], DWORD shifts[3]) {
  const JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
  if (h.compression == 0) {
    const bool sixteen = h.kind == kBitmap16Fields;
    for (int c = 0; c < 3; ++c) {
      masks[c] = sixteen ? 31 : 255;
      shifts[c] = static_cast<DWORD>(c * (sixteen ? 5 : 8));
    }
  } else if (h.compression == 3 && h.paletteBytes >= 12) {
    for (int c = 0; c < 3; ++c) {
      const DWORD mask = LoadLE32(bitmap + kBitmapHeaderSize + 4 * c);
      // Unlike in FieldLayout, a zero mask is let through with shift 0 and mask 0, so a caller
      // must test it before dividing by it.
      shifts[c] = mask ? TrailingZeros(mask) : 0;
      masks[c] = mask >> shifts[c];
    }
  }
  return 1;
}

// Works in the caller's buffer. When it answers 0 nothing has been written, so the bitmap can
// still be used in its old layout.
int JcNormaliseBitmap(BYTE* bitmap, std::uint64_t capacity) {
  DWORD masks[3], shifts[3];
  if (!bitmap || !FieldLayout(bitmap, masks, shifts)) return 0;
  JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
  const bool sixteen = h.kind == kBitmap16Fields;
  // A 16-bit row is converted over its width, a 32-bit row over its whole stride: 20 bytes are 5
  // pixels, which make 15 bytes and a new stride of 16.
  const DWORD pixelsPerRow = sixteen ? h.width : h.stride / 4;
  const DWORD newStride = sixteen ? (h.width * 3 + 3) & ~3u : (h.stride / 4 * 3 + 3) & ~3u;
  const std::uint64_t outBytes = std::uint64_t{newStride} * h.height;
  // The old and the new layout must both lie inside the buffer before a pixel is touched. The sums
  // are taken in 64 bits so that a large height does not wrap them.
  if (kBitmapHeaderSize + outBytes > capacity ||
      kBitmapHeaderSize + h.paletteBytes + std::uint64_t{h.stride} * h.height > capacity ||
      (sixteen && std::uint64_t{h.width} * 2 > h.stride)) {
    return 0;
  }
  const BYTE* source = bitmap + kBitmapHeaderSize + h.paletteBytes;
  const DWORD usedBytes = 3 * pixelsPerRow;
  auto convert = [&](BYTE* out) {
    for (DWORD y = 0; y < h.height; ++y) {
      const BYTE* row = source + std::uint64_t{h.stride} * y;
      BYTE* to = out + std::uint64_t{newStride} * y;
      for (DWORD x = 0; x < pixelsPerRow; ++x) {
        const DWORD pixel = sixteen ? LoadLE16(row + 2 * x) : LoadLE32(row + 4 * x);
        for (int c = 0; c < 3; ++c) {
          // Scales a field so that its largest value becomes 255: in five bits, 31 gives 255 and
          // 16 gives 16 * 255 / 31 = 131. The index 2 - c stores red last.
          const DWORD v = ((pixel >> shifts[c]) & masks[c]) * 255 / masks[c];
          to[3 * x + (2 - c)] = static_cast<BYTE>(v);
        }
      }
      std::memset(to + usedBytes, 0, newStride - usedBytes);
    }
  };
  if (sixteen) {
    // 16-bit pixels widen: their rows are converted apart and put back.
    std::vector<BYTE> out(outBytes);
    convert(out.data());
    std::memcpy(bitmap + kBitmapHeaderSize, out.data(), outBytes);
  } else {
    // 32-bit pixels narrow, and converted in place from the top each lands
    // no later than the one it comes from starts (the masks before them
    // are dropped too): nothing is overwritten before it has been read.
    convert(bitmap + kBitmapHeaderSize);
  }
  // The header changes after the pixels, because the conversion still reads the old stride from h.
  h.kind = kBitmap24;
  h.compression = 0;
  h.paletteBytes = 0;
  h.stride = newStride;
  h.pixelBytes = static_cast<DWORD>(outBytes);
  h.Write(bitmap);
  return 1;
}

std::uint64_t JcExpandedPaletteBytes(const BYTE* bitmap) {
  const JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
  // Run-length rows have no fixed stride to walk, so they get 0 as well. A bitmap 5 wide and 2
  // high takes two rows of 16 bytes plus the header.
  if (h.kind > kBitmap8Grey || h.compression != 0) return 0;
  return kBitmapHeaderSize + std::uint64_t{(h.width * 3 + 3) & ~3u} * h.height;
}

// Neither kind nor compression is tested here, so the caller must first have had a size other than
// 0 from JcExpandedPaletteBytes. The two buffers must not overlap.
int JcExpandPaletteBitmap(const BYTE* bitmap, BYTE* out) {
  JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
  const BYTE* palette = bitmap + kBitmapHeaderSize;
  const DWORD entries = h.paletteBytes / 4;
  const DWORD bits = JcBitmapBits(h.kind);
  const bool grey = h.kind == kBitmap8Grey;
  const BYTE* pixels = palette + h.paletteBytes;
  const DWORD newStride = (h.width * 3 + 3) & ~3u;
  for (DWORD y = 0; y < h.height; ++y) {
    const BYTE* row = pixels + std::uint64_t{h.stride} * y;
    BYTE* to = out + kBitmapHeaderSize + std::uint64_t{newStride} * y;
    for (DWORD x = 0; x < h.width; ++x) {
      const DWORD index = JcPaletteIndex(row, bits, x);
      for (int c = 0; c < 3; ++c) {
        // A grey pixel is its own value in all three channels. An index past the palette gives
        // black instead of reading on into the pixels.
        to[3 * x + c] = grey ? static_cast<BYTE>(index) : index < entries ? palette[4 * index + c] : 0;
      }
    }
    std::memset(to + 3 * std::uint64_t{h.width}, 0, newStride - 3 * h.width);
  }
  h.kind = kBitmap24;
  h.compression = 0;
  h.paletteBytes = 0;
  h.stride = newStride;
  h.pixelBytes = h.height * newStride;
  h.Write(out);
  return 1;
}

int JcExpandPalettePayload(JcImageData* payload) {
  const BYTE* bitmap = JcImageBitmap(payload);
  const std::uint64_t bytes = bitmap ? JcExpandedPaletteBytes(bitmap) : 0;
  if (bytes == 0 || bytes > 0x7FFFFFFF) return 0;
  auto* copy = new (std::nothrow) BYTE[bytes];
  if (!copy) return 0;
  JcExpandPaletteBitmap(bitmap, copy);
  // The old copy is freed after the expansion, since `bitmap` may point into it. Memory that is
  // not private is not ours to delete.
  if (payload->flags & kImagePrivate) delete[] payload->copy;
  payload->copy = copy;
  payload->size = static_cast<DWORD>(bytes);
  payload->chainSlot = nullptr;
  payload->flags |= kImagePrivate | kImageExpanded;
  return 1;
}

// The payload is overwritten without freeing what it held, so an earlier one has to be destroyed
// first. Its size starts at 0 and stays so on the early returns, which makes JcImageBitmap answer
// null.
void JcMakeImageData(JcImageData* payload, JcPageChain** chainSlot, std::uint64_t offset, BYTE* memory, DWORD size,
                     std::uint64_t nameBytes, const std::string& folder, int deleteFile, DWORD mode) {
  *payload = JcImageData{0, 0, offset, nullptr, memory ? nullptr : chainSlot};
  std::uint64_t available = 0;
  BYTE* bitmap = memory ? memory : (chainSlot && *chainSlot ? (*chainSlot)->Resolve(offset, &available) : nullptr);
  if (memory) available = size == 1 ? nameBytes : size;
  if (!bitmap) return;
  auto own = [payload](BYTE* copy, DWORD bytes) {
    payload->copy = copy;
    payload->size = bytes;
    payload->chainSlot = nullptr;
    payload->flags |= kImagePrivate;
  };
  if (size == 1) {
    const std::size_t limit = static_cast<std::size_t>(std::min<std::uint64_t>(nameBytes, available));
    // The terminator must lie within the record's bytes; a name without one is dropped rather than
    // read further.
    const BYTE* end = std::find(bitmap, bitmap + limit, BYTE{0});
    if (end == bitmap + limit) return;
    const std::string path = PathInFolder(std::string(reinterpret_cast<const char*>(bitmap), static_cast<std::size_t>(end - bitmap)), folder);
    if (path.empty()) return;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0) return;
    std::vector<BYTE> file;
    // A directory, a device or a file shorter than a header is turned down before memory is set
    // aside for its contents.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= static_cast<off_t>(kBitmapHeaderSize) &&
              info.st_size < (off_t{1} << 32);
    if (ok) {
      file.resize(static_cast<std::size_t>(info.st_size));
      ok = ReadAll(fd, file.data(), file.size()) && JcBitmapFits(file.data(), file.size());
    }
    close(fd);
    // The file is deleted even when its contents were refused, since the last use has passed
    // either way.
    if (deleteFile) unlink(path.c_str());
    if (!ok) return;
    const JcBitmapHeader h = JcBitmapHeader::Read(file.data());
    const std::uint64_t bytes = h.kind == kBitmap16Fields ? WidenedBytes(h, file.size()) : file.size();
    if (bytes > 0x7FFFFFFF) return;
    auto* copy = new (std::nothrow) BYTE[bytes];
    if (!copy) return;
    // Kind 4 grows from two to three bytes a pixel, so its copy needs the room WidenedBytes adds.
    // 32-bit pixels shrink, and their file size is enough.
    if (h.kind == kBitmap16Fields) {
      PlaceWidened(file.data(), copy, bytes);
    } else {
      std::memcpy(copy, file.data(), file.size());
    }
    own(copy, static_cast<DWORD>(bytes));
    JcNormaliseBitmap(copy, bytes);
    return;
  }
  if (!JcBitmapFits(bitmap, std::min<std::uint64_t>(size, available))) return;
  const JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
  if (h.kind == kBitmap16Fields) {
    const std::uint64_t bytes = WidenedBytes(h, size);
    if (bytes > 0x7FFFFFFF) return;
    auto* copy = new (std::nothrow) BYTE[bytes];
    if (!copy) return;
    PlaceWidened(bitmap, copy, bytes);
    own(copy, static_cast<DWORD>(bytes));
    JcNormaliseBitmap(copy, bytes);
    return;
  }
  payload->size = h.pixelBytes + h.paletteBytes + static_cast<DWORD>(kBitmapHeaderSize);
  // A bitmap in memory (a record job control made) is used where it lies.
  if (memory) payload->copy = memory;
  // Normalising writes into the bitmap where it lies. A preview gets a copy so that the page's own
  // bytes stay as they were.
  if (h.kind == kBitmap32Fields && (mode & kImageModePreview)) {
    auto* copy = new (std::nothrow) BYTE[size];
    if (!copy) return;
    std::memcpy(copy, bitmap, size);
    own(copy, size);
    bitmap = copy;
  }
  JcNormaliseBitmap(bitmap, (payload->flags & kImagePrivate) ? payload->size : std::min<std::uint64_t>(size, available));
  // A failed expansion is no failure here: the payload keeps its palette bitmap.
  if (h.kind == kBitmap8Palette && (mode & kImageModeExpandPalette)) JcExpandPalettePayload(payload);
}

void JcDestroyImageData(JcImageData* payload) {
  // A copy without the flag points into the record's memory and must not be deleted. Clearing
  // pointer and flags keeps a second call from freeing twice.
  if (payload->flags & kImagePrivate) delete[] payload->copy;
  payload->copy = nullptr;
  payload->flags = 0;
}

BYTE* JcImageBitmap(const JcImageData* payload) {
  if (payload->copy) return payload->copy;
  // A bitmap in the chain is looked up anew at each call, so callers should ask again rather than
  // keep the address.
  if (payload->size == 0 || !payload->chainSlot || !*payload->chainSlot) return nullptr;
  return (*payload->chainSlot)->Resolve(payload->offset);
}

void JcFadeBitmap(BYTE* bitmap, DWORD percent, const BYTE colour[3], int replaceBlack) {
  const JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
  // `percent` is the share of the distance from white that is kept: at 50, 55 becomes 255 - 200 *
  // 50 / 100 = 155; 100 changes nothing and 0 gives white. Values above 100 could take the result
  // below zero.
  auto fade = [percent](BYTE v) { return static_cast<BYTE>(255 - (255 - v) * percent / 100); };
  auto fadeTriple = [&](BYTE* c) {
    if (replaceBlack && c[0] == 0 && c[1] == 0 && c[2] == 0) {
      for (int i = 0; i < 3; ++i) c[i] = fade(colour[i]);
      return;
    }
    for (int i = 0; i < 3; ++i) c[i] = fade(c[i]);
  };
  if (h.kind <= kBitmap8Palette) {
    // Changing the palette recolours the pixels that refer to it, so the rows are not touched,
    // run-length or not.
    for (DWORD at = 0; at + 4 <= h.paletteBytes; at += 4) fadeTriple(bitmap + kBitmapHeaderSize + at);
    return;
  }
  BYTE* pixels = bitmap + kBitmapHeaderSize + h.paletteBytes;
  if (h.kind == kBitmap24) {
    for (DWORD y = 0; y < h.height; ++y) {
      for (DWORD x = 0; x < h.width; ++x) fadeTriple(pixels + std::uint64_t{h.stride} * y + 3 * x);
    }
  } else if (h.kind == kBitmap8Grey) {
    for (DWORD y = 0; y < h.height; ++y) {
      for (DWORD x = 0; x < h.width; ++x) {
        BYTE& v = pixels[std::uint64_t{h.stride} * y + x];
        v = replaceBlack && v == 0 ? fade(colour[0]) : fade(v);
      }
    }
  }
}

bool JcBitmapIndicesInPalette(const BYTE* bitmap) {
  const JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
  if (h.kind > kBitmap8Palette) return true;
  const DWORD entries = h.paletteBytes / 4;
  const DWORD bits = JcBitmapBits(h.kind);
  // A full palette, such as 16 entries for 4 bits, covers each possible index, so the scan is
  // spared.
  if (entries >= (1u << bits)) return true;
  const BYTE* rows = bitmap + kBitmapHeaderSize + h.paletteBytes;
  DWORD stride = h.stride;
  std::vector<BYTE> decoded;
  if ((h.kind == kBitmap4 && h.compression == 2) || (h.kind == kBitmap8Palette && h.compression == 1)) {
    stride = h.kind == kBitmap4 ? (h.width + 1) / 2 : h.width;
    // Rows are decoded so that pixels can be looked up by position. The buffer starts as zeros, so
    // a pixel the runs skip counts as index 0.
    decoded.assign(static_cast<std::size_t>(stride) * h.height, 0);
    if (h.kind == kBitmap4) {
      JcDecodeRle4(rows, h.pixelBytes, h.width, h.height, stride, decoded.data());
    } else {
      JcDecodeRle8(rows, h.pixelBytes, h.width, h.height, stride, decoded.data());
    }
    rows = decoded.data();
  }
  for (DWORD y = 0; y < h.height; ++y) {
    const BYTE* row = rows + static_cast<std::size_t>(stride) * y;
    for (DWORD x = 0; x < h.width; ++x) {
      if (JcPaletteIndex(row, bits, x) >= entries) return false;
    }
  }
  return true;
}

bool JcBitmapOfOneColour(const BYTE* bitmap) {
  const JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
  if (h.kind > kBitmap8Palette || h.compression != 0) return false;
  // An empty bitmap has to leave here, because its first pixel is read below.
  if (h.width == 0 || h.height == 0) return true;
  const DWORD bits = JcBitmapBits(h.kind);
  const BYTE* palette = bitmap + kBitmapHeaderSize;
  const DWORD entries = h.paletteBytes / 4;
  const BYTE* rows = palette + h.paletteBytes;
  // An entry's colour as the pixel shows it (black past the palette).
  const auto colour = [&](DWORD index) { return index < entries ? LoadLE32(palette + 4 * index) & 0xFFFFFF : 0; };
  const DWORD first = colour(JcPaletteIndex(rows, bits, 0));
  for (DWORD y = 0; y < h.height; ++y) {
    const BYTE* row = rows + std::uint64_t{h.stride} * y;
    for (DWORD x = 0; x < h.width; ++x) {
      // Colours are compared, not indices, so two entries with the same blue, green and red count
      // as one.
      if (colour(JcPaletteIndex(row, bits, x)) != first) return false;
    }
  }
  return true;
}
