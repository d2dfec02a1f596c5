/*
 * Defines fixed-width scalars, distinct handle kinds and small records, with static_asserts that
 * hold the records to their sizes. The helpers at the end pack and unpack values: words into
 * message parameters, signed coordinates out of them, colour bytes into a COLORREF and small ids
 * into name pointers. Packing and unpacking helpers rely on the same bit positions, so they must
 * change together.
 */
#pragma once
// The Win32 scalar types and small records that the ported code is written
// against. Sizes are fixed-width so that records built from them have the
// same layout as on Windows, whatever the host's pointer size.

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using INT = int;
using UINT = unsigned int;
using BOOL = std::int32_t;
using BOOLEAN = std::uint8_t;
using CHAR = char;
using UCHAR = std::uint8_t;
using WCHAR = char16_t;
using FLOAT = float;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORDLONG = std::uint64_t;
using DWORD64 = std::uint64_t;
using LONG64 = std::int64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = std::int32_t;
using COLORREF = DWORD;
using ATOM = WORD;
using LCID = DWORD;
using LANGID = WORD;

using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPBYTE = BYTE*;
using LPWORD = WORD*;
using LPDWORD = DWORD*;
using PUINT = UINT*;
using LPLONG = LONG*;
using LPINT = int*;
using PINT = int*;
using LPUINT = UINT*;
using LPBOOL = BOOL*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using PSTR = char*;
using PCSTR = const char*;
using PWSTR = WCHAR*;
using PCWSTR = const WCHAR*;
using LPTSTR = char*;
using LPCTSTR = const char*;
using TCHAR = char;

// Handles are opaque pointers; each kind is a distinct type so that a brush
// cannot be passed where a pen is expected.
using HANDLE = void*;
// Each use makes a struct of its own and a pointer to it. Such a handle converts implicitly to the
// void* kinds, such as HGDIOBJ, but the way back needs a cast.
#define KAVELO_DECLARE_HANDLE(name) \
  struct name##__ { int unused; };  \
  using name = name##__*
KAVELO_DECLARE_HANDLE(HINSTANCE);
KAVELO_DECLARE_HANDLE(HWND);
KAVELO_DECLARE_HANDLE(HDC);
KAVELO_DECLARE_HANDLE(HKEY);
KAVELO_DECLARE_HANDLE(HRSRC);
KAVELO_DECLARE_HANDLE(HMENU);
KAVELO_DECLARE_HANDLE(HICON);
// HCURSOR, without the underscore, is an alias of HICON below, so a cursor passes where an icon is
// expected; this type does not.
KAVELO_DECLARE_HANDLE(HCURSOR_);
KAVELO_DECLARE_HANDLE(HACCEL);
KAVELO_DECLARE_HANDLE(HPEN);
KAVELO_DECLARE_HANDLE(HBRUSH);
KAVELO_DECLARE_HANDLE(HFONT);
KAVELO_DECLARE_HANDLE(HBITMAP);
KAVELO_DECLARE_HANDLE(HRGN);
KAVELO_DECLARE_HANDLE(HPALETTE);
KAVELO_DECLARE_HANDLE(HMETAFILE);
KAVELO_DECLARE_HANDLE(HENHMETAFILE);
KAVELO_DECLARE_HANDLE(HHOOK);
KAVELO_DECLARE_HANDLE(HIMAGELIST);
#undef KAVELO_DECLARE_HANDLE
using HMODULE = HINSTANCE;
using HCURSOR = HICON;
using HGDIOBJ = void*;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;

#ifndef TRUE
// A BOOL can hold other nonzero values, so test it against zero instead of comparing it with TRUE.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
// Every bit is set, so a null test does not catch it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))
#define MAX_PATH 260

struct POINT {
  LONG x;
  LONG y;
};
using LPPOINT = POINT*;
static_assert(sizeof(POINT) == 8);

// The 16-bit form of POINT; coordinates outside -32768 to 32767 do not fit.
struct POINTS {
  SHORT x;
  SHORT y;
};
static_assert(sizeof(POINTS) == 4);

struct SIZE {
  LONG cx;
  LONG cy;
};
using LPSIZE = SIZE*;
static_assert(sizeof(SIZE) == 8);

// Nothing here keeps left below right or top below bottom; IsRectEmpty treats such a rectangle as
// empty.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;
static_assert(sizeof(RECT) == 16);

// The day of the week stands between month and day, which a positional initialiser must allow for.
struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16);

// Join the halves by shifting the high one up 32 bits; the record is aligned to four bytes, so a
// cast to a 64-bit pointer may be misaligned.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
static_assert(sizeof(FILETIME) == 8);

// Bits above the low 32 are ignored by this and HIWORD: 0x12345678 gives 0x5678 here and 0x1234
// there.
constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD_PTR v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(DWORD_PTR v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
constexpr WORD MAKEWORD(BYTE lo, BYTE hi) { return static_cast<WORD>(lo | (hi << 8)); }
// The high word is widened to DWORD before the shift, since it would otherwise be shifted as a
// signed int. The result is negative from hi = 0x8000 on.
constexpr LONG MAKELONG(WORD lo, WORD hi) { return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16)); }
// The step through DWORD stops sign extension: (0, 0xFFFF) gives 0xFFFF0000 with the upper half of
// a 64-bit LPARAM zero.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(lo, hi))); }
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(lo, hi))); }
// The cast to SHORT keeps negative coordinates: a low word of 0xFFFB gives -5, not 65531.
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lp))); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lp))); }

// Red is the lowest byte: RGB(1, 2, 3) is 0x00030201.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return 0x02000000u | RGB(r, g, b); }
// The low word holds an index here, so the three Get*Value helpers do not yield colours from it.
constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000u | i; }
// The colour helpers above cannot produce this value, as their top byte is 0, 1 or 2.
#define CLR_INVALID 0xFFFFFFFFu

// Integer resources are passed as small numbers disguised as name pointers.
inline bool IS_INTRESOURCE(const void* p) { return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0; }
// The result must not be dereferenced; test a name with IS_INTRESOURCE first, which also accepts
// null, the same as id 0.
inline LPSTR MAKEINTRESOURCEA(WORD id) { return reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(id)); }
inline LPWSTR MAKEINTRESOURCEW(WORD id) { return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(id)); }
#define MAKEINTRESOURCE MAKEINTRESOURCEA
