#pragma once
// Reference counting for every engine object.
//
// Lifecycle: an object starts with a count of 1 owned by its creator. A static
// `create(...)` constructs, runs `init...`, then calls autorelease(), handing
// that first reference to the AutoreleasePool, which releases it at the end of
// the frame. Whoever keeps the object (a parent node, an action, a cache)
// retains it. release() deletes the object when the count reaches 0.
#include <cstdint>
#include <type_traits>
#include <utility>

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

namespace detail {
template <typename T, typename Init, typename... Args>
decltype(auto) runInit(T* made, Init&& init, Args&&... args)
{
    if constexpr (std::is_member_function_pointer_v<std::decay_t<Init>>)
        return (made->*init)(std::forward<Args>(args)...);
    else
        return init(made, std::forward<Args>(args)...);
}
} // namespace detail

// Two-phase creation, the tail every `create(...)` shares: runs `init` on
// `made` with `args` (a member function such as &Sprite::initWithFile, or any
// callable taking the object), then autoreleases it and returns it; when init
// fails, deletes it and returns null. The caller writes `new T(...)` inside
// T's own create(), so T's constructor may stay protected or private:
//     Scene* Scene::create() { return twoPhaseCreate(new Scene(), &Scene::init); }
// Rejected: constructing inside the helper, which needs every class to
// befriend it (or a public constructor) only to save the `new`.
template <typename T, typename Init, typename... Args>
T* twoPhaseCreate(T* made, Init&& init, Args&&... args)
{
    if (detail::runInit(made, std::forward<Init>(init), std::forward<Args>(args)...)) {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

// For a create() that never gives null (a sprite whose picture is missing is
// an empty sprite): runs `init` with `args` when given, whatever it answers,
// then autoreleases `made` and returns it.
template <typename T, typename... InitAndArgs>
T* autoreleased(T* made, InitAndArgs&&... initAndArgs)
{
    if constexpr (sizeof...(InitAndArgs) > 0) detail::runInit(made, std::forward<InitAndArgs>(initAndArgs)...);
    made->autorelease();
    return made;
}

} // namespace eng
