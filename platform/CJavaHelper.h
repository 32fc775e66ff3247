#pragma once
// Static-call wrappers into the Java toolkit, one per JNI signature, all aimed
// at the one class whose path this object holds (set by CPlatformDelegate to
// "cn/nelvora/toolkit/FunctionLibrary"). Calls go through the engine's Java
// bridge: JNI on a device, the desktop toolkit on a computer.
//
// A method the toolkit lacks is a no-op that reads as false, 0, 0.0 or "";
// the int and text-plus-int wrappers also show a message box "function not
// exist!" titled with the method name.
#include "platform/CSingleton.h"
#include <string>

class CJavaHelper : public CSingleton<CJavaHelper> {
public:
    CJavaHelper() = default;

    void setClassPath(const std::string& path) { m_classPath = path; }
    const std::string& getClassPath() const { return m_classPath; }

    // "()V"
    void callStaticVoidVoidFunction(const std::string& method);
    // "()Z"
    bool callStaticBoolVoidFunction(const std::string& method);
    // "()Ljava/lang/String;"
    std::string callStaticStringVoidFunction(const std::string& method);
    // "()F"
    float callStaticFloatVoidFunction(const std::string& method);
    // "(Z)V"
    void callStaticVoidBoolFunction(const std::string& method, bool value);
    // "(I)V"; a missing method shows the "function not exist!" box.
    void callStaticVoidIntFunction(const std::string& method, int value);
    // "(Ljava/lang/String;)V"
    void callStaticVoidStringFunction(const std::string& method, const std::string& text);
    // "(Ljava/lang/String;I)V"; a missing method shows the "function not exist!" box.
    void callStaticVoidString_IntFunction(const std::string& method, const std::string& text, int value);
    // "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"
    void callStaticVoidString3Function(const std::string& method, const std::string& a, const std::string& b,
                                       const std::string& c);
    // "(Ljava/lang/String;)Ljava/lang/String;"
    std::string callStaticString_StringFunction(const std::string& method, const std::string& text);

private:
    std::string m_classPath;
};
