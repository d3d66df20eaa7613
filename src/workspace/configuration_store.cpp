/*
 * Keeps settings as an ordered list of heap-allocated keys plus a hash index from name to list
 * position, both guarded by one mutex. Typed getters and setters convert through text, and a read
 * that misses appends its key with the default. Every change, including such an append, calls
 * Changed only after the lock is released. Changed runs or posts one notification on the window
 * thread, and an atomic pending flag in a shared relay folds bursts into that one.
 */
#include "workspace/configuration_store.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace corvid {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Blanks, an optional sign and decimal digits, nothing else.
bool ParseInteger(std::string_view text, int& value) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    // from_chars takes a leading '-' but not '+', so '+' is dropped here: " +12 " parses as 12,
    // while "12a" fails because end stops short of the text.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && problem == std::errc() && end == text.data() + text.size();
}

// Commas become dots first, so "1,5" reads as 1.5; the trimming mirrors ParseInteger, done by
// index on the copy.
bool ParseFloat(std::string_view text, double& value) {
    std::string normalised(text);
    for (char& c : normalised)
        if (c == ',')
            c = '.';
    size_t start = 0;
    while (start < normalised.size() && IsBlank(normalised[start]))
        ++start;
    if (start < normalised.size() && normalised[start] == '+')
        ++start;
    const char* first = normalised.data() + start;
    const char* last = normalised.data() + normalised.size();
    while (last > first && IsBlank(last[-1]))
        --last;
    const auto [end, problem] = std::from_chars(first, last, value);
    return first != last && problem == std::errc() && end == last;
}

std::string FloatText(double value) {
    char buffer[64];
    // to_chars writes the shortest text that reads back as the same double, with '.' whatever the
    // locale, so a SetFloat value reads back exactly.
    const auto [end, problem] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return problem == std::errc() ? std::string(buffer, end) : std::string("0");
}

} // namespace

TConfigurationStore::TConfigurationStore(TDispatcher& windowThread) : WindowThread(windowThread) {
    KeyList.Delta = 64;
}

TKey* TConfigurationStore::Find(std::string_view path) const {
    const auto found = Index.find(path);
    // Index holds views into the Name of each heap TKey, which stays in place because the list
    // holds pointers.
    return found == Index.end() ? nullptr : KeyList[found->second];
}

TKey& TConfigurationStore::Append(std::string_view path, std::string_view value) {
    auto* key = new TKey{std::string(path), std::string(value)};
    KeyList.Add(key);
    // emplace leaves an existing entry alone, so for a duplicate name the index keeps the first
    // key.
    Index.emplace(key->Name, KeyList.Count() - 1);
    return *key;
}

TKey& TConfigurationStore::FindOrAppend(std::string_view path, std::string_view defaultValue,
                                        bool& added) {
    TKey* key = Find(path);
    added = !key;
    return key ? *key : Append(path, defaultValue);
}

TSubscription TConfigurationStore::Subscribe(std::function<void()> subscriber) {
    return Relay->Changed.Subscribe(std::move(subscriber));
}

// The pending flag is cleared before the subscribers run, so a change they (or a worker) make
// meanwhile is told again.
void TConfigurationStore::Changed() {
    // exchange returns the previous flag; when a notification is already pending, this change is
    // told with it.
    if (Relay->Pending.exchange(true))
        return;
    auto notify = [relay = std::weak_ptr<TChangeRelay>(Relay)] {
        if (const auto alive = relay.lock()) {
            alive->Pending = false;
            alive->Changed.Notify();
        }
    };
    if (WindowThread.IsWindowThread())
        notify();
    else
        WindowThread.Post(std::move(notify));
}

std::string TConfigurationStore::GetString(std::string_view path, std::string_view defaultValue) {
    bool added = false;
    std::string value;
    {
        std::lock_guard guard(Lock);
        // Copied while locked. Changed comes after the block because subscribers may call back
        // into the store, and one thread cannot lock a std::mutex twice.
        value = FindOrAppend(path, defaultValue, added).Value;
    }
    if (added)
        Changed();
    return value;
}

std::optional<std::string> TConfigurationStore::PeekString(std::string_view path) const {
    std::lock_guard guard(Lock);
    const TKey* key = Find(path);
    return key ? std::optional<std::string>(key->Value) : std::nullopt;
}

const char* TConfigurationStore::ValueText(std::string_view path, std::string_view defaultValue) {
    bool added = false;
    const char* text;
    {
        std::lock_guard guard(Lock);
        text = FindOrAppend(path, defaultValue, added).Value.c_str();
    }
    if (added)
        Changed();
    return text;
}

void TConfigurationStore::SetString(std::string_view path, std::string_view value) {
    {
        std::lock_guard guard(Lock);
        if (TKey* key = Find(path))
            key->Value = value;
        else
            Append(path, value);
    }
    // Told even when the new value equals the old one.
    Changed();
}

int TConfigurationStore::GetInteger(std::string_view path, int defaultValue) {
    int value = 0;
    // The default is stored as decimal text: a missing key with default 5 gets "5" and returns 5,
    // and a stored "abc" returns 5 and remains "abc".
    return ParseInteger(GetString(path, std::to_string(defaultValue)), value) ? value
                                                                              : defaultValue;
}

void TConfigurationStore::SetInteger(std::string_view path, int value) {
    SetString(path, std::to_string(value));
}

double TConfigurationStore::GetFloat(std::string_view path, double defaultValue) {
    double value = 0;
    return ParseFloat(GetString(path, FloatText(defaultValue)), value) ? value : defaultValue;
}

void TConfigurationStore::SetFloat(std::string_view path, double value) {
    SetString(path, FloatText(value));
}

std::vector<TKey> TConfigurationStore::Keys() const {
    std::lock_guard guard(Lock);
    std::vector<TKey> keys;
    keys.reserve(KeyList.Count());
    for (const TKey* key : KeyList)
        keys.push_back(*key);
    return keys;
}

void TConfigurationStore::Replace(TObjectList<TKey>& keys) {
    {
        std::lock_guard guard(Lock);
        // The index is cleared first because its views point into the names of keys that are about
        // to leave the list.
        Index.clear();
        KeyList.Clear();
        for (TKey* key : keys) {
            KeyList.Add(key);
            Index.emplace(key->Name, KeyList.Count() - 1);
        }
        keys.OwnsObjects = false; // the store owns them now
        // With ownership off, Clear empties the caller's list without deleting the keys the store
        // now holds.
        keys.Clear();
        keys.OwnsObjects = true;
    }
    Changed();
}

} // namespace corvid
