#include "engine/base/Json.h"
#include "promotion/VEXIL.h"

#include <cstdio>

#include <rapidjson/document.h>

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Settings.h"
#include "framework/CommonFunction.h"
#include "framework/DataManager.h"
#include "promotion/AdsManager.h"

namespace {

// application/x-www-form-urlencoded: unreserved bytes stay, a space becomes '+', every other
// byte is %XX. Device facts may hold '&', '=' or non-ASCII text.
std::string formEncode(const std::string& v) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(v.size());
    for (unsigned char c : v) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The credential travels as an HTTP Basic header, which is clear text without TLS: only https
// addresses (or this machine's loopback, for tests) get it.
bool protectsCredential(const std::string& url) {
    if (url.rfind("https://", 0) == 0) return true;
    for (const char* local : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/",
                              "http://[::1]:", "http://[::1]/"})
        if (url.rfind(local, 0) == 0) return true;
    return false;
}

}  // namespace

VEXIL* VEXIL::getInstance() {
    static VEXIL* instance = new VEXIL();  // never released: the HTTP client's replies target it
    return instance;
}

std::string VEXIL::buildBody(const std::string& pn, const std::string& pv, const std::string& ov,
                             const std::string& lang, const std::string& model, const std::string& fa,
                             int64_t deviceId) {
    std::string body = "pn=" + formEncode(pn) + "&pv=" + formEncode(pv) + "&ov=" + formEncode(ov) +
                       "&lang=" + formEncode(lang) + "&model=" + formEncode(model) + "&json=1&fa=" + formEncode(fa);
    if (deviceId > 0) body += "&id=" + std::to_string(deviceId);
    return body;
}

int64_t VEXIL::loadDeviceId() {
    DataManager* data = DataManager::getInstance();
    const int64_t id = data->loadData("device_id", int64_t{0}, false);
    if (id != -1) return id;
    return data->migrateTypedKey("device_id");
}

void VEXIL::logIn() {
    if (_inFlight) return;
    engine::Settings& s = engine::settings();
    const std::string url = s.getString("network.makerServer", "") + "/vexil/post/post_android.php";
    if (!protectsCredential(url)) {
        engine::log("registration skipped: the service address is not https");
        return;
    }
    _inFlight = true;

    CommonFunction* bridge = CommonFunction::getInstance();
    const std::string lang = engine::device().languageCode() == 10 ? "ja" : "en";
    const std::string body = buildBody(bridge->getPackageName(), bridge->getPackageVersion(), bridge->getOSVersion(),
                                       lang, bridge->getModelName(), bridge->getADID(), loadDeviceId());

    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setMethod(engine::HttpRequest::Method::Post);
    request->setTag("VEXIL");
    request->setBody(body);
    // "user:password"; sent by the HTTP client as a Basic credential, never logged.
    const std::string credential = s.getString("network.registrationCredential", "");
    const size_t colon = credential.find(':');
    request->setBasicAuth(credential.substr(0, colon), colon == std::string::npos ? "" : credential.substr(colon + 1));
    request->setResponseCallback([this](const engine::HttpResponse& r) { onHttpRequestCompleted(r); });
    engine::httpClient().send(request);
}

void VEXIL::onHttpRequestCompleted(const engine::HttpResponse& response) {
    _inFlight = false;
    if (_loggedIn || response.status != 200) return;
    const std::string& body = response.body;
    rapidjson::Document doc;
    if (!engine::parseJson(doc, body) || !doc.IsObject()) return;
    auto id = doc.FindMember("USERID");
    // Only a positive whole number that fits 64 bits is an id; anything else keeps the stored one.
    if (id != doc.MemberEnd() && id->value.IsInt64() && id->value.GetInt64() > 0) {
        DataManager::getInstance()->saveData("device_id", static_cast<int64_t>(id->value.GetInt64()), false);
    }
    if (doc.HasMember("DIALOGAD")) AdsManager::getInstance()->setHasDialogAds(true);
    _loggedIn = true;
}
