#include "foundation/notifier.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace corvid {
namespace {

TEST(NotifierTest, EverySubscriberHearsInTheOrderItSubscribed) {
    TNotifier<int> notifier;
    std::vector<std::string> heard;
    auto first =
        notifier.Subscribe([&](int value) { heard.push_back("a" + std::to_string(value)); });
    auto second =
        notifier.Subscribe([&](int value) { heard.push_back("b" + std::to_string(value)); });
    notifier.Notify(1);
    second.Cancel();
    notifier.Notify(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a2"}));
}

// A subscriber dropped by an earlier one during a notification is not called any more: it may
// be half torn down already.
TEST(NotifierTest, ASubscriptionDroppedDuringANotificationIsNotCalled) {
    TNotifier<> notifier;
    std::vector<std::string> heard;
    TNotifier<>::TSubscription second;
    auto first = notifier.Subscribe([&] {
        heard.push_back("first");
        second.Cancel();
    });
    second = notifier.Subscribe([&] { heard.push_back("second"); });
    TNotifier<>::TSubscription late;
    auto adder =
        notifier.Subscribe([&] { late = notifier.Subscribe([&] { heard.push_back("late"); }); });
    notifier.Notify();
    EXPECT_EQ(heard, std::vector<std::string>{"first"}) << "nor is one added during it";
    adder.Cancel();
    notifier.Notify();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "late"}));
}

TEST(NotifierTest, SubscriptionsEndWhenDroppedAndMayOutliveTheNotifier) {
    int calls = 0;
    TNotifier<>::TSubscription kept;
    {
        auto notifier = std::make_unique<TNotifier<>>();
        {
            auto dropped = notifier->Subscribe([&] { ++calls; });
        }
        kept = notifier->Subscribe([&] { ++calls; });
        TNotifier<>::TSubscription moved = std::move(kept);
        notifier->Notify();
        kept = std::move(moved);
        notifier->Notify();
    }
    kept.Cancel(); // the notifier is gone: nothing to do, nothing to crash
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace corvid
