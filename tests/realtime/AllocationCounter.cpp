#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// A sanitizer owns the allocator: count through the hooks it offers instead of replacing it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define KELVANE_ALLOCATOR_HOOKS 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define KELVANE_ALLOCATOR_HOOKS 1
 #endif
#endif

#ifdef KELVANE_ALLOCATOR_HOOKS
// Declared here: GCC's runtimes export it but GCC ships no header for it.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*onAllocate) (const volatile void*, size_t),
                                                         void (*onFree) (const volatile void*));
#else
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);
}
#endif

namespace
{
thread_local bool armed = false;
thread_local long counted = 0;

inline void note()
{
    if (armed)
        ++counted;
}
} // namespace

namespace alloccount
{
void arm()
{
    counted = 0;
    armed = true;
}

long disarm()
{
    armed = false;
    return counted;
}
} // namespace alloccount

#ifdef KELVANE_ALLOCATOR_HOOKS
namespace
{
void onAllocate (const volatile void*, size_t) { note(); }
void onFree (const volatile void*) { note(); }

const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onAllocate, onFree);
} // namespace
#else

// glibc lets the executable interpose its allocator and reach the original through __libc_*.
extern "C"
{
void* malloc (size_t n)
{
    note();
    return __libc_malloc (n);
}

void* calloc (size_t n, size_t size)
{
    note();
    return __libc_calloc (n, size);
}

void* realloc (void* p, size_t n)
{
    note();
    return __libc_realloc (p, n);
}

void* aligned_alloc (size_t alignment, size_t n)
{
    note();
    return __libc_memalign (alignment, n);
}

int posix_memalign (void** out, size_t alignment, size_t n)
{
    note();
    *out = __libc_memalign (alignment, n);
    return *out == nullptr ? 12 /* ENOMEM */ : 0;
}

void free (void* p)
{
    if (p != nullptr)
        note();
    __libc_free (p);
}
}

void* operator new (std::size_t n)
{
    if (void* p = malloc (n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t n) { return operator new (n); }
void operator delete (void* p) noexcept { free (p); }
void operator delete[] (void* p) noexcept { free (p); }
void operator delete (void* p, std::size_t) noexcept { free (p); }
void operator delete[] (void* p, std::size_t) noexcept { free (p); }
#endif
