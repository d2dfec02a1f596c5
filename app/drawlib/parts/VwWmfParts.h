#pragma once
// The metafile part: a rectangle part that draws its CWMF upright inside its
// frame (the metafile itself is never turned or mirrored).
//
// Archive record: the rectangle part's record, then the CWMF record.

#include <memory>

#include "app/drawlib/parts/VwRectParts.h"
#include "app/drawlib/metafiles/Wmf.h"

class CVwWmfParts : public CVwRectParts {
  DECLARE_SERIAL(CVwWmfParts)
 public:
  CVwWmfParts() = default;
  CVwWmfParts(const CVwWmfParts& src);
  ~CVwWmfParts() override = default;

  void Serialize(CArchive& ar) override;
  // Turns about its own centre, whatever centre is passed.
  void Rotate(double degrees, const DPOINT* centre) override;
  void RestoreStandardRatio() override;
  void FitToContent(const DPOINT* limit) override;
  int CanMirror() override { return 0; }
  int ShouldDiscard() override { return m_pWmf ? 0 : 1; }
  int HasStandardRatio() override { return 0; }
  void Draw(CDC* dc, CVwEventDefine* sink) override;
  CVwParts* Clone(int flag) override;
  // Attribute 1 is known (nothing is stored or returned); others are not.
  int GetAttribute(int id, void*, int) override { return id == 1 ? 1 : 0; }
  int SetAttribute(int id, INT_PTR, int) override { return id == 1 ? 1 : 0; }

  // A new metafile from the file; TRUE when it loaded (the metafile stays in
  // the part either way).
  BOOL LoadFile(LPCSTR path);
  CWMF* GetMetafile() const { return m_pWmf.get(); }

 private:
  std::unique_ptr<CWMF> m_pWmf;
};
