// The AddressSanitizer settings of the fuzz targets, linked into each of them.
//
// ASan keeps freed blocks until they add up to 256 MB. The many small blocks an input frees, with
// their redzones, would hold a gigabyte resident after some minutes of fuzzing; a quarantine of
// 16 MB still catches a use after free within an input and across the inputs just before it.
// ASAN_OPTIONS given at run time still take precedence.

extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}
