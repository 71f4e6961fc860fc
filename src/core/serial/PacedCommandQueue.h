#pragma once
// One port's outgoing commands, paced. Bench electronics read commands one
// character at a time and lose characters that arrive too fast, so a paced
// command goes out a character at a time with a pause after each (some
// versions want every character twice). A transmit request must never land
// between the characters of a command: it waits until the command has left.
//
// A command counts as pending until its last character has been written and
// the pause after it has run out. Pauses are one-shot timers of the I/O
// scheduler; nothing here waits or runs a nested event loop.
#include "core/serial/IoScheduler.h"
#include "core/serial/SerialPort.h"

#include <QByteArray>
#include <deque>
#include <functional>

namespace parvane {

class PacedCommandQueue {
public:
    // The pause after each character of a paced command: 0.08 s.
    static constexpr int kCharacterGapMs = 80;

    struct Pacing {
        int gapMs = kCharacterGapMs; // after each write; 0 writes the text at once
        bool perCharacter = true; // one character a write, else the whole text
        bool twice = false; // each write made a second time (after its own pause)
    };

    // Write failures (the port gone, closed) end the command and go to onError.
    PacedCommandQueue(
        SerialPort& port, IoScheduler& scheduler, std::function<void(const SerialPortError&)> onError);
    PacedCommandQueue(const PacedCommandQueue&) = delete;
    PacedCommandQueue& operator=(const PacedCommandQueue&) = delete;

    // Appends a command; on an idle queue its first write goes out at once.
    void command(const QByteArray& text, Pacing pacing);
    // Unpaced text (a register write, a doubled range command): written at
    // once when nothing is pending, else after what is queued.
    void send(const QByteArray& text) { command(text, Pacing { 0, false, false }); }

    // A transmit request: sent at once when no command is pending, else when
    // the queue drains. Only the newest waiting request is kept: an older one
    // would ask for a frame nobody waits for any more.
    void request(std::function<void()> sendRequest);

    bool pending() const { return !writes_.empty() || pausing_; }
    // Runs fn once the queue is idle (at once when it is).
    void whenIdle(std::function<void()> fn);

    // Forgets everything queued (the port closed); pending() becomes false.
    void clear();

private:
    struct Write {
        QByteArray bytes;
        int gapMs;
    };
    void pump();
    void drained();

    SerialPort& port_;
    IoScheduler& scheduler_;
    std::function<void(const SerialPortError&)> onError_;
    std::deque<Write> writes_;
    std::function<void()> waitingRequest_;
    std::deque<std::function<void()>> idleWaiters_;
    bool pausing_ = false;
    unsigned generation_ = 0; // a cleared queue ignores its old timers
};

} // namespace parvane
