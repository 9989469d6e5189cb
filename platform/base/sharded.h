// State split in shards by a hash, each shard with its own lock: for maps that the threads of a
// run reach all the time, where one lock for all made them wait for each other.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace kettrix::base {

template <typename Value, std::size_t kShards> class Sharded {
    static_assert(kShards > 1 && (kShards & (kShards - 1)) == 0, "a power of two");

public:
    struct Shard {
        std::mutex mutex;
        Value value;
    };

    Shard& For(std::uint64_t hash) {
        // Fibonacci hashing: the high bits of the product, well mixed even for addresses.
        return m_shards[(hash * 0x9E3779B97F4A7C15ull) >> (64 - kShardBits)];
    }
    std::array<Shard, kShards>& All() { return m_shards; }

private:
    static constexpr unsigned kShardBits = [] {
        unsigned bits = 0;
        for (std::size_t n = kShards; n > 1; n >>= 1) {
            ++bits;
        }
        return bits;
    }();

    std::array<Shard, kShards> m_shards;
};

} // namespace kettrix::base
