#pragma once
// The tests' face-detection library, bound for the test program's main
// thread through a driver data file that names it, and its controls.

#include "driver/jobctl/engine/face/PceFaceBinding.h"
#include "platform/base/types/WinTypes.h"
#include "platform/system/modules/ModuleLoader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

struct FaceStub {
  void (*reset)();
  int32_t (*calls)(int32_t ordinal);
  void (*answer)(int32_t ordinal, int32_t answer);
  int32_t (*value)(int32_t ordinal, int32_t which);
  void (*nullHandles)(int32_t detector, int32_t result);
  void (*sizeRule)(int32_t value);
  void (*addFace)(int32_t left, int32_t top, int32_t size, int32_t confidence, int32_t pass);
  // Of the last detection: 0 kind, 1 width, 2 height, 3 first sample; 4 the
  // number of detections.
  int32_t (*detected)(int32_t which);

  // The controls of the module the binding loaded from the stub's data file.
  static const FaceStub& Get() {
    static const FaceStub stub = [] {
      FaceStub s{};
      HMODULE module = LoadLibraryA(JCENGINE_FACE_STUB_PATH);
      auto bind = [module](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(GetProcAddress(module, name));
      };
      bind(s.reset, "FaceStubReset");
      bind(s.calls, "FaceStubCalls");
      bind(s.answer, "FaceStubAnswer");
      bind(s.value, "FaceStubValue");
      bind(s.nullHandles, "FaceStubNullHandles");
      bind(s.sizeRule, "FaceStubSizeRule");
      bind(s.addFace, "FaceStubAddFace");
      bind(s.detected, "FaceStubDetected");
      return s;
    }();
    return stub;
  }
};

// Binds the stub for the calling thread, as job control does at a job's start.
inline bool BindFaceStub() {
  static const bool slot = PceFaceTlsAlloc() == 1;
  const std::string narrow = JCENGINE_FACE_STUB_DATA_FILE;
  const std::u16string path(narrow.begin(), narrow.end());
  return slot && PceFaceLoadModule(path.c_str()) == 1;
}

// Every test of the engine runs with the stub bound, answering "no faces".
class FaceStubEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(BindFaceStub());
    FaceStub::Get().reset();
  }
};
