#pragma once
// Reference counting for every engine object.
//
// Lifecycle: an object starts with a count of 1 owned by its creator. A static
// `create(...)` constructs, runs `init...`, then calls autorelease(), handing
// that first reference to the AutoreleasePool, which releases it at the end of
// the frame. Whoever keeps the object (a parent node, an action, a cache)
// retains it. release() deletes the object when the count reaches 0.
#include <cstdint>

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; deletes the object when none remain.
    void release();
    // Hands one reference to the current autorelease pool (released at frame end).
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;

private:
    unsigned _referenceCount = 1;
};

// Two-phase creation helper: `T::create(args)` = new T, init(args), autorelease.
// On a failed init the half-built object is deleted and null returned.
template <typename T, typename... Args>
T* createAndInit(bool (T::*initFn)(Args...), Args... args)
{
    T* obj = new T();
    if ((obj->*initFn)(args...)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

} // namespace eng
