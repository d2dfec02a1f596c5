/*
 * Load fills the inherited table in two steps: the base file is parsed straight into it, then a
 * second loader parses the application's file, hands its header section to m_headerStore and is
 * merged in key by key. Inner failures travel as exceptions. Translated turns them into result
 * codes at the edge of ResolveBaseFile, Load and MergeFrom.
 */
#include "driver/ui/tvq/definitions/DefinitionFileLoader.h"

#include <new>

#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/tvq/interface/TvqException.h"
#include "driver/ui/tvq/instance/TvqInstance.h"
#include "driver/ui/tvq/interface/TvqResult.h"
#include "driver/ui/tvq/definitions/UtilFile.h"
#include "driver/ui/tvq/definitions/UtilFileImage.h"

namespace {

const std::string kHeaderSection = "Header";

// Utility codes that arrive as exceptions are mapped and interface codes pass unchanged; a code
// that f returns is passed on as it is.
template <class F>
LONG Translated(F&& f) {
  try {
    return f();
  } catch (const OdUtilException& e) {
    return MapUtilCodeToTvq(e.GetCode());
  } catch (const CTvqException& e) {
    return e.GetCode();
  } catch (const std::bad_alloc&) {
    return tvq::kNoMemory;
  } catch (...) {
    return tvq::kUnexpected;
  }
}

}  // namespace

CDefinitionFileLoader::CDefinitionFileLoader(CTvqInstance* instance, const WCHAR* path, bool parse)
    : m_parse(parse), m_instance(instance) {
  if (path) SafeStrCopyNW(m_path, kOdUtilPathChars, path, kOdUtilPathChars - 1);
}

CDefinitionFileLoader::~CDefinitionFileLoader() = default;

void CDefinitionFileLoader::QueryBaseFilePath(WString* path) {
  if (!m_instance) throw CTvqException(tvq::kNoItemModel);
  const LONG code = m_instance->GetItemModel()->GetPresetApiModulePath(path);
  if (code == tvqitem::kNoMemory) throw CTvqException(tvq::kNoMemory);
  if (code != tvqitem::kOk) throw CTvqException(tvq::kDriverFailure);
}

LONG CDefinitionFileLoader::ResolveBaseFile(int candidate, WCHAR path[kOdUtilPathChars]) {
  return Translated([&]() -> LONG {
    if (candidate != 0) return odutil::kOther;
    WString base;
    QueryBaseFilePath(&base);
    SafeStrCopyW(path, kOdUtilPathChars, base.c_str());
    return tvq::kOk;
  });
}

LONG CDefinitionFileLoader::Load(bool parse, bool useBaseFile) {
  return Translated([&]() -> LONG {
    const bool ownPathEmpty = UtilIsEmptyPath(m_path);
    WCHAR work[kOdUtilPathChars] = {};
    SafeStrCopyW(work, kOdUtilPathChars, m_path);
    bool present = false;
    if (useBaseFile) {
      // An unresolved base file is no error here: candidate 1 merely ends the search, present
      // stays false and the application's file is still read.
      for (int candidate = 0; candidate < 2 && !present; ++candidate)
        present = ResolveBaseFile(candidate, work) == tvq::kOk;
    } else {
      present = UtilFileExists(work);
    }
    if (parse) {
      if (!useBaseFile && !present) throw CTvqException(tvq::kUtil5);
      if (present) {
        // A base file the driver names but that is missing fails here.
        const BYTE* data = nullptr;
        LONG length = 0;
        CUtilFileImage image(work, &data, &length);
        const LONG code = Parse(data, length);
        if (code != odutil::kOk) throw OdUtilException(code);
      }
    }
    // Cleared before the early return, so that a load without an application file keeps no header
    // from an earlier load.
    m_headerStore.ClearSections();
    if (!useBaseFile || ownPathEmpty) return tvq::kOk;
    if (!m_instance) throw CTvqException(tvq::kNoItemModel);
    // The nested load passes useBaseFile false and returns at the check above, so the nesting ends
    // after one level.
    CDefinitionFileLoader own(m_instance, m_path, true);
    const LONG code = own.Load(true, false);
    if (code != tvq::kOk) throw CTvqException(code);
    const auto header = own.Sections().find(kHeaderSection);
    if (header != own.Sections().end()) {
      m_headerStore.SetSection(kHeaderSection, header->second);
      // Removed before the merge, because a header key present in both files would otherwise be
      // refused as repeated.
      own.MutableSections().erase(kHeaderSection);
    }
    return MergeFrom(own);
  });
}

LONG CDefinitionFileLoader::MergeFrom(const CDefinitionFileLoader& other) {
  return Translated([&]() -> LONG {
    for (const auto& [name, keys] : other.Sections()) {
      KeyTable& mine = MutableSections()[name];
      // emplace leaves an existing key alone and reports it; keys merged before the clash stay in
      // the table.
      for (const auto& [key, values] : keys)
        if (!mine.emplace(key, values).second) return MapUtilCodeToTvq(odutil::kDirective);
    }
    return tvq::kOk;
  });
}
