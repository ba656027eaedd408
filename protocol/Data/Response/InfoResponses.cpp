/*
 * Ties each information reply to its own command: the constructors pass their SID up to the
 * protected one, which selects Validation::command for them all.
 */
#include "InfoResponses.h"

namespace peliko {

SupportFunctionVersionRespose::SupportFunctionVersionRespose(const std::optional<Bytes>& data)
    : SupportFunctionVersionRespose(data, SID::SUPPORT_FUNCTION_AND_VERSION_INFO) {}

SupportFunctionVersionRespose::SupportFunctionVersionRespose(const std::optional<Bytes>& data, const SID& currentSID)
    : CommandResponse(data, currentSID, Validation::command) {}

PelikoInfoResponse::PelikoInfoResponse(DEVICE_INFO_SERVICE_TYPE deviceInfoService, const std::optional<Bytes>& data)
    : SupportFunctionVersionRespose(data, SID::DEVICE_INFO_SERVICE), deviceInfoService_(deviceInfoService) {
    // Separates a short payload from an empty string: one byte leaves supportData_ unset, while
    // exactly two set it with nothing after the leading bytes.
    if (payload().size() >= 2) {
        supportData_ = bytesFrom(payload(), 2);
    }
}

SupportFunctionInfoRespose::SupportFunctionInfoRespose(const std::optional<Bytes>& data)
    : SupportFunctionVersionRespose(data, SID::SUPPORT_FUNCTION_INFO),
      supportFunction_(SUPPORT_FUNCTION_INFO_TYPE::parse(getUInt8(payload(), 0))) {}

} // namespace peliko
