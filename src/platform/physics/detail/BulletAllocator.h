#pragma once
// The physics engine's heap, recycled: its small blocks (broadphase tree nodes, which it makes
// and frees whenever an object wakes up or falls asleep) go back to a free list of their size
// instead of the C heap, so a steady simulation allocates nothing. Installed once per process
// before the engine allocates anything (a static initialiser of the physics module); blocks
// larger than 256 bytes go to the C heap as before. Main thread only, like the engine.
namespace tp::detail {
void installBulletAllocator();
}
