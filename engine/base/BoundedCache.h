#pragma once
// A map of at most `capacity` entries by string key; past that the least recently used entry
// goes. For results that are costly to compute and cheap to copy (laid-out text, held through
// shared pointers so that every user of one result shares it).
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace engine {

template <class Value>
class BoundedCache {
public:
    explicit BoundedCache(size_t capacity) : _capacity(capacity ? capacity : 1) {}

    // The entry, now the most recently used one; null when absent.
    const Value* find(const std::string& key) {
        auto it = _index.find(key);
        if (it == _index.end()) return nullptr;
        _order.splice(_order.begin(), _order, it->second);
        return &it->second->second;
    }

    void put(const std::string& key, Value value) {
        auto it = _index.find(key);
        if (it != _index.end()) {
            it->second->second = std::move(value);
            _order.splice(_order.begin(), _order, it->second);
            return;
        }
        _order.emplace_front(key, std::move(value));
        _index.emplace(key, _order.begin());
        trim();
    }

    void clear() {
        _index.clear();
        _order.clear();
    }
    size_t size() const { return _order.size(); }
    size_t capacity() const { return _capacity; }
    void setCapacity(size_t capacity) {
        _capacity = capacity ? capacity : 1;
        trim();
    }

private:
    void trim() {
        while (_order.size() > _capacity) {
            _index.erase(_order.back().first);
            _order.pop_back();
        }
    }

    using Order = std::list<std::pair<std::string, Value>>;
    size_t _capacity;
    Order _order;  // most recently used first
    std::unordered_map<std::string, typename Order::iterator> _index;
};

// Appends the bytes of a plain value to a cache key.
template <class T>
void appendKeyBytes(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

}  // namespace engine
