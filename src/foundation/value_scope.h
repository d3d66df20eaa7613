#pragma once

#include <utility>

namespace corvid {

// Gives a variable a value for as long as the scope lasts, and the value it had before once the
// scope ends; scopes over one variable nest.
template <typename T>
class TValueScope {
public:
    TValueScope(T& variable, T value) : Variable(variable), Saved(std::exchange(variable, value)) {}
    ~TValueScope() { Variable = Saved; }
    TValueScope(const TValueScope&) = delete;
    TValueScope& operator=(const TValueScope&) = delete;

private:
    T& Variable;
    T Saved;
};

} // namespace corvid
