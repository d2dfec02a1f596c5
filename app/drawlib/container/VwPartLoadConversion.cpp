/*
 * Keeps one shared list of conversions, in registration order and without duplicates.
 */
#include "app/drawlib/container/VwPartLoadConversion.h"

#include <algorithm>

namespace {

std::vector<const CVwPartLoadConversion*>& Table() {
  // Built on first use, so registration during static initialisation finds it ready.
  static std::vector<const CVwPartLoadConversion*> table;
  return table;
}

}  // namespace

void CVwPartLoadConversion::Register(const CVwPartLoadConversion* conversion) {
  auto& table = Table();
  if (std::find(table.begin(), table.end(), conversion) == table.end()) table.push_back(conversion);
}

const std::vector<const CVwPartLoadConversion*>& CVwPartLoadConversion::Registered() { return Table(); }
