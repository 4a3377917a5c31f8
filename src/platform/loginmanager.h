#pragma once

namespace kelo {

/// Ends the user's session. A refusal is not reported: nobody is there to read it.
class LoginManager {
public:
    virtual ~LoginManager() = default;
    virtual void PowerOff() = 0;
    virtual void LogOff() = 0;
};

/// The real one, which no test may use.
LoginManager& SystemLoginManager();

} // namespace kelo
