// The engine's tests run as in a job: the face-detection library (the tests'
// own) is bound for the main thread before the first test.

#include "driver/jobctl/engine/tests/FaceStub.h"

namespace {

::testing::Environment* const kFaceStub = ::testing::AddGlobalTestEnvironment(new FaceStubEnvironment);

} // namespace
