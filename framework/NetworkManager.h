#pragma once
// The connectivity probe: one GET of an address, answered success or failure to the one
// listener, on the main thread.
#include <string>

namespace engine {
struct HttpResponse;
}

class NetworkConnectionListener {
public:
    virtual ~NetworkConnectionListener() = default;
    virtual void onNetworkConnectionSuccess(const std::string& address) = 0;
    virtual void onNetworkConnectionFailed(const std::string& address) = 0;
};

class NetworkManager {
public:
    static NetworkManager* getInstance();

    void setListener(NetworkConnectionListener* listener) { _listener = listener; }
    NetworkConnectionListener* getListener() const { return _listener; }
    // Starts one probe; several may be under way, each is answered once.
    void checkConnection(const std::string& address);
    void onHttpRequestCompleted(const engine::HttpResponse* reply);

private:
    NetworkManager() = default;
    NetworkConnectionListener* _listener = nullptr;
};
