#pragma once
// Objects handed over with Ref::autorelease(); the director calls clear() once
// per frame, after drawing. Main thread only.
#include <cstddef>
#include <vector>

namespace eng {
class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void addObject(Ref* object);
    // Releases every object added since the last clear (objects added while
    // clearing wait for the next clear).
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

} // namespace eng
