/*
 * Counts the heap calls, frees included, that a thread makes between arm() and disarm(). Allocator
 * replacements, or sanitizer hooks in a sanitized build, report to note(), which tests a
 * per-thread flag and then, if a code range is set, walks the stack to see whether that code is
 * among the callers. Flag and count belong to each thread, while the range is shared by the whole
 * process. To watch one function, look it up with functionInLoadedBinary(), pass the result to
 * countOnlyUnder(), and only then arm.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <cstring>

#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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
// The replacements below must call these names: calling malloc from within malloc would recurse
// without end.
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

// The code whose calls count; both zero: every call counts.
std::atomic<std::uintptr_t> watchedStart { 0 }, watchedEnd { 0 };

bool calledFromWatchedCode()
{
    // A failed symbol lookup also gives an empty range, so passing it on counts every call rather
    // than none.
    const auto start = watchedStart.load(), end = watchedEnd.load();
    if (start == end)
        return true;

    // Only the 96 innermost return addresses are examined, so the watched function must lie within
    // them for a call to count.
    void* frames[96];
    const auto depth = backtrace (frames, 96);
    for (int i = 0; i < depth; ++i)
    {
        const auto address = reinterpret_cast<std::uintptr_t> (frames[i]);
        // For code at 0x1000 to 0x1040, a return address of 0x1040 belongs to a call that ends the
        // function and counts, while 0x1000 belongs to whatever precedes it and does not.
        if (address > start && address <= end) // a return address lies just after its call
            return true;
    }
    return false;
}

// A file read in place, without copying binaries of a hundred megabytes or more.
struct MappedFile
{
    // If any step fails, size stays 0 and the reader's first bounds check rejects the image.
    explicit MappedFile (const char* path)
    {
        const auto descriptor = open (path, O_RDONLY | O_CLOEXEC);
        struct stat status {};
        if (descriptor >= 0 && fstat (descriptor, &status) == 0 && status.st_size > 0)
        {
            auto* mapped = mmap (nullptr, (size_t) status.st_size, PROT_READ, MAP_PRIVATE, descriptor, 0);
            if (mapped != MAP_FAILED)
            {
                data = static_cast<const char*> (mapped);
                size = (std::uint64_t) status.st_size;
            }
        }
        // The mapping outlives its descriptor.
        if (descriptor >= 0)
            close (descriptor);
    }

    ~MappedFile()
    {
        if (data != nullptr)
            munmap (const_cast<char*> (data), size);
    }

    const char* data = nullptr;
    std::uint64_t size = 0;
};

inline void note()
{
    if (! armed)
        return;

    // Lowering the flag also ends recursion: an allocation inside backtrace re-enters note() and
    // returns at the test above.
    armed = false; // what the stack walk itself may allocate is not the caller's
    if (calledFromWatchedCode())
        ++counted;
    armed = true;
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

CodeRange functionInLoadedBinary (const void* addressInBinary, const char* symbolName)
{
    Dl_info info {};
    link_map* binary = nullptr;
    if (dladdr1 (addressInBinary, &info, reinterpret_cast<void**> (&binary), RTLD_DL_LINKMAP) == 0 || binary == nullptr)
        return {};

    // The main program's link map has no name.
    const MappedFile image (binary->l_name[0] != 0 ? binary->l_name : "/proc/self/exe");
    // Subtracting keeps a huge offset from wrapping round: with an image of 1000 bytes, offset 900
    // and size 200 fail because 200 exceeds 100.
    const auto within = [&] (std::uint64_t offset, std::uint64_t size) { return offset <= image.size && size <= image.size - offset; };

    Elf64_Ehdr header;
    if (! within (0, sizeof header))
        return {};
    std::memcpy (&header, image.data, sizeof header);
    if (std::memcmp (header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64
        || header.e_shentsize != sizeof (Elf64_Shdr) || ! within (header.e_shoff, (std::uint64_t) header.e_shnum * sizeof (Elf64_Shdr)))
        return {};

    // Does no bounds check of its own: the index must be below e_shnum, whose whole table was
    // checked above. Copying avoids relying on the alignment of file offsets.
    const auto section = [&] (std::size_t index)
    {
        Elf64_Shdr s;
        std::memcpy (&s, image.data + header.e_shoff + index * sizeof s, sizeof s);
        return s;
    };

    for (std::size_t i = 0; i < header.e_shnum; ++i)
    {
        const auto symbols = section (i);
        if (symbols.sh_type != SHT_SYMTAB || symbols.sh_link >= header.e_shnum || ! within (symbols.sh_offset, symbols.sh_size))
            continue;
        const auto names = section (symbols.sh_link);
        if (! within (names.sh_offset, names.sh_size))
            continue;

        for (std::uint64_t at = 0; at + sizeof (Elf64_Sym) <= symbols.sh_size; at += sizeof (Elf64_Sym))
        {
            Elf64_Sym symbol;
            std::memcpy (&symbol, image.data + symbols.sh_offset + at, sizeof symbol);
            if (ELF64_ST_TYPE (symbol.st_info) != STT_FUNC || symbol.st_size == 0 || symbol.st_name >= names.sh_size)
                continue;
            const auto* name = image.data + names.sh_offset + symbol.st_name;
            // The name must end inside its string table before strcmp may read it. Symbol values
            // are relative to the load address: value 0x1200 and size 0x80 in a binary loaded at
            // 0x70000000 give 0x70001200 to 0x70001280.
            if (strnlen (name, names.sh_size - symbol.st_name) < names.sh_size - symbol.st_name && std::strcmp (name, symbolName) == 0)
                return { binary->l_addr + symbol.st_value, binary->l_addr + symbol.st_value + symbol.st_size };
        }
    }
    return {};
}

void countOnlyUnder (CodeRange code)
{
    void* warmUp[1];
    backtrace (warmUp, 1); // its first call loads the unwinder, which allocates

    watchedStart = code.start;
    watchedEnd = code.end;
}
} // namespace alloccount

#ifdef KELVANE_ALLOCATOR_HOOKS
namespace
{
void onAllocate (const volatile void*, size_t) { note(); }
void onFree (const volatile void*) { note(); }

// Initialising this constant is what installs the hooks.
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

// Counts once, whether the block grows, moves or is new.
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

// Counted once, through malloc. A zero size becomes 1 because malloc (0) may return null, which
// would throw here.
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
