#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace corvid {

// A notification that any number of parts follow. Each subscriber holds a subscription; the
// subscriber is called until its subscription is dropped, also when that happens during a
// notification, and a subscription may outlive the notifier. Not thread-safe: subscribe,
// unsubscribe and notify on one thread.
template <typename... Args>
class TNotifier {
    struct TSlot {
        std::function<void(Args...)> Handler;
        bool Active = true;
    };
    using TSlots = std::vector<std::shared_ptr<TSlot>>;

public:
    // Ends the subscription when dropped.
    class TSubscription {
    public:
        TSubscription() = default;
        TSubscription(TSubscription&& other) noexcept = default;
        TSubscription& operator=(TSubscription&& other) noexcept {
            Cancel();
            Slot = std::move(other.Slot);
            return *this;
        }
        ~TSubscription() { Cancel(); }

        void Cancel() {
            if (auto slot = Slot.lock())
                slot->Active = false;
            Slot.reset();
        }

    private:
        friend class TNotifier;
        explicit TSubscription(std::weak_ptr<TSlot> slot) : Slot(std::move(slot)) {}
        std::weak_ptr<TSlot> Slot;
    };

    TNotifier() = default;
    TNotifier(const TNotifier&) = delete;
    TNotifier& operator=(const TNotifier&) = delete;

    [[nodiscard]] TSubscription Subscribe(std::function<void(Args...)> handler) {
        std::erase_if(Slots, [](const auto& slot) { return !slot->Active; });
        Slots.push_back(std::make_shared<TSlot>(TSlot{std::move(handler)}));
        return TSubscription(Slots.back());
    }

    // Calls the subscribers in the order they subscribed; one that subscribes during the call
    // is first called by the next notification.
    void Notify(Args... args) const {
        const TSlots current = Slots;
        for (const auto& slot : current)
            if (slot->Active)
                slot->Handler(args...);
    }

private:
    TSlots Slots;
};

} // namespace corvid
