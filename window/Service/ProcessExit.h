#pragma once

namespace peliko {

// Ends the application with an exit status. The window's flows end the
// process through this, so that their exits can be watched.
class ProcessExit {
public:
    static constexpr int kSuccess = 0;
    // The failure status -1 as the system reports it.
    static constexpr int kFailure = 255;
    // Seconds from the end of a print (its last copy, or the film question
    // given up) to the end of the process.
    static constexpr double kExitDelay = 2.0;

    virtual ~ProcessExit() = default;

    virtual void exit(int status) = 0;
};

// Leaves the application's event loop with the status, which main returns.
class EventLoopExit final : public ProcessExit {
public:
    void exit(int status) override;
};

} // namespace peliko
