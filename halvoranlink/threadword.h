#pragma once
// The library's few thread-local words (which thread this is, its innermost wait) live in the
// static TLS block that the C library keeps for libraries loaded after the start, as a program
// that dlopens this one does: reading them needs no call, and no thread of the program gets a
// dynamic TLS block for the library, which clang 14's LeakSanitizer misreads at a process's end
// (its tracer then crashes).
#define HALVORANLINK_THREAD_WORD thread_local __attribute__((tls_model("initial-exec")))
