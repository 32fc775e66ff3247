#pragma once
// The Java bridge: how native code calls the platform toolkit's static Java
// methods, and how the toolkit calls back.
//
// A call names a class path ("a/b/Library"), a method name and a JNI signature
// ("(Ljava/lang/String;I)V"); it carries typed arguments and gets a typed result
// or "not found". The engine knows nothing of the game: the game installs an
// implementation (JNI into a real VM, or a native stand-in) and asks for methods
// by name. Only the types the toolkit uses cross: boolean, int, float, String
// (texts are UTF-8 on the native side) and void.
//
// Native methods go the other way: the game registers a function under class,
// method and signature (what RegisterNatives does for a VM); a native stand-in
// toolkit calls it with callNative() from whatever thread it likes. The function
// itself decides how to reach the main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

enum class JavaType { Void, Boolean, Int, Float, String };

// One argument or result.
struct JavaValue {
    JavaType type = JavaType::Void;
    bool z = false;
    int i = 0;
    float f = 0;
    std::string s; // UTF-8

    static JavaValue ofBool(bool v);
    static JavaValue ofInt(int v);
    static JavaValue ofFloat(float v);
    static JavaValue ofString(std::string v);
    // The zero of a type: false, 0, 0.0 or "" (what a missing method reads as).
    static JavaValue zero(JavaType type);
};

// A parsed JNI method signature, limited to the types above.
struct JavaSignature {
    std::vector<JavaType> params;
    JavaType result = JavaType::Void;
    bool valid = false;

    // "(ZILjava/lang/String;F)V" → params Z I S F, result V; anything else → valid false.
    static JavaSignature parse(const std::string& signature);
    // True when `args` has the parameters' count and types.
    bool accepts(const std::vector<JavaValue>& args) const;
};

struct JavaResult {
    bool found = false; // false: no such class or method (the value is the type's zero)
    JavaValue value;
};

class JavaBridge {
public:
    virtual ~JavaBridge() = default;

    // Calls a static method. Arguments already match the signature (call() checks).
    // Main thread.
    virtual JavaResult callStatic(const std::string& classPath, const std::string& method,
                                  const std::string& signature, const std::vector<JavaValue>& args) = 0;

    // ---- the installed implementation ----
    // Makes `bridge` the one every call goes to (null removes it). Main thread.
    static void install(std::shared_ptr<JavaBridge> bridge);
    static std::shared_ptr<JavaBridge> installed();
    // Calls through the installed bridge. Not found, with the result type's zero,
    // when nothing is installed or the signature does not parse or disagrees
    // with the arguments (a log line says which).
    static JavaResult call(const std::string& classPath, const std::string& method, const std::string& signature,
                           const std::vector<JavaValue>& args = {});

    // ---- native methods (toolkit → native) ----
    using NativeMethod = std::function<void(const std::vector<JavaValue>&)>;
    // Registers (or replaces) a native method. Any thread.
    static void registerNative(const std::string& classPath, const std::string& method, const std::string& signature,
                               NativeMethod fn);
    static void unregisterNatives();
    // Any thread: runs the native method registered under these names on the
    // calling thread. False when none is registered or the arguments disagree.
    static bool callNative(const std::string& classPath, const std::string& method, const std::string& signature,
                           const std::vector<JavaValue>& args = {});
};

} // namespace eng
