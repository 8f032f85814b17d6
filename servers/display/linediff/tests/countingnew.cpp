// Counts the bytes this test program holds through operator new, for the
// memory bound of the long case (the engine's buffers are all standard
// containers).

#include "difftest.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::int64_t> inUse{0};
std::atomic<std::int64_t> peak{0};

// Each block starts with its size, kept in a header that keeps the
// alignment of operator new.
constexpr std::size_t headerSize = alignof(std::max_align_t);

void *allocate(std::size_t size)
{
    void *block = std::malloc(size + headerSize);
    if (!block)
        return nullptr;
    *static_cast<std::size_t *>(block) = size;
    const std::int64_t now = inUse.fetch_add(std::int64_t(size)) + std::int64_t(size);
    std::int64_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return static_cast<char *>(block) + headerSize;
}

void release(void *p) noexcept
{
    if (!p)
        return;
    void *block = static_cast<char *>(p) - headerSize;
    inUse.fetch_sub(std::int64_t(*static_cast<std::size_t *>(block)));
    std::free(block);
}

void *allocateOrThrow(std::size_t size)
{
    if (void *p = allocate(size))
        return p;
    throw std::bad_alloc();
}

} // namespace

void *operator new(std::size_t size) { return allocateOrThrow(size); }
void *operator new[](std::size_t size) { return allocateOrThrow(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return allocate(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return allocate(size); }
void operator delete(void *p) noexcept { release(p); }
void operator delete[](void *p) noexcept { release(p); }
void operator delete(void *p, std::size_t) noexcept { release(p); }
void operator delete[](void *p, std::size_t) noexcept { release(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { release(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { release(p); }

namespace tamzo::linediff::test {

std::int64_t heapInUse() { return inUse.load(); }
std::int64_t heapPeak() { return peak.load(); }
void resetHeapPeak() { peak.store(inUse.load()); }

} // namespace tamzo::linediff::test
