// One pool of worker threads over tasks numbered in the order they are posted. Workers claim
// tasks in batches and store each result under its number; the owning thread takes the results
// back by number, in whatever order it follows, and runs a task that no worker has begun itself,
// so that with no workers everything runs inline, in the owner's order; while it waits for a
// worker, it runs the next task none has begun.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <thread>
#include <utility>
#include <vector>

struct PoolShape {
    unsigned workers = 0;        // threads beside the owner's; none runs every task inline
    std::size_t perClaim = 1;    // tasks a worker claims at one hand-over through the lock
    std::size_t beforeStart = 1; // tasks waiting before the workers start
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
    // Whether the owner will take the first task before the second: workers claim the waiting
    // task it takes first. Without one, in the order posted.
    using Before = std::function<bool(const Task& first, const Task& second)>;

    OrderedPool(PoolShape shape, Run run, Before before = {})
        : m_shape(shape), m_run(std::move(run)), m_before(std::move(before)),
          m_waiting([this](std::size_t a, std::size_t b) { return TakenBefore(a, b); }) {}
    // Stops the workers after the tasks they are running; results not taken are dropped.
    ~OrderedPool() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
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
        Task tasks[] = {std::move(task)};
        return PostAll(tasks);
    }

    // As Post for each task in turn, under one hand-over: the number of the first.
    std::size_t PostAll(std::span<Task> tasks) {
        bool start = false;
        std::size_t first = 0;
        {
            std::lock_guard lock(m_mutex);
            first = m_firstSlot + m_slots.size();
            for (Task& task : tasks) {
                m_slots.push_back(Slot{std::move(task), State::Posted, nullptr});
            }
            // Without workers nobody claims: the owner takes every task in its own order, and
            // ordering the waiting ones would only cost comparisons.
            if (m_shape.workers == 0) {
                return first;
            }
            for (std::size_t number = first; number < m_firstSlot + m_slots.size(); ++number) {
                m_waiting.insert(number);
            }
            start = !m_started && m_waiting.size() >= m_shape.beforeStart;
            m_started = m_started || start;
            if (m_idle > 0 && m_waiting.size() >= m_shape.perClaim) {
                if (tasks.size() > m_shape.perClaim) {
                    m_posted.notify_all();
                } else {
                    m_posted.notify_one();
                }
            }
        }
        for (unsigned i = 0; start && i < m_shape.workers; ++i) {
            m_workers.emplace_back([this] { Work(); });
        }
        return first;
    }

    // On the owner's thread, each number once: the task's result, run here when no worker has
    // begun it. whileWaiting runs between short waits for a worker.
    Result Take(std::size_t number, const std::function<void()>& whileWaiting = {}) {
        std::unique_lock lock(m_mutex);
        Slot* slot = &SlotOf(number);
        if (slot->state == State::Posted) {
            if (m_shape.workers > 0) {
                m_waiting.erase(number); // while its task still orders it
            }
            slot->state = State::Taken;
            Task task = std::move(slot->task);
            DropTakenSlots();
            lock.unlock();
            Poster poster(*this);
            return m_run(task, poster);
        }
        const auto done = [slot] { return slot->state == State::Done; };
        m_awaited = number;
        Poster poster(*this);
        while (!done()) {
            // The owner's own share while a worker runs the task it waits for: the next task no
            // worker has begun, rather than a sleep and a wake-up.
            if (!m_waiting.empty()) {
                const std::size_t next = *m_waiting.begin();
                m_waiting.erase(m_waiting.begin());
                SlotOf(next).state = State::Running;
                RunClaimed(lock, next, poster);
            } else if (!whileWaiting) {
                m_done.wait(lock, done);
            } else if (!m_done.wait_for(lock, kWaitSlice, done)) {
                lock.unlock();
                whileWaiting();
                lock.lock();
            }
        }
        m_awaited = kNone;
        slot->state = State::Taken;
        // Out of the slot at once: a taken slot may wait behind an older one still running.
        const std::unique_ptr<Result> result = std::move(slot->result);
        DropTakenSlots();
        return std::move(*result);
    }

private:
    enum class State { Posted, Running, Done, Taken };
    struct Slot {
        Task task;
        State state = State::Posted;
        // Written by the worker that runs the task; out of line, so that the many slots posted
        // and not yet run cost a task each, not a result's size too.
        std::unique_ptr<Result> result;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr auto kWaitSlice = std::chrono::milliseconds(20);

    void Work() {
        Poster poster(*this);
        std::vector<std::size_t> numbers;
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_posted.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
            --m_idle;
            if (m_stop) {
                return;
            }
            numbers.clear();
            while (!m_waiting.empty() && numbers.size() < m_shape.perClaim) {
                const std::size_t number = *m_waiting.begin();
                m_waiting.erase(m_waiting.begin());
                SlotOf(number).state = State::Running;
                numbers.push_back(number);
            }
            for (std::size_t j = 0; j < numbers.size() && !m_stop; ++j) {
                RunClaimed(lock, numbers[j], poster);
            }
        }
    }

    // Runs a task claimed under the lock (its state Running) without the lock, and stores its
    // result. A slot stays where it is while others are posted or taken ones dropped: a deque keeps
    // its elements when it grows or shrinks at either end.
    void RunClaimed(std::unique_lock<std::mutex>& lock, std::size_t number, Poster& poster) {
        Slot& slot = SlotOf(number);
        lock.unlock();
        Result result = m_run(slot.task, poster);
        lock.lock();
        slot.result = std::make_unique<Result>(std::move(result));
        slot.state = State::Done;
        slot.task = Task();
        if (m_awaited == number) {
            m_done.notify_one();
        }
    }

    // Under the mutex. A slot not yet taken is still held: only taken ones are dropped.
    Slot& SlotOf(std::size_t number) { return m_slots[number - m_firstSlot]; }
    const Slot& SlotOf(std::size_t number) const { return m_slots[number - m_firstSlot]; }

    // Under the mutex: the taken slots at the front go, so that a long run holds only the
    // slots between the oldest one not yet taken and the newest posted, not one per task.
    void DropTakenSlots() {
        while (!m_slots.empty() && m_slots.front().state == State::Taken) {
            m_slots.pop_front();
            ++m_firstSlot;
        }
    }

    // Under the mutex, for tasks still waiting.
    bool TakenBefore(std::size_t a, std::size_t b) const {
        if (m_before) {
            if (m_before(SlotOf(a).task, SlotOf(b).task)) {
                return true;
            }
            if (m_before(SlotOf(b).task, SlotOf(a).task)) {
                return false;
            }
        }
        return a < b;
    }

    const PoolShape m_shape;
    const Run m_run;
    const Before m_before;
    std::mutex m_mutex;
    std::condition_variable m_posted; // tasks to claim, or the stop
    std::condition_variable m_done;   // the result the owner waits for
    std::deque<Slot> m_slots;         // by task number from m_firstSlot, under the mutex
    std::size_t m_firstSlot = 0;
    // The tasks posted and not yet begun, in the order the workers claim them.
    std::set<std::size_t, std::function<bool(std::size_t, std::size_t)>> m_waiting;
    std::size_t m_awaited = kNone; // the task the owner waits for
    unsigned m_idle = 0;
    bool m_started = false;
    bool m_stop = false;
    std::vector<std::thread> m_workers; // the owner's own
};
