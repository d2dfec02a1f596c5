// The framework archive: object and class records, strings, counts and the
// object collections, driven by the input itself. Each step reads one
// selector byte from the archive and then the value it names, so the
// fuzzer finds its way into every reader of the format.

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/collections/DWordArray.h"
#include "platform/framework/files/MemFile.h"
#include "platform/framework/collections/ObArray.h"
#include "platform/framework/collections/ObList.h"
#include "platform/framework/collections/StringArray.h"
#include "platform/framework/collections/StringList.h"

namespace {

// The collection classes the archive may name; taking their run-time
// classes here keeps them linked in.
const CRuntimeClass* const kClasses[] = {RUNTIME_CLASS(CObArray), RUNTIME_CLASS(CObList), RUNTIME_CLASS(CStringArray),
                                         RUNTIME_CLASS(CStringList), RUNTIME_CLASS(CDWordArray)};

void ReadSteps(CArchive& ar, std::vector<CObject*>* read) {
  for (int step = 0; step < 64; ++step) {
    BYTE selector = 0;
    ar >> selector;
    switch (selector % 6) {
      case 0: read->push_back(ar.ReadObject(nullptr)); break;
      case 1: read->push_back(ar.ReadObject(kClasses[(selector / 6) % std::size(kClasses)])); break;
      case 2: read->push_back(ar.ReadNewObject(nullptr)); break;
      case 3: {
        CString text;
        ar >> text;
        break;
      }
      case 4: {
        const DWORD_PTR count = ar.ReadCount();
        ar.CheckCount(count, 1);
        break;
      }
      default: ar.ReadClass(nullptr, nullptr, nullptr); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<BYTE> bytes(data, data + size);
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  std::vector<CObject*> read;
  {
    CArchive ar(&file, CArchive::load);
    FuzzCatchAll([&] { ReadSteps(ar, &read); });
  }
  // The collections do not own their elements: every object the archive
  // made is among the ones read at the top level or inside a collection,
  // and a reference may repeat one, so each distinct object goes once.
  std::unordered_set<CObject*> owned;
  std::vector<CObject*> pending = read;
  while (!pending.empty()) {
    CObject* object = pending.back();
    pending.pop_back();
    if (object == nullptr || !owned.insert(object).second) continue;
    if (auto* array = dynamic_cast<CObArray*>(object)) {
      for (INT_PTR i = 0; i < array->GetSize(); ++i) pending.push_back(array->GetAt(i));
    } else if (auto* list = dynamic_cast<CObList*>(object)) {
      for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) pending.push_back(list->GetNext(pos));
    }
  }
  for (CObject* object : owned) delete object;
  return 0;
}
