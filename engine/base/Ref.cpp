/*
 * Changes the count without atomics, so an object's references must not be changed from several
 * threads at once. After release() the object may be gone.
 */
#include "engine/base/Ref.h"
#include "engine/base/AutoreleasePool.h"
#include <cassert>

namespace eng {

Ref::~Ref() = default;

void Ref::retain()
{
    assert(_referenceCount > 0 && "retain on a released object");
    ++_referenceCount;
}

void Ref::release()
{
    assert(_referenceCount > 0 && "release on a released object");
    if (--_referenceCount == 0)
        delete this;
}

Ref* Ref::autorelease()
{
    AutoreleasePool::instance().addObject(this);
    return this;
}

} // namespace eng
