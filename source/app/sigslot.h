#pragma once
// Typed one-argument signals. A receiver derives from has_slots so that destroying it
// disconnects it from every signal; each signal and each receiver carries its own lock.
#include <algorithm>
#include <cstddef>
#include <utility>

#include "app/inline_vector.h"
#include "app/pointer_set.h"
#include "platform/recursive_lock.h"

namespace sigslot {

// The locking policy: one re-entrant lock per object.
class multi_threaded_local {
public:
    multi_threaded_local() = default;
    multi_threaded_local(const multi_threaded_local&) {}
    multi_threaded_local& operator=(const multi_threaded_local&) { return *this; }
    virtual ~multi_threaded_local() = default;
    virtual void lock() { lock_.lock(); }
    virtual void unlock() { lock_.unlock(); }

private:
    platform::RecursiveLock lock_;
};

template <class mt_policy>
class lock_block {
public:
    explicit lock_block(mt_policy* policy) : policy_(policy) { policy_->lock(); }
    ~lock_block() { policy_->unlock(); }
    lock_block(const lock_block&) = delete;
    lock_block& operator=(const lock_block&) = delete;

private:
    mt_policy* policy_;
};

template <class mt_policy>
class has_slots;

template <class mt_policy>
class _signal_base : public mt_policy {
public:
    virtual void slot_disconnect(has_slots<mt_policy>* receiver) = 0;
    virtual void slot_duplicate(const has_slots<mt_policy>* oldReceiver, has_slots<mt_policy>* newReceiver) = 0;
};

template <class mt_policy = multi_threaded_local>
class has_slots : public mt_policy {
public:
    has_slots() = default;
    has_slots(const has_slots& other) : mt_policy() {
        lock_block<mt_policy> lock(const_cast<has_slots*>(&other));
        other.senders_.forEach([this, &other](_signal_base<mt_policy>* sender) {
            sender->slot_duplicate(&other, this);
            senders_.insert(sender);
        });
    }
    has_slots& operator=(const has_slots&) = delete;
    virtual ~has_slots() { disconnect_all(); }

    void signal_connect(_signal_base<mt_policy>* sender) {
        lock_block<mt_policy> lock(this);
        senders_.insert(sender);
    }
    void signal_disconnect(_signal_base<mt_policy>* sender) {
        lock_block<mt_policy> lock(this);
        senders_.erase(sender);
    }
    void disconnect_all() {
        lock_block<mt_policy> lock(this);
        senders_.forEach([this](_signal_base<mt_policy>* sender) { sender->slot_disconnect(this); });
        senders_.clear();
    }

private:
    PointerSet<_signal_base<mt_policy>> senders_;
};

// Stands for the receiver's class in a stored member pointer; the pointer is cast back to its own
// class before the call (a round trip the language keeps exact).
struct _erased_receiver {};

template <class arg1_type, class mt_policy = multi_threaded_local>
class signal1 : public _signal_base<mt_policy> {
    using receiver_type = has_slots<mt_policy>;

    // One connection as a plain value, so a signal holds its first connection without allocating.
    struct connection {
        receiver_type* dest;
        void (*call)(const connection&, arg1_type);
        void (_erased_receiver::*member)(arg1_type);
        // Cleared when the connection is removed, so an emission in progress skips it.
        bool alive;
    };

public:
    signal1() = default;
    signal1(const signal1&) = delete;
    signal1& operator=(const signal1&) = delete;
    ~signal1() override { disconnect_all(); }

    template <class dest_type>
    void connect(dest_type* receiver, void (dest_type::*member)(arg1_type)) {
        {
            lock_block<mt_policy> lock(this);
            connections_.push_back(connection{receiver, &callMember<dest_type>,
                                              reinterpret_cast<void (_erased_receiver::*)(arg1_type)>(member), true});
        }
        receiver->signal_connect(this);
    }

    // Removes the first connection to receiver; later ones to the same receiver stay.
    void disconnect(receiver_type* receiver) {
        lock_block<mt_policy> lock(this);
        for (connection& c : connections_) {
            if (c.alive && c.dest == receiver) {
                drop(c);
                sweep();
                if (!connectedTo(receiver)) receiver->signal_disconnect(this);
                return;
            }
        }
    }

    void disconnect_all() {
        lock_block<mt_policy> lock(this);
        for (connection& c : connections_) {
            if (!c.alive) continue;
            drop(c);
            c.dest->signal_disconnect(this);
        }
        sweep();
    }

    // Calls every receiver in connection order. Receivers may connect or disconnect (themselves
    // or others) while it runs: nothing is erased until the outermost emission ends, removed
    // connections are skipped, and connections made meanwhile wait for the next emission.
    void emit(arg1_type a1) {
        lock_block<mt_policy> lock(this);
        const std::size_t count = connections_.size();
        const Emitting emitting(this);
        for (std::size_t i = 0; i < count; ++i) {
            // A copy: the call may connect, and growing moves the stored connections.
            const connection c = connections_[i];
            if (c.alive) c.call(c, a1);
        }
    }
    void operator()(arg1_type a1) { emit(a1); }

    bool empty() {
        lock_block<mt_policy> lock(this);
        return connections_.size() == dropped_;
    }
    std::size_t connectionCount() {
        lock_block<mt_policy> lock(this);
        return connections_.size() - dropped_;
    }

    void slot_disconnect(receiver_type* receiver) override {
        lock_block<mt_policy> lock(this);
        for (connection& c : connections_) {
            if (c.alive && c.dest == receiver) drop(c);
        }
        sweep();
    }

    void slot_duplicate(const receiver_type* oldReceiver, receiver_type* newReceiver) override {
        lock_block<mt_policy> lock(this);
        const std::size_t count = connections_.size();
        for (std::size_t i = 0; i < count; ++i) {
            connection c = connections_[i];
            if (!c.alive || c.dest != oldReceiver) continue;
            c.dest = newReceiver;
            connections_.push_back(c);
        }
    }

private:
    // The receiver is cast only when called: a copy being constructed is not yet a dest_type.
    template <class dest_type>
    static void callMember(const connection& c, arg1_type a1) {
        const auto member = reinterpret_cast<void (dest_type::*)(arg1_type)>(c.member);
        (static_cast<dest_type*>(c.dest)->*member)(std::forward<arg1_type>(a1));
    }

    // Counts the emissions under way on this thread (the lock keeps others out).
    class Emitting {
    public:
        explicit Emitting(signal1* signal) : signal_(signal) { ++signal_->emitting_; }
        ~Emitting() {
            if (--signal_->emitting_ == 0) signal_->sweep();
        }
        Emitting(const Emitting&) = delete;
        Emitting& operator=(const Emitting&) = delete;

    private:
        signal1* signal_;
    };

    void drop(connection& c) {
        c.alive = false;
        ++dropped_;
    }

    // Erases dropped connections unless an emission still walks them by position.
    void sweep() {
        if (emitting_ > 0 || dropped_ == 0) return;
        connections_.retain([](const connection& c) { return c.alive; });
        dropped_ = 0;
    }

    bool connectedTo(const receiver_type* receiver) const {
        return std::any_of(connections_.begin(), connections_.end(),
                           [receiver](const connection& c) { return c.alive && c.dest == receiver; });
    }

    InlineVector<connection, 1> connections_;
    std::size_t dropped_ = 0;
    unsigned emitting_ = 0;
};

} // namespace sigslot
