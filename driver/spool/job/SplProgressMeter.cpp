/*
 * Loads the meter's module, opens a meter and a job in it, and passes item values between the job
 * and the meter. Binding comes first and fills the job's meter record, which the other functions
 * share. Setting, showing and reading depend on both the meter handle and a nonzero meter job;
 * without them they do nothing and report false or 0, so printing goes on without a meter. Release
 * undoes the binding.
 */
#include "driver/spool/job/SplProgressMeter.h"

#include "driver/spool/driverdata/SplModelCommands.h"
#include "driver/spool/driverdata/SplModuleKeys.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

template <class Fn>
bool Bind(HMODULE module, int ordinal, Fn* entry) {
  *entry = reinterpret_cast<Fn>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)));
  return *entry != nullptr;
}

}  // namespace

int SplBindProgressMeter(SplJobContext* job) {
  SplMeter& meter = job->meter;
  meter.handle = nullptr;
  meter.job = 0;
  WString path;
  if (!SplGetModulePath(kModuleProgressMeter, job->dataFile, &path)) return 0;
  HMODULE module = LoadLibraryW(path.c_str());
  if (!module) return 0;
  // All seven entries are needed. The module is recorded only after they are found, so a failure
  // before that leaves nothing to release.
  if (!Bind(module, 51, &meter.open) || !Bind(module, 2, &meter.close) || !Bind(module, 100, &meter.openJob) ||
      !Bind(module, 101, &meter.closeJob) || !Bind(module, 200, &meter.setItem) || !Bind(module, 201, &meter.showItem) ||
      !Bind(module, 202, &meter.readItem)) {
    FreeLibrary(module);
    return 0;
  }
  meter.module = module;
  DWORD jobId = job->jobId;
  // The meter is first opened for this job id, then, if that gives no handle, without one.
  meter.handle = meter.open(job->printerName.c_str(), job->portName.c_str(), 2, &jobId);
  if (!meter.handle) meter.handle = meter.open(job->printerName.c_str(), job->portName.c_str(), 1, nullptr);
  if (!meter.handle) {
    FreeLibrary(module);
    meter.module = nullptr;
    return 0;
  }
  HostRecord host{};
  bool haveHost = false;
  switch (SplFindJobHeaderKind(job)) {
    case 1:
      haveHost = SplGetHostIdentity(job, &host);
      break;
    case 2:
      haveHost = SplGetMachineNameRecord(job, &host);
      break;
    default:
      break;
  }
  meter.job = haveHost ? meter.openJob(meter.handle, 2, &host) : meter.openJob(meter.handle, 1, &jobId);
  // The meter stays open without a job. Item calls then do nothing, but release still closes the
  // handle.
  if (meter.job == 0) return 1;
  SplMeterSetAndShow(job, kMeterDocument, job->documentName.c_str());
  SplMeterSetAndShow(job, kMeterSubmitted, &job->jobSubmitted);
  const DWORD running = kMeterRunning;
  SplMeterSetAndShow(job, kMeterState, &running);
  SplMeterSetAndShow(job, kMeterLayout, job->meterLayout);
  return 1;
}

// The order matters: the meter job needs the open meter, and both close entries lie in the module,
// which therefore goes last. Clearing the fields makes a second call harmless.
void SplReleaseProgressMeter(SplJobContext* job) {
  SplMeter& meter = job->meter;
  if (!meter.module) return;
  if (meter.handle && meter.job != 0) meter.closeJob(meter.handle, meter.job);
  if (meter.handle) meter.close(meter.handle);
  FreeLibrary(meter.module);
  meter.module = nullptr;
  meter.handle = nullptr;
  meter.job = 0;
}

bool SplMeterJobOpen(const SplJobContext* job) { return job->meter.handle && job->meter.job.load() != 0; }

void SplMeterSet(SplJobContext* job, DWORD item, const void* value) {
  if (!SplMeterJobOpen(job)) return;
  job->meter.setItem(job->meter.handle, job->meter.job, item, value, item == kMeterDocument ? 1 : 0);
}

bool SplMeterSetAndShow(SplJobContext* job, DWORD item, const void* value) {
  if (!SplMeterJobOpen(job)) return false;
  SplMeterSet(job, item, value);
  return job->meter.showItem(job->meter.handle, job->meter.job, item, 1) != 0;
}

// A result of 0 can also be a real value. For the notices it reads as none pending, and for the
// reply as no reply.
DWORD SplMeterRead(SplJobContext* job, DWORD item) {
  if (!SplMeterJobOpen(job)) return 0;
  DWORD value = 0;
  DWORD got = 0;
  return job->meter.readItem(job->meter.handle, job->meter.job, item, &value, sizeof(value), &got) ? value : 0;
}
