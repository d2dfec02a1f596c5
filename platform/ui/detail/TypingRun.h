#pragma once
// The run of keys a person types one after another into a box: undo takes
// back the whole run at once, back to the text the box had before its
// first key, as the platform's edit control takes back typing. A key joins
// the run when it puts its character in where the key before left the
// caret and nothing else changed the text in between; any other change (a
// paste, a cut, a deletion, typing over a selection, a key typed elsewhere,
// the program's text, an undo) ends it.

#include <cstddef>
#include <optional>

#include "platform/base/strings/WideString.h"

namespace ui::detail {

class TypingRun {
 public:
  // Whether a key typed into `before`, which made `typed` of it with the
  // caret left at `caret`, goes on with the run.
  bool Continues(const WString& before, const WString& typed, size_t caret) const;
  // The key that made `typed`, its caret at `caret`, is the run's latest;
  // the box holds `held` once its owner took it (an owner that writes the
  // value again leaves another text, the caret as far from its end as the
  // key left it).
  void Typed(const WString& typed, size_t caret, const WString& held);
  void End() { last_.reset(); }

 private:
  struct Last {
    WString held;
    size_t fromEnd = 0;
  };
  std::optional<Last> last_;
};

}  // namespace ui::detail
