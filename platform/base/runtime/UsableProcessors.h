#pragma once
// The processors this process may run on: its CPU affinity, which a
// program started on fewer processors than the machine has narrows (the
// machine's count when the affinity cannot be read). At least 1.

int UsableProcessors();
