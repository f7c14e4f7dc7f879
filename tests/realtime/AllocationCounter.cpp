#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);
}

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
