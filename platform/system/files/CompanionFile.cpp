/*
 * Cuts a value down to its last path part and joins that to the data file's folder. Both character
 * types share one template, and the path form goes through the name form, so a refused name yields
 * an empty path and not the bare folder.
 */
#include "platform/system/files/CompanionFile.h"

namespace {

template <class Ch>
std::basic_string<Ch> NameOf(std::basic_string_view<Ch> value) {
  // Zero-terminated because find_last_of reads the set as a C string.
  const Ch separators[] = {Ch('/'), Ch('\\'), Ch(0)};
  const std::size_t cut = value.find_last_of(separators);
  const std::basic_string_view<Ch> name = cut == value.npos ? value : value.substr(cut + 1);
  const Ch dot[] = {Ch('.'), Ch(0)}, dots[] = {Ch('.'), Ch('.'), Ch(0)};
  if (name.empty() || name == dot || name == dots) return {};
  return std::basic_string<Ch>(name);
}

}  // namespace

std::u16string CompanionFileName(std::u16string_view value) { return NameOf(value); }

std::string CompanionFileName(std::string_view value) { return NameOf(value); }

std::u16string CompanionFilePath(std::u16string_view dataFile, std::u16string_view value) {
  const std::u16string name = CompanionFileName(value);
  if (name.empty()) return {};
  const std::size_t cut = dataFile.find_last_of(u"/\\");
  // For "/etc/x/a.dat" and "../b.so" the cut is 6, so "/etc/x/" is kept and the result is
  // "/etc/x/b.so".
  return std::u16string(cut == dataFile.npos ? std::u16string_view() : dataFile.substr(0, cut + 1)) + name;
}
