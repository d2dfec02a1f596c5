/*
 * Keeps one shared set of parts, all null at first, that callers replace or read by reference.
 */
#include "app/browser/collage/BackgroundSheetParts.h"

namespace {

BackgroundSheetParts g_parts;

}  // namespace

BackgroundSheetParts SetBackgroundSheetParts(const BackgroundSheetParts& parts) {
  const BackgroundSheetParts previous = g_parts;
  g_parts = parts;
  return previous;
}

const BackgroundSheetParts& GetBackgroundSheetParts() { return g_parts; }
