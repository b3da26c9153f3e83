/*
 * Checks how the drive root is picked from the environment: KV99_ROOT if it has a value, otherwise
 * HOME, with trailing slashes removed. A small guard object remembers each variable before the
 * test changes it and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/DriveRoot.h"

namespace {

// Restores one environment variable when the test ends.
class SavedVariable {
public:
    explicit SavedVariable(const char* name) : m_name(name) {
        if (const char* value = std::getenv(name)) {
            // The value is copied, because a later setenv may invalidate the pointer from getenv.
            m_value = value;
        }
    }
    ~SavedVariable() { Set(m_value); }

    void Set(const std::optional<std::string>& value) const {
        if (value) {
            setenv(m_name, value->c_str(), 1);
        } else {
            // A variable that was unset at the start is removed again, not left empty.
            unsetenv(m_name);
        }
    }

private:
    // Held as a plain pointer, so the name must outlive the object; string literals do.
    const char* m_name;
    std::optional<std::string> m_value;
};

TEST(DriveRootTest, RootVariableElseHomeWithoutTrailingSlash) {
    SavedVariable root("KV99_ROOT");
    SavedVariable home("HOME");
    struct Case {
        std::optional<std::string> root;
        std::string expected;
    } const cases[] = {
        {"/tmp/kv", "/tmp/kv"},       {"/tmp/kv/", "/tmp/kv"}, {"/tmp/kv//", "/tmp/kv"}, {"/", ""},
        {std::nullopt, "/home/user"}, {"", "/home/user"},
    };
    home.Set("/home/user/");
    for (const Case& c : cases) {
        root.Set(c.root);
        EXPECT_EQ(fw::DriveRoot(), c.expected) << c.root.value_or("(unset)");
    }
}

}  // namespace
