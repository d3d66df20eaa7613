#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace corvid {

// Ends a subscription when it is destroyed or reset; may outlive the notifier.
class TSubscription {
public:
    TSubscription() = default;
    explicit TSubscription(std::shared_ptr<bool> active) : Active(std::move(active)) {}
    TSubscription(TSubscription&&) noexcept = default;
    TSubscription& operator=(TSubscription&& other) noexcept {
        Reset();
        Active = std::move(other.Active);
        return *this;
    }
    ~TSubscription() { Reset(); }

    void Reset() {
        if (Active)
            *Active = false;
        Active.reset();
    }

private:
    std::shared_ptr<bool> Active;
};

// Several subscribers told of one kind of event, in the order they subscribed. A subscriber
// whose subscription ended is never called again, also when that happens during a Notify (by
// an earlier subscriber); one that subscribes during a Notify is first told of the next event.
//
// Threads: one thread only (the window thread, for the models the windows show); another
// thread hands its events over through a TDispatcher first.
template <typename... Args>
class TNotifier {
public:
    [[nodiscard]] TSubscription Subscribe(std::function<void(Args...)> subscriber) {
        Prune();
        auto active = std::make_shared<bool>(true);
        Subscribers.push_back(std::make_shared<TEntry>(std::move(subscriber), active));
        return TSubscription(std::move(active));
    }

    void Notify(Args... args) {
        const std::vector<std::shared_ptr<TEntry>> current = Subscribers;
        for (const auto& entry : current)
            if (*entry->Active)
                entry->Subscriber(args...);
        Prune();
    }

private:
    struct TEntry {
        TEntry(std::function<void(Args...)> subscriber, std::shared_ptr<bool> active)
            : Subscriber(std::move(subscriber)), Active(std::move(active)) {}
        std::function<void(Args...)> Subscriber;
        std::shared_ptr<bool> Active;
    };
    std::vector<std::shared_ptr<TEntry>> Subscribers;

    void Prune() {
        std::erase_if(Subscribers, [](const auto& entry) { return !*entry->Active; });
    }
};

} // namespace corvid
