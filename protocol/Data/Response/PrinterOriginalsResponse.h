#pragma once

#include "protocol/Response.h"

namespace peliko {

// Declared for the axis-sensor replies; it decodes nothing and nothing makes it.
class PrinterOriginalsResponse final : public Response {
public:
    using Response::Response;
};

} // namespace peliko
