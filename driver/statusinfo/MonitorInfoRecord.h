#pragma once
// The record that the status-monitor information library writes into its
// caller's buffer: a header of absolute pointers (host addresses, 8 bytes,
// little-endian) into a string area that follows it in the same buffer.
// The record is therefore meaningful only in the caller's process and at
// the address where it was filled.
//
// Wide form (UTF-16 strings):                 narrow form (ANSI code page):
//    0  profile file name pointer                0 .. 39  the same five pointers
//    8  "Q_SRUN" program pointer                40        "ModelID" pointer
//   16  "Q_SENV" program pointer                48        version flag, i32
//   24  "Q_KELTS" program pointer               52        four zero bytes
//   32  "Q_SRCV" program pointer                56        status API library pointer
//   40  "ModelID" pointer          (class 2, 3) 64        printer-side library pointer
//   48  version flag, i32          (class 2, 3) 72        string area (class 3)
//   52  status API library pointer, unaligned (class 2, 3)
//   60  printer-side library pointer, unaligned (class 3)
//   68  string area (class 3)
//
// Header sizes by class 1, 2, 3: wide 40, 60, 68; narrow 40, 64, 72.
// Strings follow in field order, each in a slot of its length in bytes
// with terminator rounded up to 4; the profile name of the wide class 3
// record alone takes exactly (characters + 1) x 2 bytes.

#include <cstddef>
#include <cstdint>

namespace monitorinfo {

constexpr std::size_t kPointerSize = 8;
constexpr std::size_t kProfileName = 0;
// The four programs, in the order "Q_SRUN", "Q_SENV", "Q_KELTS", "Q_SRCV".
constexpr std::size_t kProgram[4] = {8, 16, 24, 32};
constexpr std::size_t kModelId = 40;
constexpr std::size_t kVersionFlag = 48;
constexpr std::size_t kWideStatusApi = 52;
constexpr std::size_t kWidePrinterLibrary = 60;
constexpr std::size_t kNarrowStatusApi = 56;
constexpr std::size_t kNarrowPrinterLibrary = 64;

// Header bytes of classes 1 to 3 (index 0 unused).
constexpr std::size_t kWideHeader[4] = {0, 40, 60, 68};
constexpr std::size_t kNarrowHeader[4] = {0, 40, 64, 72};

// The needed size written before anything is known.
constexpr std::uint32_t kWideInitialSize[4] = {0, 200, 512, 520};
constexpr std::uint32_t kNarrowInitialSize[4] = {0, 100, 256, 260};

static_assert(kWideStatusApi == kVersionFlag + 4 && kWidePrinterLibrary == kWideStatusApi + kPointerSize);
static_assert(kWideHeader[3] == kWidePrinterLibrary + kPointerSize);
static_assert(kNarrowHeader[3] == kNarrowPrinterLibrary + kPointerSize);

}  // namespace monitorinfo
