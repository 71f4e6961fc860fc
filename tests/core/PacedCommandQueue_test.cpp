/*
 * Drives PacedCommandQueue against an in-memory serial port and a manual scheduler, so time moves
 * only when a test advances it. A paced command sends one character per 80 ms gap, optionally
 * sending each character twice. The queue stays pending until the gap after the last character has
 * run out. Transmit requests and unpaced text wait until then. A failed write reports its error
 * number through the callback given at construction and ends the pending command.
 */
#include "common/ManualScheduler.h"
#include "core/serial/MemorySerialPort.h"
#include "core/serial/PacedCommandQueue.h"

#include <gtest/gtest.h>

using namespace parvane;

namespace {

struct QueueFixture {
    // The error callback keeps only the error number, which is what the last test compares.
    QueueFixture()
        : queue(port, scheduler, [this](const SerialPortError& e) { errors.push_back(e.number()); })
    {
        port.open();
    }
    // What the port received at each moment, "time:bytes".
    QStringList timeline(int untilMs, int stepMs = 10)
    {
        QStringList seen;
        // The port is sampled every stepMs, stamping whatever was written since the last sample
        // with the current time. For example, with a step of 10, a character written at 80 appears
        // as "80:Y".
        for (int t = 0; t <= untilMs; t += stepMs) {
            const QByteArray w = port.takeWritten();
            if (!w.isEmpty())
                seen << QStringLiteral("%1:%2").arg(scheduler.nowMs()).arg(QString::fromLatin1(w));
            scheduler.advance(stepMs);
        }
        return seen;
    }
    MemorySerialPort port;
    testsupport::ManualScheduler scheduler;
    std::vector<int> errors;
    // queue is declared last because its initializer uses port and scheduler, and members are
    // constructed in declaration order.
    PacedCommandQueue queue;
};

} // namespace

TEST(PacedCommandQueue, CharactersLeaveEightyMillisecondsApartTwiceWhereAsked)
{
    struct Case {
        const char* text;
        bool twice;
        QStringList expected;
    };
    const Case cases[] = {
        { "XY", false, { "0:X", "80:Y" } },
        { "XY", true, { "0:X", "80:X", "160:Y", "240:Y" } },
    };
    for (const Case& c : cases) {
        QueueFixture f;
        // With twice set, each copy waits a full gap: X at 0 and 80, then Y at 160 and 240.
        f.queue.command(c.text, { PacedCommandQueue::kCharacterGapMs, true, c.twice });
        EXPECT_EQ(f.timeline(400), c.expected) << c.text << c.twice;
        EXPECT_FALSE(f.queue.pending());
    }
}

TEST(PacedCommandQueue, PendingUntilTheLastCharacterHasLeftAndItsPauseRunOut)
{
    QueueFixture f;
    // Default options still pace at 80 ms, as the times below show.
    f.queue.command("AB", {});
    EXPECT_TRUE(f.queue.pending());
    // A was written at once when the command was queued, and B leaves at 80.
    f.scheduler.advance(80); // B goes out
    EXPECT_TRUE(f.queue.pending());
    EXPECT_EQ(f.port.takeWritten(), QByteArray("AB"));
    int idle = 0;
    // whenIdle registered while pending does not run at once. It fires when B's pause ends at 160.
    f.queue.whenIdle([&] { ++idle; });
    EXPECT_EQ(idle, 0);
    f.scheduler.advance(79);
    EXPECT_TRUE(f.queue.pending());
    f.scheduler.advance(1);
    EXPECT_FALSE(f.queue.pending());
    EXPECT_EQ(idle, 1);
}

TEST(PacedCommandQueue, ATransmitRequestNeverLandsInsideACommand)
{
    QueueFixture f;
    int requests = 0;
    auto request = [&] {
        ++requests;
        f.port.write("S");
    };
    // The queue is idle, so the request runs immediately, and its S shares the time-0 sample with
    // X.
    f.queue.request(request); // idle: at once
    EXPECT_EQ(requests, 1);
    f.queue.command("XYZ", {});
    f.queue.request(request);
    f.queue.request(request); // only the newest waiting request is kept
    const QStringList seen = f.timeline(400);
    // The held request runs at 240, once Z's pause (160 plus 80) has run out. That makes two calls
    // in all.
    EXPECT_EQ(seen, (QStringList { "0:SX", "80:Y", "160:Z", "240:S" }));
    EXPECT_EQ(requests, 2);
}

TEST(PacedCommandQueue, UnpacedTextWaitsBehindAPacedCommandAndAFailedWriteEndsIt)
{
    QueueFixture f;
    f.queue.command("AB", {});
    f.queue.send("reg");
    // The unpaced text goes out at 160, when B's pause ends, and not between the characters.
    EXPECT_EQ(f.timeline(300), (QStringList { "0:A", "80:B", "160:reg" }));

    f.queue.command("CD", {});
    // C has already been written. The port goes away before D, so the write at 80 fails once and
    // the queue stops being pending.
    f.port.setGone(true);
    f.scheduler.advance(80);
    EXPECT_EQ(f.errors, std::vector<int> { SerialErrors::kHandleGone });
    EXPECT_FALSE(f.queue.pending());
}
