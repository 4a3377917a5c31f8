// The options that every program of a sanitized build gives the address sanitizer's runtime.
//
// Its leak checker records the blocks of thread-local storage that the C library hands to libraries loaded at run time
// (such as the JPEG codec of an error's screenshot), and takes a block that happens to start 16 bytes into a page for
// one with the header of an old C library, whose start and size it then reads from the bytes in front of it. On this
// C library those bytes are the allocator's own, and the checker dies at exit on a "block" at a small address. Without
// that interception the blocks are still found, through the thread's vector of them, as ordinary memory.

// NOLINTNEXTLINE(bugprone-reserved-identifier): the runtime looks for this name.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
