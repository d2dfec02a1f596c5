#pragma once
// The display's clipboard as another program of the desktop uses it
// (xclip): it offers bytes under a type until a program takes the
// clipboard from it, and lists what the clipboard's owner offers.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/journey/ChildProcess.h"

namespace journey {

class OtherProgramClipboard {
 public:
  // Its files (the bytes it offers, what it prints) go into `folder`.
  explicit OtherProgramClipboard(std::filesystem::path folder);

  // Offers `bytes` as `type` and waits up to `limit` until the clipboard
  // lists the type; false when it did not come to that.
  bool Offer(const std::string& bytes, const std::string& type, std::chrono::milliseconds limit);
  // What the clipboard's owner offers (its TARGETS), as the owner names
  // them; empty when nobody owns the clipboard.
  std::vector<std::string> Targets();
  // Whether the program still offers what it was given: it ends once
  // another program has taken the clipboard.
  bool Offering() { return m_offer.Running(); }

 private:
  std::filesystem::path m_folder;
  ChildProcess m_offer;
};

}  // namespace journey
