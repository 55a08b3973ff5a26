#include "engine/platform/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "engine/base/Log.h"
#include "engine/director/MainQueue.h"
#include "engine/platform/Settings.h"

namespace engine {

HttpRequest* HttpRequest::create() {
    auto* r = new HttpRequest();
    r->autorelease();
    return r;
}

struct HttpClient::Job {
    HttpRequest* request = nullptr;  // retained on the main thread; released there after the reply
    std::string url;
    HttpRequest::Method method = HttpRequest::Method::Get;
    std::vector<std::string> headers;
    std::string body;
    bool hasAuth = false;
    std::string user, password;
    long connectMs = 10000;
    long totalMs = 30000;
    size_t maxBytes = 1 << 20;

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string received;
    bool tooLarge = false;
    char errbuf[CURL_ERROR_SIZE] = {0};
    bool queued = false;

    ~Job() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }
};

namespace {
// One reply on its way to the main thread. Destroyed there, where it releases the request.
struct Delivery {
    HttpRequest* request = nullptr;
    HttpResponse response;
    ~Delivery() {
        if (request) request->release();
    }
};

std::once_flag g_curlInit;

size_t onData(char* data, size_t size, size_t n, void* user) {
    auto* job = static_cast<HttpClient::Job*>(user);
    size_t bytes = size * n;
    if (job->received.size() + bytes > job->maxBytes) {
        job->tooLarge = true;
        return 0;  // aborts the transfer
    }
    job->received.append(data, bytes);
    return bytes;
}

// Method, scheme, host and path for the log: never the user info or the query.
std::string describe(const HttpClient::Job& job) {
    std::string out = job.method == HttpRequest::Method::Post ? "POST " : "GET ";
    CURLU* u = curl_url();
    if (u && curl_url_set(u, CURLUPART_URL, job.url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* path = nullptr;
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(u, CURLUPART_HOST, &host, 0);
        curl_url_get(u, CURLUPART_PATH, &path, 0);
        out += std::string(scheme ? scheme : "?") + "://" + (host ? host : "?") + (path ? path : "");
        curl_free(scheme);
        curl_free(host);
        curl_free(path);
    } else {
        out += "(invalid address)";
    }
    if (u) curl_url_cleanup(u);
    return out;
}

bool hasAllowedScheme(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

void post(std::unique_ptr<HttpClient::Job> job, bool succeeded, long status, std::string error) {
    engine::log("http: %s -> %s%ld%s%s", describe(*job).c_str(), succeeded ? "ok " : "failed ", status,
                error.empty() ? "" : " ", error.c_str());
    auto d = std::make_shared<Delivery>();
    d->request = job->request;
    d->response.succeeded = succeeded;
    d->response.status = status;
    d->response.body = std::move(job->received);
    d->response.error = std::move(error);
    d->response.request = job->request;
    job->request = nullptr;
    job.reset();
    engine::postToMain([d = std::move(d)]() {
        const auto& cb = d->request->getResponseCallback();
        if (cb) cb(d->response);
    });
}

// Sets the transfer up. On a refusal returns the reason and leaves the job unstarted.
std::string configure(HttpClient::Job& job) {
    if (job.url.empty()) return "invalid URL";
    if (!hasAllowedScheme(job.url)) return "unsupported scheme";
    for (const auto& h : job.headers) {
        if (h.find_first_of("\r\n") != std::string::npos || h.find('\0') != std::string::npos)
            return "invalid header";
    }
    job.easy = curl_easy_init();
    if (!job.easy) return "out of memory";
    CURL* e = job.easy;
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.errbuf);
    if (curl_easy_setopt(e, CURLOPT_URL, job.url.c_str()) != CURLE_OK) return "invalid URL";
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, job.connectMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, job.totalMs);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
    if (job.method == HttpRequest::Method::Post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, job.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    for (const auto& h : job.headers) job.headerList = curl_slist_append(job.headerList, h.c_str());
    if (job.headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.headerList);
    if (job.hasAuth) {
        curl_easy_setopt(e, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(e, CURLOPT_USERNAME, job.user.c_str());
        curl_easy_setopt(e, CURLOPT_PASSWORD, job.password.c_str());
    }
    return std::string();
}
}  // namespace

HttpClient::HttpClient() {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::send(HttpRequest* request) { enqueue(request, false); }
void HttpClient::sendImmediate(HttpRequest* request) { enqueue(request, true); }

int HttpClient::pendingCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _pending;
}

void HttpClient::enqueue(HttpRequest* request, bool immediate) {
    if (!request) return;
    request->retain();
    auto job = std::make_unique<Job>();
    job->request = request;
    job->url = request->_url;
    job->method = request->_method;
    job->headers = request->_headers;
    job->body = request->_body;
    job->hasAuth = request->_hasAuth;
    job->user = request->_user;
    job->password = request->_password;
    const Settings& s = settings();
    job->connectMs = _connectMs > 0 ? _connectMs : s.getInt("network.connectTimeoutSeconds", 10) * 1000;
    job->totalMs = _totalMs > 0 ? _totalMs : s.getInt("network.requestTimeoutSeconds", 30) * 1000;
    job->maxBytes = _maxBytes > 0 ? _maxBytes : static_cast<size_t>(s.getInt("network.replyCapBytes", 1 << 20));
    job->queued = !immediate;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_stop) {
            ++_pending;
            (immediate ? _immediate : _queued).push_back(std::move(job));
        }
    }
    if (job) {  // after shutdown
        post(std::move(job), false, 0, "shutdown");
        return;
    }
    startWorker();
    curl_multi_wakeup(static_cast<CURLM*>(_multi));
}

void HttpClient::startWorker() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_started) return;
    _started = true;
    _multi = curl_multi_init();
    _worker = std::thread([this] { run(); });
}

void HttpClient::run() {
    CURLM* multi = static_cast<CURLM*>(_multi);
    std::vector<std::unique_ptr<Job>> active;
    bool queueBusy = false;
    auto finishOne = [&](std::unique_ptr<Job> job, bool ok, long status, std::string err) {
        if (job->queued) queueBusy = false;
        {
            // Counted down first, so no reply is seen on the main thread while still counted.
            std::lock_guard<std::mutex> lock(_mutex);
            --_pending;
        }
        post(std::move(job), ok, status, std::move(err));
    };
    while (true) {
        std::vector<std::unique_ptr<Job>> toStart;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_stop) break;
            while (!_immediate.empty()) {
                toStart.push_back(std::move(_immediate.front()));
                _immediate.pop_front();
            }
            if (!queueBusy && !_queued.empty()) {
                toStart.push_back(std::move(_queued.front()));
                _queued.pop_front();
                queueBusy = true;
            }
        }
        for (auto& job : toStart) {
            std::string refused = configure(*job);
            if (!refused.empty()) {
                finishOne(std::move(job), false, 0, refused);
                continue;
            }
            curl_multi_add_handle(multi, job->easy);
            active.push_back(std::move(job));
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        bool finished = false;
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            CURLcode result = msg->data.result;
            auto it = std::find_if(active.begin(), active.end(), [&](const auto& j) { return j->easy == easy; });
            if (it == active.end()) continue;
            std::unique_ptr<Job> job = std::move(*it);
            active.erase(it);
            curl_multi_remove_handle(multi, easy);
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            std::string err;
            if (job->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                err = "reply too large";
                job->received.clear();
            } else if (result != CURLE_OK) {
                err = job->errbuf[0] ? job->errbuf : curl_easy_strerror(result);
            } else if (status < 200 || status > 299) {
                err = "HTTP status " + std::to_string(status);
            }
            bool ok = result == CURLE_OK && !job->tooLarge && status >= 200 && status <= 299;
            finishOne(std::move(job), ok, status, err);
            finished = true;
        }
        if (finished) continue;  // the queue slot may have come free
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Shutdown: every request still known gets its failure reply.
    for (auto& job : active) {
        curl_multi_remove_handle(multi, job->easy);
        finishOne(std::move(job), false, 0, "shutdown");
    }
    std::deque<std::unique_ptr<Job>> rest;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto& j : _immediate) rest.push_back(std::move(j));
        for (auto& j : _queued) rest.push_back(std::move(j));
        _immediate.clear();
        _queued.clear();
    }
    for (auto& job : rest) finishOne(std::move(job), false, 0, "shutdown");
}

void HttpClient::shutdown() {
    bool join = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_stop) {
            _stop = true;
            join = _started;
        }
    }
    if (!join) return;
    curl_multi_wakeup(static_cast<CURLM*>(_multi));
    if (_worker.joinable()) _worker.join();
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
    _multi = nullptr;
}

namespace {
HttpClient*& currentClient() {
    static HttpClient* current = nullptr;
    return current;
}
}  // namespace

HttpClient& httpClient() {
    if (HttpClient* c = currentClient()) return *c;
    // The main queue must outlive the default client, whose shutdown posts into it.
    (void)pendingMainQueue();
    static HttpClient defaultClient;
    return defaultClient;
}

void setHttpClient(HttpClient* client) { currentClient() = client; }

}  // namespace engine
