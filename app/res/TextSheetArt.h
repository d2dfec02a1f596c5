#pragma once
// The text sheet's pictures, drawn by the build-time picture tool.

namespace art {

// Bitmaps 261-321: each distortion shape as the word "ABC" bent into the
// shape's own preset envelope (the table the text parts deform with), so
// that a picture always shows what its shape does.
bool DistortionShapes();
// Bitmaps 323-331 and, highlighted, 332-340: the nine places of a shadow
// (row x 3 + column) as a letter with its shadow there; the centre shows
// none.
bool ShadowPositions();

}  // namespace art
