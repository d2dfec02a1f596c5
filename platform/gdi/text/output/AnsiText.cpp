/*
 * Splits narrow text into characters of one or two bytes and stores one UTF-16 unit for each.
 * m_wide and m_bytes grow together, and that pairing lets the other methods translate between byte
 * and unit positions.
 */
#include "platform/gdi/text/output/AnsiText.h"

#include <cstring>

#include "platform/base/strings/CodePage.h"

namespace {

WCHAR Convert(const char* bytes, int count) {
  WCHAR unit = 0;
  // A byte the code page cannot map shows as '?', as the wide call would.
  return MultiByteToWideChar(CP_ACP, 0, bytes, count, &unit, 1) == 1 ? unit : u'?';
}

}  // namespace

AnsiText::AnsiText(LPCSTR text, int count) {
  if (!text) return;
  const int length = count < 0 ? static_cast<int>(std::strlen(text)) : count;
  for (int i = 0; i < length;) {
    // A lead byte at the very end has no trail byte and is converted alone.
    const int bytes = IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < length ? 2 : 1;
    m_wide += Convert(text + i, bytes);
    m_bytes.push_back(bytes);
    i += bytes;
  }
}

std::vector<int> AnsiText::WideDistances(const int* byteDx) const {
  std::vector<int> out;
  int at = 0;
  for (int bytes : m_bytes) {
    // Byte lengths {1, 2} with distances {5, 6, 7} give {5, 13}; byteDx must have an entry for
    // every byte of the text.
    out.push_back(bytes == 2 ? byteDx[at] + byteDx[at + 1] : byteDx[at]);
    at += bytes;
  }
  return out;
}

int AnsiText::BytesOf(int units) const {
  int total = 0;
  for (int i = 0; i < units && i < static_cast<int>(m_bytes.size()); ++i) total += m_bytes[i];
  return total;
}

std::vector<int> AnsiText::ByteValues(const std::vector<int>& unitValues) const {
  std::vector<int> out;
  // Stops at the shorter list; lengths {1, 2} with values {5, 11} give {5, 11, 11}.
  for (std::size_t i = 0; i < m_bytes.size() && i < unitValues.size(); ++i) out.insert(out.end(), m_bytes[i], unitValues[i]);
  return out;
}

WCHAR AnsiText::CharOf(UINT code) {
  char bytes[2];
  if (code > 0xFF) {
    bytes[0] = static_cast<char>(code >> 8);
    bytes[1] = static_cast<char>(code & 0xFF);
    return Convert(bytes, 2);
  }
  bytes[0] = static_cast<char>(code);
  return Convert(bytes, 1);
}
