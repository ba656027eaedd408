#pragma once

#include "ErrorCodes.h"

#include <exception>
#include <string_view>

namespace peliko {

class ErrorProtocol {
public:
    virtual ~ErrorProtocol() = default;
    virtual PelikoErrorCode errorCode() const = 0;
};

// The one error value of the printer link: what went wrong, the printer's
// result and the connection code. A result of OK with PELIKO_ERROR reports a
// successful step.
class PelikoError final : public std::exception, public ErrorProtocol {
public:
    PelikoError(PelikoErrorCode errorCode, PelikoResult resultCode, supplementaryErrorrResult supplimentaryErrorCode);
    // An error of the link itself, with neither a printer result nor a connection code to tell.
    explicit PelikoError(PelikoErrorCode errorCode)
        : PelikoError(errorCode, PelikoResult::UNKNOWN, supplementaryErrorrResult::UNKNOWN) {}

    PelikoErrorCode errorCode() const override { return errorCode_; }
    PelikoResult resultCode() const { return resultCode_; }
    supplementaryErrorrResult supplimentaryErrorCode() const { return supplimentaryErrorCode_; }

    void setErrorCode(PelikoErrorCode errorCode) { errorCode_ = errorCode; }
    void setResultCode(PelikoResult resultCode) { resultCode_ = resultCode; }
    void setSupplimentaryErrorCode(supplementaryErrorrResult code) { supplimentaryErrorCode_ = code; }

    // The user-facing text: the error code's, or for PELIKO_ERROR the result's.
    std::string_view errorDescription() const;
    // The error code's raw value, or for PELIKO_ERROR the result byte.
    std::int64_t code() const;

    // The texts are literals of the code tables, so they end in a NUL.
    const char* what() const noexcept override { return errorDescription().data(); }

    bool operator==(const PelikoError& other) const;

private:
    PelikoErrorCode errorCode_;
    PelikoResult resultCode_;
    supplementaryErrorrResult supplimentaryErrorCode_;
};

} // namespace peliko
