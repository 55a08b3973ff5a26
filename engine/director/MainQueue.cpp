#include "engine/director/MainQueue.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace engine {
namespace {
struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> items;
};
Queue& queue() {
    static Queue q;
    return q;
}
}  // namespace

void postToMain(std::function<void()> fn) {
    if (!fn) return;
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.items.push_back(std::move(fn));
}

int drainMainQueue() {
    Queue& q = queue();
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        batch.swap(q.items);
    }
    int n = 0;
    for (auto& fn : batch) {
        fn();
        ++n;
    }
    return n;
}

int drainMainQueue(int limit) {
    Queue& q = queue();
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        const size_t n = limit > 0 ? std::min(static_cast<size_t>(limit), q.items.size()) : 0;
        for (size_t i = 0; i < n; ++i) {
            batch.push_back(std::move(q.items.front()));
            q.items.pop_front();
        }
    }
    int n = 0;
    for (auto& fn : batch) {
        fn();
        ++n;
    }
    return n;
}

int pendingMainQueue() {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return static_cast<int>(q.items.size());
}

void clearMainQueue() {
    Queue& q = queue();
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        dropped.swap(q.items);
    }
}

}  // namespace engine
