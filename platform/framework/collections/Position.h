#pragma once
// The opaque place of an element in a list: nullptr before the first and
// after the last element.

struct CollectionPosition;
using POSITION = CollectionPosition*;
