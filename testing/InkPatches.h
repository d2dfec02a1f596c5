#pragma once
// Separate patches of ink in a picture: pixels that touch at a side or a
// corner belong to one patch. Letters that join make fewer patches than the
// same letters apart, whatever the resolution or the way the picture was
// made (drawn, printed and read back, rendered to a file).

#include <functional>

namespace testing_support {

// The patches of the pixels of a width x height picture for which `inked`
// answers true.
int CountInkPatches(int width, int height, const std::function<bool(int x, int y)>& inked);

}  // namespace testing_support
