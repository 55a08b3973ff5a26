#pragma once
// HTTP on libcurl's multi interface, driven by one worker thread.
//
// `send` queues a request (queued requests run one at a time, in order); `sendImmediate`
// starts it at once beside the queue. Every request ends in exactly one reply, always posted
// to the main thread (never delivered synchronously): success, HTTP error, transport error,
// timeout, refused scheme, invalid URL, over-long reply, or shutdown.
//
// TLS verification is always on; only http and https are spoken; redirects are not followed
// (a 3xx is a reply). Basic credentials go through libcurl's options, never into the URL.
// Nothing here logs headers, bodies, credentials or query strings.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class HttpRequest;

struct HttpResponse {
    bool succeeded = false;  // the transfer completed and the status is 200-299
    long status = 0;         // 0 without a response
    std::string body;        // bytes, length-delimited
    std::string error;       // "" on success
    HttpRequest* request = nullptr;  // alive for the length of the callback
};

class HttpRequest : public Ref {
public:
    enum class Method { Get, Post };
    using Callback = std::function<void(const HttpResponse&)>;

    static HttpRequest* create();  // autoreleased

    void setUrl(std::string url) { _url = std::move(url); }
    const std::string& getUrl() const { return _url; }
    void setMethod(Method m) { _method = m; }
    Method getMethod() const { return _method; }
    // Header lines "Name: value". A line holding CR or LF makes the request fail.
    void setHeaders(std::vector<std::string> headers) { _headers = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return _headers; }
    void setBody(std::string bytes) { _body = std::move(bytes); }
    const std::string& getBody() const { return _body; }
    void setTag(std::string tag) { _tag = std::move(tag); }
    const std::string& getTag() const { return _tag; }
    void setBasicAuth(std::string user, std::string password) {
        _user = std::move(user);
        _password = std::move(password);
        _hasAuth = true;
    }
    bool hasBasicAuth() const { return _hasAuth; }
    void setResponseCallback(Callback cb) { _callback = std::move(cb); }
    const Callback& getResponseCallback() const { return _callback; }

private:
    friend class HttpClient;
    HttpRequest() = default;
    std::string _url;
    Method _method = Method::Get;
    std::vector<std::string> _headers;
    std::string _body;
    std::string _tag;
    std::string _user, _password;
    bool _hasAuth = false;
    Callback _callback;
};

class HttpClient {
public:
    HttpClient();
    ~HttpClient();  // shuts down
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Both retain the request until its reply has been delivered. Main thread.
    void send(HttpRequest* request);
    void sendImmediate(HttpRequest* request);

    // Overrides of the settings network.connectTimeoutSeconds (10), network.requestTimeoutSeconds
    // (30) and network.replyCapBytes (1 MiB); 0 returns to the setting. Apply to later sends.
    void setConnectTimeoutMs(long ms) { _connectMs = ms; }
    void setTotalTimeoutMs(long ms) { _totalMs = ms; }
    void setMaxReplyBytes(size_t bytes) { _maxBytes = bytes; }

    // Stops the worker: transfers in flight and requests still waiting get failure replies
    // ("shutdown"), posted to the main thread. Later sends fail the same way. Idempotent.
    void shutdown();

    // Requests sent whose replies have not been posted yet.
    int pendingCount() const;

    struct Job;

private:
    void enqueue(HttpRequest* request, bool immediate);
    void startWorker();
    void run();

    mutable std::mutex _mutex;
    std::deque<std::unique_ptr<Job>> _queued;     // waiting for the queue slot
    std::deque<std::unique_ptr<Job>> _immediate;  // waiting to be started
    bool _stop = false;
    bool _started = false;
    int _pending = 0;
    void* _multi = nullptr;  // CURLM*
    std::thread _worker;
    long _connectMs = 0;
    long _totalMs = 0;
    size_t _maxBytes = 0;
};

// The process-wide client. Never null.
HttpClient& httpClient();
// Replaces the process-wide client; the caller keeps ownership. nullptr restores the default.
void setHttpClient(HttpClient* client);

}  // namespace engine
