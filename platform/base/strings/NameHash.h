#pragma once
// A short, stable hash of a name, for making file and object names of
// bounded length from names that may be long: the same in every process
// and every build (64-bit FNV-1a over the name's bytes).

#include <string_view>

inline unsigned long long NameHash(std::string_view name) {
  unsigned long long hash = 14695981039346656037ULL;
  for (const unsigned char c : name) hash = (hash ^ c) * 1099511628211ULL;
  return hash;
}
