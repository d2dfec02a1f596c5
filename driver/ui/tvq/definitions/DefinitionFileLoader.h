#pragma once
// Reads the preset definition files into one table: the base file that the
// printer's driver names for itself (key "TVQPreset" of section "ExportAPI"
// of the driver data file) and the optional file the application names.
// Both are parsed with the definition-file reader and merged; a key that
// both files define is refused, except in the application's "Header"
// section, which is set apart. The merged table is read like any
// CDefinitionFile.
//
// Operations answer interface result codes (TvqResult.h).

#include <string>

#include "driver/ui/tvq/definitions/DefinitionFile.h"
#include "driver/ui/tvq/interface/TvqPresetRecords.h"
#include "platform/base/strings/WideString.h"

class CTvqInstance;

class CDefinitionFileLoader : public CDefinitionFile {
 public:
  // The instance (whose driver names the base file) may be null; so may
  // the path (no application file).
  CDefinitionFileLoader(CTvqInstance* instance, const WCHAR* path, bool parse);
  ~CDefinitionFileLoader() override;

  LONG LoadWithBase() { return Load(m_parse, true); }
  LONG Load(bool parse, bool useBaseFile);
  LONG MergeFrom(const CDefinitionFileLoader& other);
  // Candidate 0 is the driver's base file; any other candidate gives 12.
  LONG ResolveBaseFile(int candidate, WCHAR path[kOdUtilPathChars]);
  const CDefinitionFile& HeaderStore() const { return m_headerStore; }

 private:
  void QueryBaseFilePath(WString* path);

  WCHAR m_path[kOdUtilPathChars] = {};
  bool m_parse;
  CDefinitionFile m_headerStore;
  CTvqInstance* m_instance;
};
