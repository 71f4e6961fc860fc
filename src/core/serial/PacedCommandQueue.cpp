/*
 * Turns each command into writes that each carry a following pause. pump writes them until one
 * needs a pause, then resumes from a scheduler timer. When the list is empty and no pause runs,
 * drained sends the single waiting transmit request and then the idle callbacks. clear bumps a
 * generation counter so timers armed before it do nothing.
 */
#include "core/serial/PacedCommandQueue.h"

namespace parvane {

PacedCommandQueue::PacedCommandQueue(
    SerialPort& port, IoScheduler& scheduler, std::function<void(const SerialPortError&)> onError)
    : port_(port)
    , scheduler_(scheduler)
    , onError_(std::move(onError))
{
}

void PacedCommandQueue::command(const QByteArray& text, Pacing pacing)
{
    if (text.isEmpty())
        return;
    // A negative gap is treated as 0.
    const int gap = std::max(0, pacing.gapMs);
    auto add = [&](const QByteArray& bytes) {
        // For example, "AB" per character and twice with an 80 ms gap queues A, A, B, B, each
        // followed by 80 ms.
        writes_.push_back({ bytes, gap });
        if (pacing.twice)
            writes_.push_back({ bytes, gap });
    };
    if (pacing.perCharacter) {
        for (char c : text)
            add(QByteArray(1, c));
    } else {
        add(text);
    }
    // While a pause runs, the new writes wait for the timer's pump; on an idle queue they start
    // now.
    if (!pausing_)
        pump();
}

void PacedCommandQueue::pump()
{
    while (!writes_.empty()) {
        const Write w = writes_.front();
        writes_.pop_front();
        try {
            port_.write(w.bytes);
        } catch (const SerialPortError& e) {
            // The queue is cleared before onError runs, so the handler sees pending() false and
            // may queue afresh.
            clear();
            if (onError_)
                onError_(e);
            return;
        }
        if (w.gapMs > 0) {
            pausing_ = true;
            // A timer from before a clear() sees a different generation and returns without
            // touching the queue.
            const unsigned generation = generation_;
            scheduler_.after(w.gapMs, [this, generation] {
                if (generation != generation_)
                    return;
                pausing_ = false;
                pump();
            });
            return;
        }
    }
    // Reached only when the list emptied with no pause left running.
    drained();
}

void PacedCommandQueue::drained()
{
    if (pending())
        return;
    // The waiting request goes out before any idle waiter runs.
    if (auto send = std::move(waitingRequest_)) {
        // A moved-from std::function is left in an unspecified state, so it is nulled explicitly.
        waitingRequest_ = nullptr;
        send();
    }
    // pending() is rechecked on each pass because the request or a waiter may queue commands; the
    // remaining waiters then wait for the next drain.
    while (!pending() && !idleWaiters_.empty()) {
        auto fn = std::move(idleWaiters_.front());
        idleWaiters_.pop_front();
        fn();
    }
}

void PacedCommandQueue::request(std::function<void()> sendRequest)
{
    if (!pending()) {
        sendRequest();
        return;
    }
    // Replaces any earlier waiting request.
    waitingRequest_ = std::move(sendRequest);
}

void PacedCommandQueue::whenIdle(std::function<void()> fn)
{
    if (!pending()) {
        fn();
        return;
    }
    idleWaiters_.push_back(std::move(fn));
}

void PacedCommandQueue::clear()
{
    ++generation_;
    writes_.clear();
    pausing_ = false;
    waitingRequest_ = nullptr;
    idleWaiters_.clear();
}

} // namespace parvane
