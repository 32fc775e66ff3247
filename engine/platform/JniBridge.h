#pragma once
// The Java bridge over JNI: static calls into a real Java VM (Android's, or
// one a desktop test embeds). Built only when a JDK was found (SALON_HAVE_JNI).
//
// Each call looks the class and method up by name and signature, as the
// toolkit expects; a missing class or method clears the pending Java exception
// and answers "not found". A Java exception thrown by the method is logged and
// cleared, and the call reads as the result type's zero. Every local
// reference a call makes lives in its own local frame and is gone when the call
// returns, so a native thread that never returns to Java can call forever.
//
// Texts cross as real UTF-8 ↔ UTF-16 (NewString/GetStringChars), not JNI's
// "modified UTF-8", so characters outside the BMP and NUL bytes survive.
#ifdef SALON_HAVE_JNI
#include "engine/platform/JavaBridge.h"
#include <jni.h>
#include <string>

namespace eng {

class JniBridge : public JavaBridge {
public:
    // `vm` is not owned; it must outlive the bridge.
    explicit JniBridge(JavaVM* vm);

    JavaResult callStatic(const std::string& classPath, const std::string& method, const std::string& signature,
                          const std::vector<JavaValue>& args) override;

    JavaVM* getJavaVM() const { return _vm; }
    // The calling thread's JNIEnv, attaching the thread to the VM if needed (it is
    // detached again when the thread ends). Null when the VM refuses.
    JNIEnv* getEnv() const;

    // Java string → UTF-8 (null → ""). Does not delete `text`.
    static std::string toUtf8(JNIEnv* env, jstring text);
    // UTF-8 → a new local Java string (invalid bytes become U+FFFD); the caller owns the local reference.
    static jstring newString(JNIEnv* env, const std::string& utf8);

private:
    JavaVM* _vm;
};

} // namespace eng
#endif
