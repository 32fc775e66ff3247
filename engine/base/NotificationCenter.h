#pragma once
// Named notifications posted synchronously to their observers on the main
// thread. Observers added or removed while a notification is being posted take
// effect from the next post (a removed observer is not called again).
#include "engine/base/Ref.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class NotificationCenter {
public:
    static NotificationCenter* getInstance();

    // `sender` null: any sender. The same target/name pair is registered once.
    void addObserver(void* target, std::function<void(Ref*)> callback, const std::string& name, Ref* sender = nullptr);
    void removeObserver(void* target, const std::string& name);
    // Returns how many observers were removed.
    int removeAllObservers(void* target);
    void postNotification(const std::string& name, Ref* sender = nullptr);
    int observerCount(const std::string& name) const;

private:
    struct Observer {
        void* target;
        std::function<void(Ref*)> callback;
        std::string name;
        Ref* sender;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Observer>> _observers;
};

} // namespace eng
