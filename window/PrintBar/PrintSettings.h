#pragma once

namespace peliko {

class MainViewModel;

// Saves the print settings on screen into the configuration (Apply and Print).
void savePrintSettings(const MainViewModel& model);

} // namespace peliko
