/*
 * Shares of a call are handed out by one atomic counter, from which the calling thread and the
 * helper threads draw numbers until none is left. ShareOut chooses between such a run and a plain
 * loop on its own thread. Crew::Run publishes a job under m_mutex, works on it too, then closes it
 * and waits for the helpers that joined. m_use admits one job at a time, while m_mutex guards the
 * job's state and the helpers' sleep.
 */
#include "engine/surface/crew.h"

#include "numlib/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace kelo {
namespace {

constexpr unsigned MostHelpers = 3;

class Crew {
public:
    Crew()
    {
        const unsigned cores = UsableCores();
        // The caller works as well, so one core is left to it: two cores give one helper, eight
        // give three.
        const unsigned helpers = std::min(MostHelpers, cores > 1 ? cores - 1 : 0);
        try {
            for (unsigned i = 0; i < helpers; ++i)
                m_helpers.emplace_back([this] { Help(); });
        } catch (const std::system_error&) { // the system has no more threads to give: do with those made
        }
    }

    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    ~Crew()
    {
        {
            // Changed under the mutex, the flag cannot slip in between a helper's test and its
            // sleep, which would lose the wake-up and leave join waiting.
            const std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_wake.notify_all();
        for (std::thread& helper : m_helpers)
            helper.join();
    }

    bool HasHelpers() const { return !m_helpers.empty(); }
    std::mutex& Use() { return m_use; }

    /// With Use() held.
    void Run(std::size_t shares, const std::function<void(std::size_t)>& work)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_work = &work;
            m_shares = shares;
            m_next = 0;
            m_open = true;
            ++m_job;
        }
        m_wake.notify_all();
        TakeShares();
        std::unique_lock lock(m_mutex);
        // From here m_working can only fall, so once it is 0 no helper can still call through
        // m_work, which points at the caller's own function.
        m_open = false; // a helper that wakes from now on finds nothing to do
        m_done.wait(lock, [this] { return m_working == 0; });
        m_work = nullptr;
        if (std::exception_ptr fault = std::exchange(m_fault, nullptr))
            std::rethrow_exception(fault);
    }

private:
    void TakeShares()
    {
        // The increment gives each number to one thread only; a thread stops at its first number
        // past the end.
        for (std::size_t share = 0; (share = m_next++) < m_shares;) {
            try {
                (*m_work)(share);
            } catch (...) {
                const std::lock_guard lock(m_mutex);
                if (!m_fault)
                    m_fault = std::current_exception();
            }
        }
    }

    void Help()
    {
        std::unique_lock lock(m_mutex);
        // A helper that starts while a job is under way sits that one out; the caller finishes it
        // regardless.
        unsigned long seen = m_job;
        for (;;) {
            m_wake.wait(lock, [&] { return m_ending || m_job != seen; });
            if (m_ending)
                return;
            seen = m_job;
            if (!m_open)
                continue;
            ++m_working;
            lock.unlock();
            TakeShares();
            lock.lock();
            if (--m_working == 0)
                m_done.notify_all();
        }
    }

    std::mutex m_use; // one call at a time shares its work out
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::thread> m_helpers;
    const std::function<void(std::size_t)>* m_work = nullptr;
    std::size_t m_shares = 0;
    std::atomic<std::size_t> m_next = 0;
    unsigned long m_job = 0;
    unsigned m_working = 0;
    bool m_open = false;
    bool m_ending = false;
    std::exception_ptr m_fault;
};

} // namespace

void ShareOut(std::size_t shares, const std::function<void(std::size_t)>& work)
{
    static Crew crew;
    // A share that shares out again does so itself: the crew is busy with the call it belongs to.
    thread_local bool sharing = false;
    std::unique_lock use(crew.Use(), std::defer_lock);
    // The order matters: a thread that already holds the mutex must not try to lock it again, so
    // `sharing` is tested first. A helper's nested call fails at try_lock instead, since the
    // caller holds the mutex.
    if (shares < 2 || !crew.HasHelpers() || sharing || !use.try_lock()) {
        std::exception_ptr fault;
        for (std::size_t share = 0; share < shares; ++share) {
            try {
                work(share);
            } catch (...) {
                if (!fault)
                    fault = std::current_exception();
            }
        }
        if (fault)
            std::rethrow_exception(fault);
        return;
    }
    sharing = true;
    // Clears the flag also when Run throws; otherwise this thread would never share out again.
    const struct Ended {
        ~Ended() { sharing = false; }
    } ended;
    crew.Run(shares, work);
}

} // namespace kelo
