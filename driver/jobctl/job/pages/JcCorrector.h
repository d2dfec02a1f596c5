#pragma once
// The seam to photo correction: a page's corrector enrols the page's image
// objects, groups and analyses their photographs before the first band and
// hands each image its corrected pixels. Correctors are made through the
// job's corrector factory (JcJobContext::correctorFactory).

#include "driver/jobctl/job/pages/JcRect.h"
#include "platform/base/types/WinTypes.h"

class JcImageObject;
struct PceProfileRequest;

// What a page asks of its corrector's maker.
struct JcCorrectorRequest {
  WORD resolutionY;
  WORD engineMode;
  WORD sceneSelector;
  LONG type;
  LONG level;
  WORD flagWord;
  DWORD options;  // bit 0 preview, bit 1 correction of every page
  HMODULE engineResources;
  const PceProfileRequest* profile;  // none in the preview
};

class JcCorrector {
 public:
  virtual ~JcCorrector() = default;
  // Releases the corrector and what it holds.
  virtual void Release() = 0;
  // An image object of the page with a payload enrols (its prepare); a
  // corrector that takes it sets the image's enrolled mark, so that each
  // band asks it for the corrected pixels.
  virtual void Enrol(JcImageObject* image) = 0;
  // Groups and analyses the enrolled photographs; 0 on failure.
  virtual int GroupPhotos() = 0;
  // The corrected pixels of the image for the current band, as a packed
  // bitmap, and the source rectangle within them; null to draw it as it is.
  virtual const BYTE* CorrectedBitmap(JcImageObject* image, JcRect* source) = 0;
  virtual void ReleaseBitmap(JcImageObject* image, const BYTE* bitmap) = 0;
};
