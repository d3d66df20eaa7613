#pragma once

#include "foundation/dispatcher.h"
#include "foundation/notifier.h"
#include "foundation/object_list.h"
#include "target/plugin_settings.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvid {

// One setting: a backslash-separated path such as "Hardware\Manager\Active Simulator\Index"
// and its value as text.
struct TKey {
    std::string Name;
    std::string Value;
};

// Every persistent setting of the IDE, as an ordered list of named text values. A read of a
// missing setting adds it with its default, so that the next save writes it.
//
// Threads: any thread may read and write settings (simulated devices read and write theirs
// from the run thread); Keys gives any thread a copy. Subscribe, and the notifications, belong
// to the window thread of the dispatcher the store was given.
class TConfigurationStore : public TPluginSettings {
public:
    // The dispatcher must outlive the store.
    explicit TConfigurationStore(TDispatcher& windowThread);
    TConfigurationStore(const TConfigurationStore&) = delete;
    TConfigurationStore& operator=(const TConfigurationStore&) = delete;

    // Told on the window thread of changes: a write, or a read that had to add its key. A change
    // on the window thread is told at once; changes on other threads are handed over, and a
    // burst of them before the window thread gets round to it is told once.
    [[nodiscard]] TSubscription Subscribe(std::function<void()> subscriber);

    std::string GetString(std::string_view path, std::string_view defaultValue) override;
    // The stored value, or none for a missing key, which this read leaves missing: for those
    // who follow a setting through every change of the store without adding to it.
    std::optional<std::string> PeekString(std::string_view path) const;
    void SetString(std::string_view path, std::string_view value) override;
    // A stored text that is not a decimal integer (blanks, an optional sign, digits) gives
    // the default and stays as it is.
    int GetInteger(std::string_view path, int defaultValue);
    void SetInteger(std::string_view path, int value);
    // Written with '.', read with '.' or ',' (files written elsewhere may use either).
    double GetFloat(std::string_view path, double defaultValue);
    void SetFloat(std::string_view path, double value);

    // The value's characters, for callers that hand text across the plug-in boundary, where a
    // pointer is all that can travel. Adds the key like GetString. The characters stay valid
    // until that key's value changes or the store is replaced, and nothing else guards them: so
    // only the thread that makes every write to that key (a plug-in reading and writing its
    // own settings) may use this. Everybody else calls GetString, which copies under the lock.
    const char* ValueText(std::string_view path, std::string_view defaultValue) override;

    // A copy, in order, taken under the lock: stays as it is whatever changes later.
    std::vector<TKey> Keys() const;
    // Empties the store and fills it with these keys in order; duplicates are kept as they
    // are, and reads and writes use the first of them.
    void Replace(TObjectList<TKey>& keys);

private:
    mutable std::mutex Lock;
    TObjectList<TKey> KeyList;
    // Name to the index of its first entry; names compare exactly.
    std::unordered_map<std::string_view, int> Index;

    // What a change posted to the window thread needs, owned apart from the store: a posted
    // notification that arrives after the store is gone finds nothing and does nothing.
    struct TChangeRelay {
        TNotifier<> Changed;
        std::atomic<bool> Pending = false; // a notification is on its way
    };
    TDispatcher& WindowThread;
    std::shared_ptr<TChangeRelay> Relay = std::make_shared<TChangeRelay>();

    TKey* Find(std::string_view path) const;
    TKey& Append(std::string_view path, std::string_view value);
    // Under the lock: the key, added with the default when missing; tells whether it was added.
    TKey& FindOrAppend(std::string_view path, std::string_view defaultValue, bool& added);
    // After the lock is released.
    void Changed();
};

} // namespace corvid
