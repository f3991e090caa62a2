#pragma once

// A small JSON reader for the tests: enough to walk the runner's reports.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace testing_support {

struct Json {
    using Array = std::vector<Json>;
    using Object = std::map<std::string, Json>;
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>,
                 std::shared_ptr<Object>>
        value;

    bool IsNull() const { return std::holds_alternative<std::nullptr_t>(value); }
    double Number() const { return std::get<double>(value); }
    bool Bool() const { return std::get<bool>(value); }
    const std::string& String() const { return std::get<std::string>(value); }
    const Array& Items() const { return *std::get<std::shared_ptr<Array>>(value); }
    const Object& Fields() const { return *std::get<std::shared_ptr<Object>>(value); }
    bool Has(const std::string& key) const { return Fields().count(key) != 0; }
    const Json& operator[](const std::string& key) const { return Fields().at(key); }
    const Json& operator[](size_t i) const { return Items().at(i); }
};

/// Throws std::runtime_error on malformed input (the whole text must be one value).
Json ParseJson(std::string_view text);

}  // namespace testing_support
