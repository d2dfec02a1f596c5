/*
 * Resource types and language ids as compile-time values. A type stays a plain WORD until it is
 * passed where a narrow or wide name is expected; the parameter's type then picks the conversion
 * operator. Language ids are packed and split by three bit-field functions.
 */
#pragma once
// Resource type numbers. Each RT_* converts to the narrow and the wide
// integer-resource form, so it can be passed to FindResourceA and
// FindResourceW alike.

#include "platform/base/types/WinTypes.h"

struct ResourceTypeId {
  WORD id;
  operator LPCSTR() const { return MAKEINTRESOURCEA(id); }
  operator LPCWSTR() const { return MAKEINTRESOURCEW(id); }
};

inline constexpr ResourceTypeId RT_CURSOR{1};
inline constexpr ResourceTypeId RT_BITMAP{2};
inline constexpr ResourceTypeId RT_ICON{3};
inline constexpr ResourceTypeId RT_MENU{4};
inline constexpr ResourceTypeId RT_DIALOG{5};
inline constexpr ResourceTypeId RT_STRING{6};
inline constexpr ResourceTypeId RT_FONTDIR{7};
inline constexpr ResourceTypeId RT_FONT{8};
inline constexpr ResourceTypeId RT_ACCELERATOR{9};
inline constexpr ResourceTypeId RT_RCDATA{10};
inline constexpr ResourceTypeId RT_MESSAGETABLE{11};
inline constexpr ResourceTypeId RT_GROUP_CURSOR{12};
inline constexpr ResourceTypeId RT_GROUP_ICON{14};
inline constexpr ResourceTypeId RT_VERSION{16};
inline constexpr ResourceTypeId RT_HTML{23};
inline constexpr ResourceTypeId RT_MANIFEST{24};

constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD SUBLANG_NEUTRAL = 0x00;
constexpr WORD SUBLANG_DEFAULT = 0x01;
// The primary language takes the low ten bits and the sublanguage the six above: MAKELANGID(0x09,
// SUBLANG_DEFAULT) is 0x0409, which splits back into 0x09 and 0x01.
constexpr WORD MAKELANGID(WORD primary, WORD sub) { return static_cast<WORD>((sub << 10) | primary); }
constexpr WORD PRIMARYLANGID(WORD language) { return static_cast<WORD>(language & 0x3FF); }
constexpr WORD SUBLANGID(WORD language) { return static_cast<WORD>(language >> 10); }
