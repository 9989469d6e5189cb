// The ordered pool: results by number whoever ran the task, tasks posting tasks, everything
// inline and in the owner's order without workers, and the wait that keeps the owner's pump
// going.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/speed/orderedpool.h"

namespace {

// A tree of tasks: task "n" posts "n0" and "n1" until the names are four long; the owner walks
// it depth first, as the walk takes folders.
using TreePool = OrderedPool<std::string, std::pair<std::string, std::vector<std::size_t>>>;

std::vector<std::string> WalkDepthFirst(TreePool& pool, std::size_t number) {
    auto [name, children] = pool.Take(number);
    std::vector<std::string> order{name};
    for (const std::size_t child : children) {
        const std::vector<std::string> below = WalkDepthFirst(pool, child);
        order.insert(order.end(), below.begin(), below.end());
    }
    return order;
}

std::vector<std::string> WalkTree(unsigned workers, std::vector<std::string>* ranInOrder) {
    std::mutex mutex;
    TreePool pool(PoolShape{workers, 1, 1}, [&](const std::string& name, TreePool::Poster& poster) {
        if (ranInOrder) {
            std::lock_guard lock(mutex);
            ranInOrder->push_back(name);
        }
        std::vector<std::size_t> children;
        if (name.size() < 4) {
            children.push_back(poster.Post(name + "0"));
            children.push_back(poster.Post(name + "1"));
        }
        return std::make_pair(name, children);
    });
    return WalkDepthFirst(pool, pool.Post("r"));
}

TEST(OrderedPoolTest, TheOwnerGetsEveryResultInItsOwnOrderWithAnyNumberOfWorkers) {
    std::vector<std::string> ran;
    const std::vector<std::string> inlineOrder = WalkTree(0, &ran);
    ASSERT_EQ(inlineOrder.size(), 15u);
    EXPECT_EQ(inlineOrder.front(), "r");
    EXPECT_EQ(inlineOrder[1], "r0");
    EXPECT_EQ(inlineOrder[2], "r00");
    EXPECT_EQ(ran, inlineOrder); // without workers each task runs when the owner takes it
    for (const unsigned workers : {1u, 2u, 8u}) {
        EXPECT_EQ(WalkTree(workers, nullptr), inlineOrder) << workers;
    }
}

TEST(OrderedPoolTest, ATaskNoWorkerHasBegunRunsOnTheOwnersThread) {
    const std::thread::id owner = std::this_thread::get_id();
    // Workers start only once ten tasks wait: the first ones are the owner's to run.
    OrderedPool<int, bool> pool(PoolShape{4, 1, 10}, [&](const int&, auto&) {
        return std::this_thread::get_id() == owner;
    });
    const std::size_t first = pool.Post(0);
    EXPECT_TRUE(pool.Take(first));
}

TEST(OrderedPoolTest, TheOwnerKeepsPumpingWhileAWorkerRunsItsTask) {
    std::atomic<bool> started = false;
    std::atomic<bool> release = false;
    OrderedPool<int, int> pool(PoolShape{1, 1, 1}, [&](const int& n, auto&) {
        started = true;
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return n * 2;
    });
    const std::size_t number = pool.Post(21);
    while (!started) { // the worker has it before the owner asks
        std::this_thread::yield();
    }
    int pumps = 0;
    const int result = pool.Take(number, [&] {
        if (++pumps == 2) {
            release = true;
        }
    });
    EXPECT_EQ(result, 42);
    EXPECT_GE(pumps, 2);
}

TEST(OrderedPoolTest, APoolLeftWithTasksNotTakenStopsAndJoins) {
    std::atomic<int> ran = 0;
    {
        OrderedPool<int, int> pool(PoolShape{4, 8, 1}, [&](const int& n, auto&) {
            ++ran;
            return n;
        });
        for (int i = 0; i < 1000; ++i) {
            pool.Post(i);
        }
        EXPECT_EQ(pool.Take(500), 500);
    }
    EXPECT_GE(ran.load(), 1);
    EXPECT_LE(ran.load(), 1000);
}

} // namespace
