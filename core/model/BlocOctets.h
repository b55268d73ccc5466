#pragma once
// A run of memory mapped for many cells at once: the list model packs entries read in bulk into
// such blocks, and the table inflated from a category archive is one, which the list keeps and
// whose cells it borrows. Pages come on huge pages where the system allows and are faulted in
// at once rather than one trap per page. Shared between threads only for reading.
#include <cstddef>

class BlocOctets
{
public:
    // The huge page the blocks are rounded to.
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;

    // At least `want` bytes, rounded up to a huge page; throws std::bad_alloc when none are left.
    // Zero bytes maps nothing.
    explicit BlocOctets(std::size_t want);
    ~BlocOctets();
    BlocOctets(const BlocOctets &) = delete;
    BlocOctets &operator=(const BlocOctets &) = delete;

    char *data() { return m_data; }
    const char *data() const { return m_data; }
    std::size_t capacity() const { return m_size; }
    // The bytes filled so far, from data().
    std::size_t used = 0;
    // Gives back the pages past the used part.
    void trim();

private:
    char *m_data = nullptr;
    std::size_t m_size = 0;
};

// Faults in a page-aligned run of anonymous memory at once, on huge pages where the system
// allows; nothing when it cannot.
void prefault(char *pages, std::size_t bytes);

// Asks for huge pages under the whole huge pages inside a buffer not touched yet (a large
// malloc'd one): filling tens of megabytes of new memory page by page costs more than the work
// that fills it. Nothing for a buffer under two huge pages, or where the system has none.
void adviseHugePages(const void *data, std::size_t bytes);

// Advises huge pages as above, then faults in every whole page of a buffer about to be filled,
// in one call rather than one trap per page (a trap costs most in a virtual machine). Nothing
// more for under 64 KiB.
void prefaultRoom(const void *data, std::size_t bytes);

// Gives a new vector or string n elements on huge pages where it can: its room is asked for,
// faulted in, and only then filled.
template <class C>
void resizeOnHugePages(C &c, std::size_t n)
{
    c.reserve(n);
    prefaultRoom(c.data(), n * sizeof(typename C::value_type));
    c.resize(n);
}
