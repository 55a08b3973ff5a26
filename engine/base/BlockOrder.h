#pragma once
// The order in which the scene-object pool (Ref.cpp) hands out its free blocks, kept apart so that
// tests reach it in every build: sanitized builds leave the pool itself out.
#include <vector>

namespace engine {

// Puts `blocks` in falling address order. `scratch` is a second buffer of the caller's, kept
// between calls so that sorting allocates nothing once it has grown.
void sortHighestFirst(std::vector<void*>& blocks, std::vector<void*>& scratch);

}  // namespace engine
