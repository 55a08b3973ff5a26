#pragma once
// Registers the device once per run with the maker's web service and keeps the device id the
// service hands out ("device_id", plain decimal text).
#include <cstdint>
#include <string>

#include "engine/base/Ref.h"

namespace engine {
struct HttpResponse;
}

class VEXIL : public engine::Ref {
public:
    static VEXIL* getInstance();

    // Sends the registration unless one is in flight.
    void logIn();
    // Reply handler, on the main thread.
    void onHttpRequestCompleted(const engine::HttpResponse& response);

    bool isInFlight() const { return _inFlight; }
    // Forgets this run's registration state (tests start each case afresh).
    void reset() {
        _inFlight = false;
        _loggedIn = false;
    }
    bool isLoggedIn() const { return _loggedIn; }

    // The form body for the given facts; every value is form-encoded.
    static std::string buildBody(const std::string& pn, const std::string& pv, const std::string& ov,
                                 const std::string& lang, const std::string& model, const std::string& fa,
                                 int64_t deviceId);
    // The stored device id (0 when none), migrating an id an earlier build stored as a typed integer.
    static int64_t loadDeviceId();

private:
    VEXIL() = default;

    bool _inFlight = false;
    bool _loggedIn = false;
};
