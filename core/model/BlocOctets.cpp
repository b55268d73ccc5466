/*
 * Maps the memory behind a BlocOctets: the requested size is rounded up to whole huge pages, one
 * extra huge page is mapped so that an aligned start exists inside it, and the unused head and
 * tail are unmapped again before the pages are prefaulted. The free helpers do similar advice for
 * buffers allocated elsewhere: they round the buffer's start up and its end down so that madvise
 * only sees whole pages lying inside it. trim gives back, in 4 KiB pages, what lies past `used`.
 */
#include "BlocOctets.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

BlocOctets::BlocOctets(std::size_t want)
{
    if (want == 0) return;
    // kHugePage is a power of two, so adding it minus one and masking rounds up: asking for 3 MiB
    // gives 4 MiB, and asking for exactly 2 MiB stays 2 MiB.
    m_size = (want + kHugePage - 1) & ~(kHugePage - 1);
    // Mapped a huge page larger, then cut to a huge-page boundary.
    const std::size_t span = m_size + kHugePage;
    void *p = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    char *raw = static_cast<char *>(p);
    // Rounds raw up to the next 2 MiB boundary; since span holds one huge page more than m_size,
    // the aligned block always ends inside the mapping.
    char *aligned = reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(raw) + kHugePage - 1)
                                             & ~std::uintptr_t(kHugePage - 1));
    if (aligned > raw) ::munmap(raw, std::size_t(aligned - raw));
    // The head cut and this tail always add up to one huge page; either one is zero when raw
    // already sits on a boundary.
    const std::size_t tail = std::size_t(raw + span - (aligned + m_size));
    if (tail) ::munmap(aligned + m_size, tail);
    m_data = aligned;
    prefault(m_data, m_size);
}

void prefault(char *pages, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    ::madvise(pages, bytes, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    ::madvise(pages, bytes, MADV_POPULATE_WRITE);
#endif
}

void adviseHugePages(const void *data, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    if (bytes < 2 * BlocOctets::kHugePage) return;
    // first rounds the start up and last rounds the end down, so only huge pages wholly inside the
    // buffer are advised; with two huge pages of bytes at least one whole page always lies inside.
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(data) + BlocOctets::kHugePage - 1) & ~std::uintptr_t(BlocOctets::kHugePage - 1);
    const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~std::uintptr_t(BlocOctets::kHugePage - 1);
    if (last > first) ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void prefaultRoom(const void *data, std::size_t bytes)
{
    adviseHugePages(data, bytes);
#ifdef MADV_POPULATE_WRITE
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(data) + 4095) & ~std::uintptr_t(4095);
    const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~std::uintptr_t(4095);
    // 16 pages of 4 KiB is the 64 KiB floor; smaller buffers are left to fault normally.
    if (last >= first + 16 * 4096) ::madvise(reinterpret_cast<void *>(first), last - first, MADV_POPULATE_WRITE);
#endif
}

BlocOctets::~BlocOctets()
{
    if (m_data) ::munmap(m_data, m_size);
}

void BlocOctets::trim()
{
    // Rounds used up to a 4 KiB page: 5000 used bytes keep 8192. When nothing is used the whole
    // mapping goes and m_data becomes null, so the destructor unmaps nothing twice.
    const std::size_t keep = (used + 4095) & ~std::size_t(4095);
    if (keep >= m_size) return;
    ::munmap(m_data + keep, m_size - keep);
    m_size = keep;
    if (keep == 0) m_data = nullptr;
}
