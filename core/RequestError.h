#pragma once

#include <stdexcept>
#include <string>

namespace peliko {

// Input that cannot be used at all, such as an image that does not fit the
// printer's size limit ("Invalid image").
class RequestError final : public std::runtime_error {
public:
    static RequestError Descrption(const std::string& text) { return RequestError(text); }

    std::string text() const { return what(); }

private:
    explicit RequestError(const std::string& text) : std::runtime_error(text) {}
};

} // namespace peliko
