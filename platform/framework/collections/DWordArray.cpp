/*
 * Registers the array by name so that archives can create it.
 */
#include "platform/framework/collections/DWordArray.h"

IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
