// One pool of worker threads over tasks numbered in the order they are posted. Workers claim
// tasks in batches and store each result under its number; the owning thread takes the results
// back by number, in whatever order it follows, and runs a task that no worker has begun itself,
// so that with no workers everything runs inline, in the owner's order.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

struct PoolShape {
    unsigned nWorkers = 0;        // threads beside the owner's; none runs every task inline
    std::size_t nPerClaim = 1;    // tasks a worker claims at one hand-over through the lock
    std::size_t nBeforeStart = 1; // tasks waiting before the workers start
};

template <typename Task, typename Result> class OrderedPool {
public:
    // What a running task may do with its pool, on whichever thread runs it: post further
    // tasks. Taking results is the owner's alone, through the pool itself.
    class Poster {
    public:
        explicit Poster(OrderedPool& pool) : m_pool(pool) {}
        // The number the task's result will be taken by.
        std::size_t Post(Task task) { return m_pool.Post(std::move(task)); }

    private:
        OrderedPool& m_pool;
    };
    // Runs one task on a worker or on the owner's thread; it reaches the pool only to post.
    using Run = std::function<Result(const Task& task, Poster& poster)>;

    OrderedPool(PoolShape shape, Run run) : m_shape(shape), m_run(std::move(run)) {}
    // Stops the workers after the tasks they are running; results not taken are dropped.
    ~OrderedPool() {
        {
            std::lock_guard lock(m_mutex);
            m_bStop = true;
        }
        m_posted.notify_all();
        for (std::thread& worker : m_workers) {
            worker.join();
        }
    }
    OrderedPool(const OrderedPool&) = delete;
    OrderedPool& operator=(const OrderedPool&) = delete;

    // On any thread. The first post that finds enough tasks waiting starts the workers; only
    // the owner's thread can be that post, since no worker runs before.
    std::size_t Post(Task task) {
        bool bStart = false;
        std::size_t nTask = 0;
        {
            std::lock_guard lock(m_mutex);
            nTask = m_slots.size();
            m_slots.push_back(Slot{std::move(task), State::Posted, std::nullopt});
            ++m_nWaiting;
            bStart = !m_bStarted && m_shape.nWorkers > 0 && m_nWaiting >= m_shape.nBeforeStart;
            m_bStarted = m_bStarted || bStart;
            if (m_nIdle > 0 && m_nWaiting >= m_shape.nPerClaim) {
                m_posted.notify_one();
            }
        }
        for (unsigned i = 0; bStart && i < m_shape.nWorkers; ++i) {
            m_workers.emplace_back([this] { Work(); });
        }
        return nTask;
    }

    // On the owner's thread, each number once: the task's result, run here when no worker has
    // begun it. whileWaiting runs between short waits for a worker.
    Result Take(std::size_t nTask, const std::function<void()>& whileWaiting = {}) {
        std::unique_lock lock(m_mutex);
        Slot* pSlot = &m_slots[nTask];
        if (pSlot->state == State::Posted) {
            pSlot->state = State::Taken;
            --m_nWaiting;
            Task task = std::move(pSlot->task);
            lock.unlock();
            Poster poster(*this);
            return m_run(task, poster);
        }
        const auto done = [pSlot] { return pSlot->state == State::Done; };
        m_nAwaited = nTask;
        while (!done()) {
            if (!whileWaiting) {
                m_done.wait(lock, done);
            } else if (!m_done.wait_for(lock, kWaitSlice, done)) {
                lock.unlock();
                whileWaiting();
                lock.lock();
            }
        }
        m_nAwaited = kNone;
        pSlot->state = State::Taken;
        Result result = std::move(*pSlot->result);
        pSlot->result.reset();
        return result;
    }

private:
    enum class State { Posted, Running, Done, Taken };
    struct Slot {
        Task task;
        State state = State::Posted;
        std::optional<Result> result; // written by the worker that runs the task
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr auto kWaitSlice = std::chrono::milliseconds(20);

    void Work() {
        Poster poster(*this);
        std::vector<Slot*> claimed;
        std::vector<std::size_t> numbers;
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_nIdle;
            m_posted.wait(lock, [this] { return m_bStop || m_nWaiting > 0; });
            --m_nIdle;
            if (m_bStop) {
                return;
            }
            claimed.clear();
            numbers.clear();
            for (; m_nNext < m_slots.size() && claimed.size() < m_shape.nPerClaim; ++m_nNext) {
                Slot& slot = m_slots[m_nNext];
                if (slot.state == State::Posted) {
                    slot.state = State::Running;
                    --m_nWaiting;
                    claimed.push_back(&slot);
                    numbers.push_back(m_nNext);
                }
            }
            for (std::size_t j = 0; j < claimed.size() && !m_bStop; ++j) {
                // A slot stays where it is while others are posted: deques keep their elements.
                Slot& slot = *claimed[j];
                lock.unlock();
                Result result = m_run(slot.task, poster);
                lock.lock();
                slot.result.emplace(std::move(result));
                slot.state = State::Done;
                slot.task = Task();
                if (m_nAwaited == numbers[j]) {
                    m_done.notify_one();
                }
            }
        }
    }

    const PoolShape m_shape;
    const Run m_run;
    std::mutex m_mutex;
    std::condition_variable m_posted; // tasks to claim, or the stop
    std::condition_variable m_done;   // the result the owner waits for
    std::deque<Slot> m_slots;         // by task number, under the mutex
    std::size_t m_nNext = 0;          // where the workers look for the next task to claim
    std::size_t m_nWaiting = 0;       // tasks posted and not yet begun
    std::size_t m_nAwaited = kNone;   // the task the owner waits for
    unsigned m_nIdle = 0;
    bool m_bStarted = false;
    bool m_bStop = false;
    std::vector<std::thread> m_workers; // the owner's own
};
