#pragma once
// A reply handler of the HTTP sender: receives a reply's body, or "HttpError".
#include <string>

class IMsgHandler {
public:
    virtual ~IMsgHandler() = default;
    virtual void dealWith(const std::string& body) = 0;
};
