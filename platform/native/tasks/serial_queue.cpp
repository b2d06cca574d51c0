/*
 * Serialises jobs over a target executor by means of one flag. The flag draining is set when an
 * idle queue gets work and cleared when a finished job finds nothing waiting. Whoever sets it, a
 * post or a synchronous caller, may run; handBack() then passes that right on by posting the next
 * drain.
 */
#include "platform/native/tasks/serial_queue.hpp"

#include <future>

#include "platform/native/tasks/thread_pool.hpp"

namespace kn {

struct SerialQueue::State : std::enable_shared_from_this<SerialQueue::State> {
    explicit State(Executor& target) : target(target) {}

    Executor& target;
    std::mutex mutex;
    std::deque<Job> jobs;
    bool draining = false;

    void enqueue(Job job) {
        bool start = false;
        {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
            // Only the job that finds the queue idle starts a drain; handBack() sees to the later
            // ones.
            if (!draining) draining = start = true;
        }
        if (start) target.post([self = shared_from_this()] { self->drain(); });
    }

    // An idle queue is taken for the calling thread; a busy one runs the job in its turn.
    void runSynchronously(const Job& job) {
        bool idle = false;
        {
            std::lock_guard lock(mutex);
            if (!draining) draining = idle = true;
        }
        if (!idle) {
            std::promise<void> ran;
            // Capturing by reference is sound here because this frame waits below until the job
            // has run.
            enqueue([&] {
                try {
                    job();
                    ran.set_value();
                } catch (...) {
                    ran.set_exception(std::current_exception());
                }
            });
            ran.get_future().get();
            return;
        }
        // A destructor, so that the queue moves on even when the job throws. Declared before the
        // marker, it runs after it: this thread is no longer current when the next job can start.
        struct HandBack {
            State& state;
            ~HandBack() { state.handBack(); }
        } handBack{*this};
        CurrentMarker marker(this);
        job();
    }

    // Runs one job, then hands the target back so that a long queue does not hold a worker.
    void drain() {
        Job job;
        {
            std::lock_guard lock(mutex);
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        {
            CurrentMarker marker(this);
            job();
        }
        handBack();
    }

    // After a job: the next one goes to the target, or the queue falls idle.
    void handBack() {
        std::lock_guard lock(mutex);
        if (jobs.empty()) {
            draining = false;
        } else {
            target.post([self = shared_from_this()] { self->drain(); });
        }
    }

    struct CurrentMarker {
        // The previous value is kept because calls can nest, as when a job of one queue runs a
        // synchronous job on another.
        explicit CurrentMarker(const State* state) : previous(current) { current = state; }
        ~CurrentMarker() { current = previous; }
        const State* previous;
    };
    static thread_local const State* current;
};

thread_local const SerialQueue::State* SerialQueue::State::current = nullptr;

SerialQueue::SerialQueue(Executor& target) : state_(std::make_shared<State>(target)) {}

SerialQueue::SerialQueue() : SerialQueue(ThreadPool::shared()) {}

void SerialQueue::post(Job job) { state_->enqueue(std::move(job)); }

void SerialQueue::runSynchronously(const Job& job) { state_->runSynchronously(job); }

void SerialQueue::postAfter(Duration delay, Job job) {
    // The target measures the delay. The job takes its place in the queue only afterwards, behind
    // jobs posted in the meantime.
    state_->target.postAfter(delay, [state = state_, job = std::move(job)]() mutable {
        state->enqueue(std::move(job));
    });
}

Clock& SerialQueue::clock() { return state_->target.clock(); }

bool SerialQueue::isCurrent() const { return State::current == state_.get(); }

}  // namespace kn
