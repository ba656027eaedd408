/*
 * Combines three codes into one error and picks which of them to report. PELIKO_ERROR means the
 * detail is in the result code, so both the text and the number come from there; with another
 * error code they come from the error code itself.
 */
#include "PelikoError.h"

namespace peliko {

PelikoError::PelikoError(PelikoErrorCode errorCode, PelikoResult resultCode,
                         supplementaryErrorrResult supplimentaryErrorCode)
    : errorCode_(errorCode), resultCode_(resultCode), supplimentaryErrorCode_(supplimentaryErrorCode) {}

std::string_view PelikoError::errorDescription() const {
    return errorCode_ == PelikoErrorCode::PELIKO_ERROR ? description(resultCode_) : description(errorCode_);
}

std::int64_t PelikoError::code() const {
    return errorCode_ == PelikoErrorCode::PELIKO_ERROR ? rawValue(resultCode_) : rawValue(errorCode_);
}

// Compares all three codes, so errors with equal code() can still differ.
bool PelikoError::operator==(const PelikoError& other) const {
    return errorCode_ == other.errorCode_ && resultCode_ == other.resultCode_ &&
           supplimentaryErrorCode_ == other.supplimentaryErrorCode_;
}

} // namespace peliko
