/*
 * Draws a record held in memory through a temporary page object, which is destroyed whether or not
 * drawing succeeds.
 */
#include "driver/jobctl/job/decorations/JcSynthesisedRecord.h"

#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "driver/jobctl/job/displaylist/JcPageObject.h"

int JcDrawSynthesised(JcJobContext* job, std::vector<BYTE>& record, bool prepare) {
  JcPageObject* object = record.empty() ? nullptr : JcCreateMemoryObject(job, record.data(), record.size());
  if (!object) {
    job->errorWord |= kErrorMapping;
    return 0;
  }
  JcPageContext* page = JcCurrentPage(job);
  JcCorrector* corrector = page ? page->corrector : nullptr;
  // Detached only while Prepare runs, so that a synthesised image finds no corrector to enrol
  // with; Render sees it again.
  if (page) page->corrector = nullptr;
  int result = prepare ? object->Prepare() : 1;
  if (page) page->corrector = corrector;
  if (result) result = object->Render();
  object->Destroy(1);
  return result;
}
