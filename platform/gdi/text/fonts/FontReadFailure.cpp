/*
 * Gives the alias table's read failure if there is one, otherwise whatever the font library
 * reports.
 */
#include "platform/gdi/text/fonts/FontReadFailure.h"

#include "platform/gdi/text/fonts/FontAliasTable.h"
#include "platform/gdi/text/fonts/FontLibrary.h"

std::string FontReadFailure() {
  if (const std::string& table = FontAliasTable::Installed().ReadFailure(); !table.empty()) return table;
  return FontLibrary::Instance().ReadFailure();
}
