#include "testing/journey/OtherProgramClipboard.h"

#include <algorithm>
#include <fstream>

#include "testing/journey/XSession.h"

namespace journey {

namespace fs = std::filesystem;

OtherProgramClipboard::OtherProgramClipboard(fs::path folder) : m_folder(std::move(folder)) {}

bool OtherProgramClipboard::Offer(const std::string& bytes, const std::string& type, std::chrono::milliseconds limit) {
  // The program that offered before lets go once the new one takes the
  // clipboard; it is ended first, so that only one offers at a time.
  m_offer.Stop();
  const fs::path file = m_folder / "clipboard-offered";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  // Quiet, it stays in the foreground, serving the clipboard until another
  // program takes it.
  if (!m_offer.Start({"xclip", "-quiet", "-selection", "clipboard", "-t", type, "-i", file.string()}, {},
                     (m_folder / "clipboard-xclip.log").string())) {
    return false;
  }
  return WaitUntil(
      [&] {
        const auto targets = Targets();
        return std::find(targets.begin(), targets.end(), type) != targets.end();
      },
      limit, std::chrono::milliseconds(100));
}

std::vector<std::string> OtherProgramClipboard::Targets() {
  const fs::path listed = m_folder / "clipboard-targets";
  fs::remove(listed);
  if (RunToEnd({"xclip", "-selection", "clipboard", "-o", "-t", "TARGETS"}, {}, listed.string(),
               std::chrono::seconds(20)) != 0) {
    return {};
  }
  std::vector<std::string> targets;
  std::ifstream in(listed);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) targets.push_back(line);
  }
  return targets;
}

}  // namespace journey
