#include "platform/system/rc/RcTextStore.h"

#include <cstring>

namespace {

constexpr std::size_t kPieceSize = std::size_t{64} << 10;

}  // namespace

std::string_view CRcTextStore::Keep(std::string_view text) {
  if (text.empty()) return {};
  // A long text (a long string) takes a piece of its own, leaving the room
  // of the last piece for the short texts that follow.
  if (text.size() > kPieceSize / 4) {
    char* own = m_pieces.emplace_back(std::make_unique_for_overwrite<char[]>(text.size())).get();
    std::memcpy(own, text.data(), text.size());
    return {own, text.size()};
  }
  if (text.size() > m_room) {
    m_free = m_pieces.emplace_back(std::make_unique_for_overwrite<char[]>(kPieceSize)).get();
    m_room = kPieceSize;
  }
  char* kept = m_free;
  std::memcpy(kept, text.data(), text.size());
  m_free += text.size();
  m_room -= text.size();
  return {kept, text.size()};
}

RcFileName CRcTextStore::Name(const std::string& path) { return RcFileName(&*m_names.insert(path).first); }
