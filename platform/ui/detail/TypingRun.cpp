#include "platform/ui/detail/TypingRun.h"

#include <algorithm>

namespace ui::detail {

bool TypingRun::Continues(const WString& before, const WString& typed, size_t caret) const {
  if (!last_ || before != last_->held || typed.size() <= before.size()) return false;
  // The key put its characters in where the one before left the caret, and
  // took nothing out: the text before that place and after it is as it was.
  const size_t at = before.size() - std::min(last_->fromEnd, before.size());
  return caret == at + (typed.size() - before.size()) && typed.compare(0, at, before, 0, at) == 0 &&
         typed.compare(caret, WString::npos, before, at, WString::npos) == 0;
}

void TypingRun::Typed(const WString& typed, size_t caret, const WString& held) {
  const size_t fromEnd = typed.size() - std::min(caret, typed.size());
  last_ = Last{held, std::min(fromEnd, held.size())};
}

}  // namespace ui::detail
