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
