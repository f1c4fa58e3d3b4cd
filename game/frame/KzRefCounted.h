// Base of objects shared by reference count (models, animations). The count
// follows the table pointer; the last Release deletes the object through its
// virtual destructor.
#pragma once

#include <cstdint>

class KzRefCounted {
public:
    explicit KzRefCounted(std::int32_t count = 1) : count(count) {}
    KzRefCounted(const KzRefCounted&) = delete;
    KzRefCounted& operator=(const KzRefCounted&) = delete;
    virtual ~KzRefCounted() = default;
    // Decrements the count; when it was 1 the object is deleted.
    virtual void Release();

    void AddRef() { ++count; }
    std::int32_t RefCount() const { return count; }

protected:
    std::int32_t count;
};
