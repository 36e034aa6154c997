/*
 * Tests sigslot signals and has_slots receivers: connecting and disconnecting, what happens when a
 * receiver or a signal is destroyed first, copying a receiver, and changes made while an emission
 * walks the connections. Scripted is the tool for the last group: it logs each call as its name
 * plus the value, then runs a one-shot action that may connect, disconnect, destroy or emit again.
 * Each expected log is the exact order of calls across one or two emissions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/sigslot.h"

namespace {

// Counts its calls; it stands for any plain receiver.
struct Receiver : sigslot::has_slots<> {
    int calls = 0;
    void onValue(int) { ++calls; }
};

struct SelfDisconnecting : sigslot::has_slots<> {
    sigslot::signal1<int>* signal = nullptr;
    Receiver* other = nullptr;
    int calls = 0;
    // Removes its own connection and, if other is set, the other's, from inside its own call.
    void onValue(int) {
        ++calls;
        signal->disconnect(this);
        if (other) signal->disconnect(other);
    }
};

// Records its calls in a log shared by several receivers; at its next call it runs, once, what the
// test asks of it.
struct Scripted : sigslot::has_slots<> {
    Scripted(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    void onValue(int value) {
        log->push_back(name + std::to_string(value));
        if (!action) return;
        // The action is moved out and cleared before it runs, so a nested emit that reaches this
        // receiver again does not run it a second time.
        const std::function<void()> run = std::move(action);
        action = nullptr;
        run();
    }
    std::vector<std::string>* log;
    std::string name;
    std::function<void()> action;
};

// The same receiver and method connected twice gives two separate connections, so one emit calls
// it twice.
TEST(Signals, DestroyingAReceiverConnectedTwiceRemovesBothConnections) {
    sigslot::signal1<int> signal;
    auto receiver = std::make_unique<Receiver>();
    signal.connect(receiver.get(), &Receiver::onValue);
    signal.connect(receiver.get(), &Receiver::onValue);
    signal.emit(1);
    EXPECT_EQ(receiver->calls, 2);
    receiver.reset();
    EXPECT_EQ(signal.connectionCount(), 0u);
    signal.emit(2); // must not reach freed memory
}

// Five connections grow the storage past the first slot; the receiver's destruction empties it,
// and the signal must still accept and call a new connection.
TEST(Signals, SignalEmptiedOfManyConnectionsTakesNewOnes) {
    sigslot::signal1<int> signal;
    Receiver later;
    {
        Receiver many;
        for (int i = 0; i < 5; ++i) signal.connect(&many, &Receiver::onValue);
    }
    signal.connect(&later, &Receiver::onValue);
    signal.emit(1);
    EXPECT_EQ(later.calls, 1);
    EXPECT_EQ(signal.connectionCount(), 1u);
}

TEST(Signals, DisconnectRemovesOnlyTheFirstConnection) {
    sigslot::signal1<int> signal;
    Receiver receiver;
    signal.connect(&receiver, &Receiver::onValue);
    signal.connect(&receiver, &Receiver::onValue);
    // One disconnect call removes a single connection, leaving the second copy to be called once.
    signal.disconnect(&receiver);
    signal.emit(1);
    EXPECT_EQ(receiver.calls, 1);
}

TEST(Signals, ReceiverStillConnectedAfterDisconnectIsDroppedOnDestruction) {
    sigslot::signal1<int> signal;
    {
        Receiver receiver;
        signal.connect(&receiver, &Receiver::onValue);
        signal.connect(&receiver, &Receiver::onValue);
        // One of the two connections is still there when the receiver goes out of scope; its
        // destructor must remove that one too.
        signal.disconnect(&receiver);
    }
    EXPECT_EQ(signal.connectionCount(), 0u);
}

TEST(Signals, EmitWithNoConnectionsDoesNothing) {
    sigslot::signal1<int> signal;
    signal.emit(3);
    EXPECT_TRUE(signal.empty());
}

TEST(Signals, SignalDestroyedBeforeItsReceiver) {
    Receiver receiver;
    {
        sigslot::signal1<int> signal;
        signal.connect(&receiver, &Receiver::onValue);
    }
    // The receiver's destructor must not reach the freed signal (ASan catches it).
}

// The copy is connected wherever the original is, so both get emission 1; when the copy is
// destroyed only its own connection goes, leaving a count of 1.
TEST(Signals, CopiedReceiverGetsItsOwnConnections) {
    sigslot::signal1<int> signal;
    Receiver original;
    signal.connect(&original, &Receiver::onValue);
    {
        Receiver copy(original);
        signal.emit(1);
        EXPECT_EQ(original.calls, 1);
        EXPECT_EQ(copy.calls, 1);
    }
    signal.emit(2);
    EXPECT_EQ(original.calls, 2);
    EXPECT_EQ(signal.connectionCount(), 1u);
}

TEST(Signals, ReceiverMayDisconnectItselfAndOthersDuringAnEmit) {
    sigslot::signal1<int> signal;
    SelfDisconnecting first;
    Receiver second;
    first.signal = &signal;
    first.other = &second;
    signal.connect(&first, &SelfDisconnecting::onValue);
    signal.connect(&second, &Receiver::onValue);
    // first runs, removes itself and second; second is skipped in this emit and emit 2 finds
    // nothing.
    signal.emit(1);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0) << "a connection removed during the emit is skipped";
    signal.emit(2);
    EXPECT_EQ(first.calls, 1);
    EXPECT_TRUE(signal.empty());
}

TEST(Signals, ChangesDuringAnEmitTakeEffectForTheNext) {
    // A signal keeps its first connection inside itself: these remove it, or make the connections
    // move to larger storage, while an emission is walking them.
    struct Case {
        const char* what;
        std::function<void(sigslot::signal1<int>&, Scripted&, Scripted&, Scripted&)> firstDoes;
        std::vector<std::string> expected; // emissions 1 and 2
    };
    const Case cases[] = {
        {"the first removes itself and the second",
         [](auto& signal, auto& a, auto& b, auto&) {
             signal.disconnect(&a);
             signal.disconnect(&b);
         },
         {"a1", "c1", "c2"}},
        {"the first removes everyone",
         [](auto& signal, auto&, auto&, auto&) { signal.disconnect_all(); },
         {"a1"}},
        {"the first removes itself and connects again",
         [](auto& signal, auto& a, auto&, auto&) {
             signal.disconnect(&a);
             signal.connect(&a, &Scripted::onValue);
         },
         {"a1", "b1", "c1", "b2", "c2", "a2"}},
        {"the first connects many more",
         [](auto& signal, auto&, auto&, auto& c) {
             for (int i = 0; i < 20; ++i) signal.connect(&c, &Scripted::onValue);
         },
         {"a1", "b1", "c1", "a2", "b2", "c2"}},
        {"the first removes everyone and connects the last",
         [](auto& signal, auto&, auto&, auto& c) {
             signal.disconnect_all();
             signal.connect(&c, &Scripted::onValue);
         },
         {"a1", "c2"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<std::string> log;
        sigslot::signal1<int> signal;
        Scripted a(&log, "a"), b(&log, "b"), c(&log, "c");
        for (Scripted* receiver : {&a, &b, &c}) signal.connect(receiver, &Scripted::onValue);
        a.action = [&] { test.firstDoes(signal, a, b, c); };
        signal.emit(1);
        signal.emit(2);
        // The second emission shows each receiver once, even where "many more" were connected.
        log.erase(std::unique(log.begin(), log.end()), log.end());
        EXPECT_EQ(log, test.expected);
    }
}

TEST(Signals, OnlyConnectionRemovedDuringAnEmitIsGoneAfterIt) {
    std::vector<std::string> log;
    // The receiver outlives the signal: it must have forgotten it (ASan catches it if not).
    Scripted a(&log, "a");
    sigslot::signal1<int> signal;
    signal.connect(&a, &Scripted::onValue);
    // The only connection removes itself mid-emit; afterwards the signal must be empty and
    // emission 2 logs nothing.
    a.action = [&] { signal.disconnect(&a); };
    signal.emit(1);
    EXPECT_TRUE(signal.empty());
    signal.emit(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1"}));
}

TEST(Signals, OnlyConnectionMayReplaceItselfWithOthersDuringAnEmit) {
    std::vector<std::string> log;
    sigslot::signal1<int> signal;
    Scripted a(&log, "a"), b(&log, "b"), c(&log, "c");
    signal.connect(&a, &Scripted::onValue);
    // b and c are connected and a removed during emission 1: neither new one is called then, and
    // emission 2 gives b2 c2 with two connections left.
    a.action = [&] {
        signal.connect(&b, &Scripted::onValue);
        signal.connect(&c, &Scripted::onValue);
        signal.disconnect(&a);
    };
    signal.emit(1);
    signal.emit(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b2", "c2"}));
    EXPECT_EQ(signal.connectionCount(), 2u);
}

TEST(Signals, DisconnectingTwiceDuringAnEmitRemovesBothConnections) {
    std::vector<std::string> log;
    sigslot::signal1<int> signal;
    Scripted a(&log, "a"), b(&log, "b");
    signal.connect(&a, &Scripted::onValue);
    signal.connect(&b, &Scripted::onValue);
    signal.connect(&a, &Scripted::onValue);
    // The first connection is only marked removed while the emission runs; the second call must
    // find the next one.
    b.action = [&] {
        signal.disconnect(&a);
        signal.disconnect(&a);
    };
    signal.emit(1);
    signal.emit(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "b2"}));
    EXPECT_EQ(signal.connectionCount(), 1u);
}

TEST(Signals, ReceiverDestroyedByAnotherDuringAnEmitIsNotCalled) {
    std::vector<std::string> log;
    sigslot::signal1<int> signal;
    Scripted a(&log, "a");
    auto b = std::make_unique<Scripted>(&log, "b");
    signal.connect(&a, &Scripted::onValue);
    signal.connect(b.get(), &Scripted::onValue);
    // b is destroyed by a's action; its destructor removes its connection, so the walk skips it
    // and one connection remains.
    a.action = [&] { b.reset(); };
    signal.emit(1); // must not reach the freed receiver (ASan catches it)
    EXPECT_EQ(log, (std::vector<std::string>{"a1"}));
    EXPECT_EQ(signal.connectionCount(), 1u);
}

TEST(Signals, NestedEmitKeepsTheOuterWalkInStep) {
    std::vector<std::string> log;
    sigslot::signal1<int> signal;
    Scripted a(&log, "a"), b(&log, "b"), c(&log, "c");
    for (Scripted* receiver : {&a, &b, &c}) signal.connect(receiver, &Scripted::onValue);
    // b emits again from inside the first emission and removes a there; the outer walk must
    // still reach c exactly once.
    b.action = [&] {
        signal.disconnect(&a);
        signal.emit(2);
    };
    signal.emit(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "b2", "c2", "c1"}));
    EXPECT_EQ(signal.connectionCount(), 2u);
}

TEST(Signals, DisconnectRemovesTheFirstConnectionAndKeepsTheOrderOfTheRest) {
    std::vector<std::string> log;
    sigslot::signal1<int> signal;
    Scripted a(&log, "a"), b(&log, "b");
    signal.connect(&a, &Scripted::onValue);
    signal.connect(&b, &Scripted::onValue);
    signal.connect(&a, &Scripted::onValue);
    // Only the earlier copy of a is removed; b keeps its place ahead of the later a.
    signal.disconnect(&a);
    signal.emit(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b1", "a1"}));
}

struct TextReceiver : sigslot::has_slots<> {
    std::string got;
    void onText(std::string text) { got = std::move(text); }
};

// onText moves from its parameter, so the second receiver must not be handed a value the first has
// already moved from.
TEST(Signals, EveryReceiverOfAValueArgumentGetsTheWholeValue) {
    sigslot::signal1<std::string> signal;
    TextReceiver first, second;
    signal.connect(&first, &TextReceiver::onText);
    signal.connect(&second, &TextReceiver::onText);
    signal.emit("a line long enough to live outside the string object");
    EXPECT_EQ(first.got, "a line long enough to live outside the string object");
    EXPECT_EQ(second.got, first.got);
}

} // namespace
