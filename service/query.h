#pragma once
// The query of a request target, read exactly as the client writes it: values may hold "=",
// "/" and "@" unescaped, so a value runs from the first "=" to the next "&". Values are
// percent-decoded ("+" stays "+"); the first occurrence of a name counts.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::service {

class Query {
public:
    // `clientAddress` is where the request came from; the login throttle counts by it.
    static Query parse(std::string_view target, std::string clientAddress = {});
    std::optional<std::string> value(std::string_view name) const;
    const std::string& clientAddress() const { return clientAddress_; }

private:
    std::string clientAddress_;
    std::vector<std::pair<std::string, std::string>> pairs_;
};

} // namespace velmora::service
