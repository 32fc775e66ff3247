#pragma once
// The reply handler that calls a member function of a receiver (not owned).
#include "promo/IMsgHandler.h"

template <typename T>
struct CHandlerFunction {
    using HandlerFun = void (T::*)(const std::string& body);
};

template <typename T>
class CMsgHandler : public IMsgHandler {
public:
    CMsgHandler(T* receiver, typename CHandlerFunction<T>::HandlerFun member) : m_receiver(receiver), m_member(member) {}
    void dealWith(const std::string& body) override { (m_receiver->*m_member)(body); }

private:
    T* m_receiver;
    typename CHandlerFunction<T>::HandlerFun m_member;
};
