/*
 * Holds raw pointers and later releases them in the order they were added. Adding takes no
 * reference, and an object added twice is released twice.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include <algorithm>

namespace eng {

AutoreleasePool& AutoreleasePool::instance()
{
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) { _objects.push_back(object); }

void AutoreleasePool::clear()
{
    std::vector<Ref*> releasing;
    // Emptying the member first keeps this loop valid when a release adds objects.
    releasing.swap(_objects);
    for (Ref* obj : releasing)
        obj->release();
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

} // namespace eng
