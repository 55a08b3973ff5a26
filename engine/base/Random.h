#pragma once
// The one random source of all game logic. Nothing calls rand, srand or random_device.
#include <cstdint>
#include <deque>
#include <random>

namespace engine {

class Random {
public:
    virtual ~Random() = default;
    // Uniform over the closed range [lo, hi]; lo when hi < lo.
    virtual int uniformInt(int lo, int hi) = 0;
    // In [0, 2^31 - 1], for the `rand() % n` forms.
    virtual int nextInt() = 0;
    virtual void seed(uint32_t s) = 0;
};

// mt19937.
class SeededRandom : public Random {
public:
    explicit SeededRandom(uint32_t s = 5489u) : _gen(s) {}
    int uniformInt(int lo, int hi) override;
    int nextInt() override;
    void seed(uint32_t s) override { _gen.seed(s); }

private:
    std::mt19937 _gen;
};

// Returns queued values in order (each checked against the requested range; a value out of
// range counts as a mismatch and is clamped), then falls back to a seeded generator.
class ScriptedRandom : public Random {
public:
    explicit ScriptedRandom(uint32_t fallbackSeed = 1) : _fallback(fallbackSeed) {}
    void push(int value) { _queue.push_back(value); }
    size_t pending() const { return _queue.size(); }
    int mismatches() const { return _mismatches; }
    int uniformInt(int lo, int hi) override;
    int nextInt() override;
    void seed(uint32_t s) override { _fallback.seed(s); }

private:
    std::deque<int> _queue;
    SeededRandom _fallback;
    int _mismatches = 0;
};

// The process-wide source. Never null; the default is a SeededRandom.
Random& random();
// Replaces the process-wide source; the caller keeps ownership. nullptr restores the default.
void setRandom(Random* r);

}  // namespace engine
