#include <gtest/gtest.h>

#include "engine/base/Ref.h"

namespace {
class Thing : public engine::Ref {
public:
    static Thing* create() { return static_cast<Thing*>((new Thing())->autorelease()); }
};
}  // namespace

TEST(Ref, PoolReleasesUnownedAndKeepsRetained) {
    long before = engine::Ref::liveCount();
    engine::WeakRef<Thing> gone = Thing::create();
    engine::RefPtr<Thing> kept = Thing::create();
    engine::WeakRef<Thing> keptWeak = kept.get();
    EXPECT_EQ(engine::Ref::liveCount(), before + 2);
    engine::drainPool();
    EXPECT_EQ(gone.get(), nullptr);
    ASSERT_NE(keptWeak.get(), nullptr);
    EXPECT_EQ(kept->referenceCount(), 1u);
    kept.reset();
    EXPECT_EQ(keptWeak.get(), nullptr);
    EXPECT_EQ(engine::Ref::liveCount(), before);
}

TEST(Ref, ReleaseNowHandsBackOnePendingReleaseAndFreesOnlyTheUnowned) {
    const long before = engine::Ref::liveCount();
    engine::AutoreleasePool& pool = engine::AutoreleasePool::current();
    // Owned by the pool alone: freed at once, and the drain does not release it again.
    Thing* alone = Thing::create();
    engine::WeakRef<Thing> aloneWeak = alone;
    EXPECT_TRUE(pool.releaseNow(alone));
    EXPECT_EQ(aloneWeak.get(), nullptr);
    // Retained elsewhere as well: lives on with that one reference.
    engine::RefPtr<Thing> kept = Thing::create();
    EXPECT_TRUE(pool.releaseNow(kept.get()));
    EXPECT_EQ(kept->referenceCount(), 1u);
    EXPECT_FALSE(pool.releaseNow(kept.get()));  // no pending release left
    // Given to the pool twice: one of the two goes.
    Thing* twice = Thing::create();
    twice->retain();
    twice->autorelease();
    EXPECT_TRUE(pool.releaseNow(twice));
    EXPECT_EQ(twice->referenceCount(), 1u);
    engine::drainPool();
    EXPECT_EQ(kept->referenceCount(), 1u);
    kept.reset();
    EXPECT_EQ(engine::Ref::liveCount(), before);
}
