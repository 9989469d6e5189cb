// Setting an environment variable for the length of a scope.
#include "tests/support/environment_scope.h"

#include <cstdlib>

namespace {

void SetOrUnset(const std::string& name, const char* value) {
    if (value) {
        setenv(name.c_str(), value, 1);
    } else {
        unsetenv(name.c_str());
    }
}

} // namespace

EnvironmentScope::EnvironmentScope(const char* name, const char* value) : m_name(name) {
    if (const char* previous = std::getenv(name)) {
        // Copied before the variable changes, because setenv may invalidate the pointer from
        // getenv.
        m_previous = previous;
    }
    SetOrUnset(m_name, value);
}

EnvironmentScope::~EnvironmentScope() {
    // An empty m_previous means the variable wasn't set, which differs from an empty value, so it
    // is unset again.
    SetOrUnset(m_name, m_previous ? m_previous->c_str() : nullptr);
}
