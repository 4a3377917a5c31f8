#include "numlib/parallel.h"

#include "numlib/vectorregisters.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace kelo {

unsigned UsableCores()
{
#ifdef __linux__
    // The cores this process may run on: fewer than the machine has where it is pinned or confined.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int cores = CPU_COUNT(&set);
        if (cores > 0)
            return static_cast<unsigned>(cores);
    }
#endif
    return std::max(1U, std::thread::hardware_concurrency());
}

namespace {

std::size_t CrewOf(std::size_t count, unsigned threads)
{
    return std::min<std::size_t>(count, threads > 0 ? threads : UsableCores());
}

Batch BatchOf(std::size_t number, std::size_t batchSize, std::size_t items)
{
    return {number, number * batchSize, std::min((number + 1) * batchSize, items)};
}

// Threads kept for the helpers of parallel work. A search makes thousands of short parallel calls, and a thread
// made and ended for each helper of each call costs more than many of them take: a helper is handed to a kept
// thread that is free, and a thread is made only where none is.
class Helpers {
public:
    static Helpers& Shared()
    {
        // Never destroyed: its threads wait for work until the process ends.
        static Helpers* const helpers = new Helpers;
        return *helpers;
    }

    void Post(std::function<void()> task)
    {
        {
            const std::scoped_lock hold(m_lock);
            m_tasks.push_back(std::move(task));
            if (m_idle >= m_tasks.size()) {
                m_wake.notify_one();
                return;
            }
        }
        try {
            std::thread([this] { Serve(); }).detach();
        } catch (const std::system_error&) { // no more threads: the caller does the batches that the task would
        }
    }

private:
    [[noreturn]] void Serve()
    {
        std::unique_lock hold(m_lock);
        for (;;) {
            ++m_idle;
            m_wake.wait(hold, [&] { return !m_tasks.empty(); });
            --m_idle;
            const std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            hold.unlock();
            task();
            hold.lock();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::size_t m_idle = 0;
};

// The helpers of one call. A helper that starts after the caller has finished finds it closed and leaves at once, so
// that the caller waits only for those already at work.
struct Crew {
    std::mutex Lock;
    std::condition_variable Done;
    bool Open = true;
    std::size_t Working = 0;
    std::exception_ptr Fault; // the first that a helper threw
};

} // namespace

bool InParallel(std::size_t items, std::size_t batchSize, unsigned threads, const std::function<void(Batch)>& work,
                const std::function<bool(double)>& proceed)
{
    const std::size_t count = BatchCount(items, batchSize);
    std::atomic<std::size_t> next = 0;
    const auto takeBatches = [&](const std::function<bool(double)>& mayGoOn) {
        // A new thread may begin with the wide registers in use, as the thread that made it or the system left them.
        ReadyVectorRegisters();
        try {
            for (std::size_t number = 0; (number = next++) < count;) {
                if (mayGoOn && !mayGoOn(static_cast<double>(number) / static_cast<double>(count))) {
                    next = count;
                    return false;
                }
                work(BatchOf(number, batchSize, items));
            }
            return true;
        } catch (...) {
            next = count;
            throw;
        }
    };

    const auto crew = std::make_shared<Crew>();
    const auto help = [crew, &takeBatches] {
        {
            const std::scoped_lock hold(crew->Lock);
            if (!crew->Open)
                return;
            ++crew->Working;
        }
        try {
            takeBatches(nullptr);
        } catch (...) {
            const std::scoped_lock hold(crew->Lock);
            if (!crew->Fault)
                crew->Fault = std::current_exception();
        }
        const std::scoped_lock hold(crew->Lock);
        if (--crew->Working == 0)
            crew->Done.notify_all();
    };
    for (std::size_t i = 1; i < CrewOf(count, threads); ++i)
        Helpers::Shared().Post(help);
    bool finished = false;
    std::exception_ptr fault;
    try {
        finished = takeBatches(proceed);
    } catch (...) {
        fault = std::current_exception();
    }
    {
        std::unique_lock hold(crew->Lock);
        crew->Open = false;
        crew->Done.wait(hold, [&] { return crew->Working == 0; });
        if (!fault)
            fault = crew->Fault;
    }
    if (fault)
        std::rethrow_exception(fault);
    return finished;
}

bool InParallelWatched(std::size_t items, std::size_t batchSize, unsigned threads,
                       const std::function<void(Batch, const std::atomic<bool>& stop)>& work,
                       const std::function<bool(double)>& proceed, std::chrono::milliseconds interval,
                       const std::function<double(Batch)>& weight)
{
    const std::size_t count = BatchCount(items, batchSize);
    std::vector<double> weights(count, 1.0);
    if (weight)
        for (std::size_t number = 0; number < count; ++number)
            weights[number] = weight(BatchOf(number, batchSize, items));
    double total = 0;
    for (const double w : weights)
        total += w;

    std::atomic<std::size_t> next = 0;
    std::atomic<bool> stop = false;
    std::mutex lock;
    std::condition_variable changed;
    double finishedWeight = 0;
    std::size_t running = 0;
    const auto takeBatches = [&] {
        ReadyVectorRegisters();
        try {
            for (std::size_t number = 0; (number = next++) < count && !stop;) {
                work(BatchOf(number, batchSize, items), stop);
                const std::scoped_lock hold(lock);
                finishedWeight += weights[number];
            }
        } catch (...) {
            next = count;
            stop = true;
            const std::scoped_lock hold(lock);
            --running;
            changed.notify_all();
            throw;
        }
        const std::scoped_lock hold(lock);
        --running;
        changed.notify_all();
    };

    const std::size_t crew = CrewOf(count, threads);
    running = crew;
    std::vector<std::future<void>> workers;
    workers.reserve(crew);
    for (std::size_t i = 0; i < crew; ++i)
        workers.push_back(std::async(std::launch::async, takeBatches));
    bool goOn = true;
    for (bool done = crew == 0; !done;) {
        double share = 0;
        {
            std::unique_lock hold(lock);
            done = changed.wait_for(hold, interval, [&] { return running == 0; });
            share = total > 0 ? finishedWeight / total : 1.0;
        }
        if (stop)
            break; // a batch threw
        if (proceed && !proceed(std::min(share, 1.0))) {
            goOn = false;
            next = count;
            stop = true;
            break;
        }
    }
    for (std::future<void>& worker : workers)
        worker.get();
    return goOn && !stop;
}

} // namespace kelo
