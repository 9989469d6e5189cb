// An environment variable as a test sets it (nullptr: not set) until the scope ends, then as it
// was, so that no test leaves its setting to the tests after it.
#pragma once

#include <optional>
#include <string>

class EnvironmentScope {
public:
    EnvironmentScope(const char* name, const char* value);
    ~EnvironmentScope();
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};
