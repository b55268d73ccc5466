#pragma once
// Work over a long list shared out among the cores: the sort, the column fit.
#include <QtGlobal>
#include <algorithm>
#include <thread>
#include <vector>

// Runs f(0) .. f(parts - 1), each on its own thread but the first, which runs here.
template <class F>
void runParts(size_t parts, F &&f)
{
    std::vector<std::thread> threads;
    for (size_t p = 1; p < parts; ++p) threads.emplace_back([&f, p] { f(p); });
    f(0);
    for (std::thread &t : threads) t.join();
}

// How many threads a job over n items takes: one for a small list, then one for every 50 000
// items up to every core; starting a thread and touching its fresh buffers costs more than a
// smaller share saves.
inline size_t threadsFor(size_t n)
{
    if (n < 20000) return 1;
    return std::min<size_t>(n / 50000 + 1, qBound(1u, std::thread::hardware_concurrency(), 16u));
}

// How many threads share out n items made in parts of `part` items, each part a few milliseconds
// of work: one for each part, up to every core.
inline size_t threadsForParts(size_t n, size_t part)
{
    const size_t parts = part ? (n + part - 1) / part : 1;
    return std::clamp<size_t>(parts, 1, qBound(1u, std::thread::hardware_concurrency(), 16u));
}
