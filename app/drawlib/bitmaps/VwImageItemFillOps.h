#pragma once
// The image item's operations for picture fills (fill mode 4) of the figure,
// polygon and Bezier parts. The fill seam (FillImageRef.h) starts with them
// registered, so every program that links a figure part also reads, writes
// and draws its fill picture.

#include "app/drawlib/dc/FillImageRef.h"

extern const FillImageOps kImageItemFillOps;
