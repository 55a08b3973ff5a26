#include "story/StoryHooks.h"

namespace {
StoryHooks g_silent;
StoryHooks* g_hooks = &g_silent;
}  // namespace

StoryHooks& storyHooks() { return *g_hooks; }

void setStoryHooks(StoryHooks* hooks) { g_hooks = hooks ? hooks : &g_silent; }
