// The AddressSanitizer settings of the fuzz targets, linked into each of them.
//
// ASan keeps freed blocks until they add up to 256 MB. The many small blocks an input frees, with
// their redzones, would hold a gigabyte resident after some minutes of fuzzing; a quarantine of
// 16 MB still catches a use after free within an input and across the inputs just before it.
//
// ASan records where each block was allocated and freed, every distinct call chain once for the
// life of the process. Its fast unwinder follows frame pointers, and Qt and the C++ library are
// built without them: past their first frame it reads whatever lies on the stack, so nearly
// every allocation made inside them records a chain never seen before, and that store grows by
// hundreds of bytes a run (a gigabyte in ten minutes of cell_values_fuzz; with the exact but six
// times slower unwinder, fast_unwind_on_malloc=0, it stays flat). Two frames, the allocating
// call and its caller, are always read right. A report's own stack is unwound in full all the
// same; to see longer allocation and free chains of a finding, run its input again with
// ASAN_OPTIONS=malloc_context_size=30 (options given at run time take precedence).
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16:malloc_context_size=2";
}
