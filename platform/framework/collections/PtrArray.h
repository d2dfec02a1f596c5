#pragma once
// An array of untyped pointers. It cannot be archived.

#include "platform/framework/collections/Array.h"

class CPtrArray : public CArray<void*, void*> {};
