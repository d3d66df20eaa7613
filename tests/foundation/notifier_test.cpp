/*
 * Checks how TNotifier tells its subscribers and how TSubscription ends a subscription.
 * Subscribers are called in the order they subscribed. A subscription ends when its TSubscription
 * is destroyed, reset or assigned over. An end made during a notification already skips that
 * subscriber in the same round, while a subscription added then is told only from the next Notify.
 * A TSubscription may still be reset after its notifier is destroyed.
 */
#include "foundation/notifier.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace corvid {
namespace {

TEST(Notifier, EverySubscriberIsToldInTheOrderItSubscribed) {
    TNotifier<int> notifier;
    std::vector<std::string> calls;
    const TSubscription first =
        notifier.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    const TSubscription second =
        notifier.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    notifier.Notify(1);
    notifier.Notify(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
}

// Three ways to end: scoped goes out of scope, reset is reset, and assigning to replaced ends its
// first subscription; only kept and the replacement remain.
TEST(Notifier, AnEndedSubscriptionIsNeverCalled) {
    TNotifier<> notifier;
    std::vector<std::string> calls;
    TSubscription kept = notifier.Subscribe([&] { calls.push_back("kept"); });
    TSubscription reset = notifier.Subscribe([&] { calls.push_back("reset"); });
    {
        const TSubscription scoped = notifier.Subscribe([&] { calls.push_back("scoped"); });
    }
    TSubscription replaced = notifier.Subscribe([&] { calls.push_back("replaced"); });
    reset.Reset();
    replaced = notifier.Subscribe([&] { calls.push_back("replacement"); });
    notifier.Notify();
    EXPECT_EQ(calls, (std::vector<std::string>{"kept", "replacement"}));
}

// One subscriber's reaction may end another's subscription, or add one, while the event is
// being told.
TEST(Notifier, ChangesDuringANotificationTakeEffectAtOnceForEndsAndNextTimeForStarts) {
    TNotifier<> notifier;
    std::vector<std::string> calls;
    TSubscription later;
    TSubscription added;
    // In the first round this handler resets later, which had subscribed before Notify started and
    // is still skipped. The size test adds a subscriber only once: in the second round calls holds
    // two entries when it is checked.
    const TSubscription first = notifier.Subscribe([&] {
        calls.push_back("first");
        later.Reset();
        if (calls.size() == 1)
            added = notifier.Subscribe([&] { calls.push_back("added"); });
    });
    later = notifier.Subscribe([&] { calls.push_back("later"); });
    notifier.Notify();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    notifier.Notify();
    // added, made during the first round, is told for the first time in the second round, after
    // first.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "added"}));
}

// The subscription is reset only after the notifier it came from is destroyed.
TEST(Notifier, ASubscriptionMayOutliveItsNotifier) {
    TSubscription subscription;
    {
        TNotifier<> notifier;
        subscription = notifier.Subscribe([] {});
    }
    subscription.Reset(); // touches nothing that is gone (the address sanitizer would say)
}

} // namespace
} // namespace corvid
