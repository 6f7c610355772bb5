#pragma once
// Timed routines: a component's sequence of steps separated by waits, written as a C++
// coroutine returning Routine:
//
//     Routine Blink() {
//         light->setActive(false);
//         co_await wait::seconds(0.5);     // game time: stretches with the time scale
//         light->setActive(true);
//     }
//     startRoutine(Blink());
//
// The first step runs at once inside startRoutine; each later one when its wait ends.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace hw {

struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool isNull() const { return index == 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, Until, Routine };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0;
    std::function<bool()> until;
    RoutineHandle other;
};

class [[nodiscard]] Routine {
public:
    struct promise_type {
        WaitRequest wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using CoroutineHandle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(CoroutineHandle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine frame to the scheduler, which destroys it when the routine ends.
    CoroutineHandle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    CoroutineHandle handle_;
};

namespace wait {

struct Awaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoroutineHandle h) noexcept { h.promise().wait = std::move(request); }
    void await_resume() const noexcept {}
};

// Game seconds (scaled time; never ends while the time scale is 0).
inline Awaiter seconds(double s) { return {{WaitKind::GameSeconds, s, {}, {}}}; }
// Real seconds (runs on while the game is paused).
inline Awaiter realSeconds(double s) { return {{WaitKind::RealSeconds, s, {}, {}}}; }
inline Awaiter nextFrame() { return {{WaitKind::NextFrame, 0, {}, {}}}; }
inline Awaiter endOfFrame() { return {{WaitKind::EndOfFrame, 0, {}, {}}}; }
// Checked once a frame, after the every-frame hooks.
inline Awaiter until(std::function<bool()> condition) {
    return {{WaitKind::Until, 0, std::move(condition), {}}};
}
// Until another routine has ended.
inline Awaiter routine(RoutineHandle other) { return {{WaitKind::Routine, 0, {}, other}}; }

}  // namespace wait

}  // namespace hw
