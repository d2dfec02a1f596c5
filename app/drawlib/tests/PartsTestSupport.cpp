/*
 * Holds the single archive registration that CTestHookParts needs to be stored.
 */
#include "app/drawlib/tests/PartsTestSupport.h"

IMPLEMENT_SERIAL(CTestHookParts, CVwRectParts, VERSIONABLE_SCHEMA)
