#pragma once
// The game's singleton template: a class-wide pointer `m_this` and
// getInstance(), which creates the object with new on first use. The few
// singletons the application deletes at exit clear m_this in their destructor.
template <typename T>
class CSingleton {
public:
    static T* getInstance()
    {
        if (!m_this) m_this = new T();
        return m_this;
    }
    static T* m_this;

protected:
    CSingleton() = default;
    virtual ~CSingleton() = default;
};

template <typename T>
T* CSingleton<T>::m_this = nullptr;
