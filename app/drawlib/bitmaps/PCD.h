#pragma once
// CPCD reads one image of a Photo CD file at a chosen resolution into a
// packed bitmap through the Photo CD access library (bound by ordinal, see
// ImageLoaderLibraries.h), turning the library's statuses into the result
// codes of the other picture loaders: 0 success, 1 memory, 2 unsupported,
// 3 invalid image, 4 the image or resolution cannot be read, 5 any other
// failure of the library (also when the library is missing).

#include "platform/framework/core/Object.h"

class CPCD : public CObject {
  DECLARE_SERIAL(CPCD)
 public:
  CPCD() = default;
  ~CPCD() override = default;

  // On success *dib is a packed bitmap the caller owns; otherwise null.
  int ReadImage(LPCSTR path, int resolution, int option, HGLOBAL* dib);

  // The result code of a library status.
  static int ResultOfStatus(SHORT status);
};
