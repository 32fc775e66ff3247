/*
 * Each wrapper pairs a C++ argument list with the matching JNI signature, sends the call to the
 * stored class path and unpacks the result field of the matching type. The signature and the
 * packed values must agree in number, order and type, because the signature takes part in finding
 * the Java method. Two of the wrappers also look at the found flag to report a missing method.
 */
#include "platform/CJavaHelper.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/MessageBox.h"

using eng::JavaBridge;
using eng::JavaValue;

namespace {
const char* const kString = "Ljava/lang/String;";

// Joins parameter types and result type into a JNI signature: {kString, "I"} with "V" gives
// "(Ljava/lang/String;I)V".
std::string sig(std::initializer_list<const char*> params, const char* result)
{
    std::string s = "(";
    for (const char* p : params) s += p;
    return s + ")" + result;
}
} // namespace

void CJavaHelper::callStaticVoidVoidFunction(const std::string& method)
{
    JavaBridge::call(m_classPath, method, "()V");
}

bool CJavaHelper::callStaticBoolVoidFunction(const std::string& method)
{
    // The field read must fit the signature's result type: z for Z here, s for String and f for F
    // in the wrappers below.
    return JavaBridge::call(m_classPath, method, "()Z").value.z;
}

std::string CJavaHelper::callStaticStringVoidFunction(const std::string& method)
{
    return JavaBridge::call(m_classPath, method, "()Ljava/lang/String;").value.s;
}

float CJavaHelper::callStaticFloatVoidFunction(const std::string& method)
{
    return JavaBridge::call(m_classPath, method, "()F").value.f;
}

void CJavaHelper::callStaticVoidBoolFunction(const std::string& method, bool value)
{
    JavaBridge::call(m_classPath, method, "(Z)V", {JavaValue::ofBool(value)});
}

void CJavaHelper::callStaticVoidIntFunction(const std::string& method, int value)
{
    // Only the lookup result is tested; a void method returns nothing else to judge by.
    if (!JavaBridge::call(m_classPath, method, "(I)V", {JavaValue::ofInt(value)}).found)
        eng::messageBox("function not exist!", method);
}

void CJavaHelper::callStaticVoidStringFunction(const std::string& method, const std::string& text)
{
    JavaBridge::call(m_classPath, method, sig({kString}, "V"), {JavaValue::ofString(text)});
}

void CJavaHelper::callStaticVoidString_IntFunction(const std::string& method, const std::string& text, int value)
{
    if (!JavaBridge::call(m_classPath, method, sig({kString, "I"}, "V"), {JavaValue::ofString(text), JavaValue::ofInt(value)})
             .found)
        eng::messageBox("function not exist!", method);
}

void CJavaHelper::callStaticVoidString3Function(const std::string& method, const std::string& a, const std::string& b,
                                                const std::string& c)
{
    JavaBridge::call(m_classPath, method, sig({kString, kString, kString}, "V"),
                     {JavaValue::ofString(a), JavaValue::ofString(b), JavaValue::ofString(c)});
}

std::string CJavaHelper::callStaticString_StringFunction(const std::string& method, const std::string& text)
{
    // kString serves as both the parameter and the result type, giving
    // "(Ljava/lang/String;)Ljava/lang/String;".
    return JavaBridge::call(m_classPath, method, sig({kString}, kString), {JavaValue::ofString(text)}).value.s;
}
