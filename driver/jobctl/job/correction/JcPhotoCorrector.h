#pragma once
// Photo correction of the images of a page through the correction engine.
// An application often draws a picture in strips or tiles: the image
// objects of a page enrol here while its display list is built; before the
// first band they are grouped into photographs (pieces that touch, share
// their kind and raster code and line up in a row or column), each
// photograph is analysed once as a whole, and each band then takes the
// corrected pixels of every piece it draws.

#include <memory>
#include <vector>

#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/job/pages/JcCorrector.h"
#include "driver/jobctl/job/correction/JcPhotoGroup.h"

struct JcJobContext;

// The engine's entry points the glue calls, so that a test can watch the
// calls the real engine receives.
struct JcEngineCalls {
  decltype(&PceCreateEngine) createEngine;
  decltype(&PceDestroyEngine) destroyEngine;
  decltype(&PceQueryCorrections) queryCorrections;
  decltype(&PceCreateInstance) createInstance;
  decltype(&PceSetupInstance) setupInstance;
  decltype(&PceFeedBand) feedBand;
  decltype(&PceRegisterPiece) registerPiece;
  decltype(&PceProcessRect) processRect;
  decltype(&PceReleasePieces) releasePieces;
  decltype(&PceDestroyInstance) destroyInstance;
  decltype(&PceCorrectLines) correctLines;
};
const JcEngineCalls& JcRealEngineCalls();

// Corrector options.
constexpr DWORD kCorrectPreview = 0x2;
constexpr DWORD kCorrectEachImage = 0x4;

// The engine settings of a page from the job's correction settings; with
// `eachImage` nothing scene-specific is asked for.
PceSettings JcCorrectionSettings(const JcCorrectorRequest& request, bool eachImage);
// The engine's working memory for a vertical resolution (16.16 fixed point,
// as the engine's resolution steps).
DWORD JcCorrectionBudget(WORD resolutionY);

class JcPhotoCorrector final : public JcCorrector {
 public:
  JcPhotoCorrector(const JcCorrectorRequest& request, const JcEngineCalls& calls);
  ~JcPhotoCorrector() override;
  JcPhotoCorrector(const JcPhotoCorrector&) = delete;
  JcPhotoCorrector& operator=(const JcPhotoCorrector&) = delete;

  void Release() override;
  void Enrol(JcImageObject* image) override;
  int GroupPhotos() override;
  const BYTE* CorrectedBitmap(JcImageObject* image, JcRect* source) override;
  void ReleaseBitmap(JcImageObject* image, const BYTE* bitmap) override;

  bool HasEngine() const { return m_engine != nullptr; }
  // What grouping made, for looking at.
  const std::vector<std::unique_ptr<JcPhotoGroup>>& Groups() const { return m_groups; }
  std::size_t GroupCapacity() const { return m_capacity; }
  const std::vector<JcImageObject*>& Enrolled() const { return m_enrolled; }

 private:
  bool BuildGroups();
  bool Analyse(JcPhotoRequest request);

  const JcEngineCalls& m_calls;
  PceEngine* m_engine = nullptr;
  DWORD m_options = 0;
  DWORD m_budget = 0;
  PceSettings m_settings{};
  std::vector<JcImageObject*> m_enrolled;
  std::vector<std::unique_ptr<JcPhotoGroup>> m_groups;
  std::size_t m_capacity = 0;
  bool m_grouped = false;
};

// The corrector factory of a job.
JcCorrector* JcCreatePhotoCorrector(JcJobContext* job, const JcCorrectorRequest& request);
