#pragma once
// What the tokens of one compilation refer to: the text of each token and
// the names of the files they come from, kept in a few large pieces for as
// long as the tokens are used, rather than in strings of each token's own.

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/rc/RcToken.h"

class CRcTextStore {
 public:
  // A copy of `text` that lasts as long as the store.
  std::string_view Keep(std::string_view text);
  // The name `path`, one copy however many tokens and inclusions use it.
  RcFileName Name(const std::string& path);

 private:
  std::vector<std::unique_ptr<char[]>> m_pieces;
  char* m_free = nullptr;  // the room left in the last ordinary piece
  std::size_t m_room = 0;
  std::set<std::string> m_names;  // a name stays where it is as others are added
};
