#pragma once
#include <cstddef>

// Asks the memory for the cache lines that hold `bytes` bytes from `p`, so that code
// touching them a little later finds them there instead of waiting. A hint only: it
// never faults and changes no result.
inline void prefetch(const void* p, std::size_t bytes = 1) {
    constexpr std::size_t kCacheLine = 64;
    const char* first = static_cast<const char*>(p);
    for (std::size_t offset = 0; offset < bytes; offset += kCacheLine) __builtin_prefetch(first + offset);
}
