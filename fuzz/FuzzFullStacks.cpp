// Linked into the fuzz targets that draw text: their leak reports need
// whole stacks, so that a leak inside fontconfig can be told apart from one
// of ours by the suppression file (cmake/lsan.supp). The fast unwinder stops
// at the first frame of a library built without frame pointers.

extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
