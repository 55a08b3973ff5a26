#include "framework/NetworkManager.h"

#include "engine/director/MainQueue.h"
#include "engine/platform/HttpClient.h"

NetworkManager* NetworkManager::getInstance() {
    static NetworkManager instance;
    return &instance;
}

void NetworkManager::checkConnection(const std::string& address) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(address);
    request->setMethod(engine::HttpRequest::Method::Get);
    request->setResponseCallback([](const engine::HttpResponse& reply) {
        NetworkManager::getInstance()->onHttpRequestCompleted(&reply);
    });
    engine::httpClient().sendImmediate(request);
}

void NetworkManager::onHttpRequestCompleted(const engine::HttpResponse* reply) {
    const bool ok = reply && reply->succeeded;
    const std::string address = reply && reply->request ? reply->request->getUrl() : std::string();
    // The call goes to the listener set when it runs.
    engine::postToMain([ok, address] {
        NetworkConnectionListener* l = NetworkManager::getInstance()->getListener();
        if (!l) return;
        if (ok) {
            l->onNetworkConnectionSuccess(address);
        } else {
            l->onNetworkConnectionFailed(address);
        }
    });
}
