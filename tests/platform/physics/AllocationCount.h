#pragma once
// Heap allocations of this test program so far, Bullet's own included (it allocates through its
// own hooks, past operator new). Counting Bullet starts with the first BulletAllocationsCounted.
namespace tp::test {

long allocations();

// Routes Bullet's allocations through the counter while it lives.
class BulletAllocationsCounted {
  public:
    BulletAllocationsCounted();
    ~BulletAllocationsCounted();
    BulletAllocationsCounted(const BulletAllocationsCounted&) = delete;
    BulletAllocationsCounted& operator=(const BulletAllocationsCounted&) = delete;
};

} // namespace tp::test
