#pragma once

namespace peliko {

// The angle the print is turned by on its way to the film, in degrees.
class RotatePreferenceVM {
public:
    explicit RotatePreferenceVM(double rotationDegree) : rotationDegree(rotationDegree) {}

    double rotationDegree;
};

} // namespace peliko
