/*
 * Checks typed calls between native code and a Java toolkit against their JNI signatures, in both
 * directions. JavaBridge::call parses the signature, compares the arguments, forwards to the
 * installed implementation and brings its answer to the declared type. callNative finds a
 * registered function and makes the same argument check before running it. Both share one registry
 * guarded by a mutex, which is released before the bridge or a native method is called.
 */
#include "engine/platform/JavaBridge.h"
#include "engine/base/Log.h"
#include <map>
#include <mutex>
#include <tuple>

namespace eng {

JavaValue JavaValue::ofBool(bool v)
{
    JavaValue r;
    r.type = JavaType::Boolean;
    r.z = v;
    return r;
}

JavaValue JavaValue::ofInt(int v)
{
    JavaValue r;
    r.type = JavaType::Int;
    r.i = v;
    return r;
}

JavaValue JavaValue::ofFloat(float v)
{
    JavaValue r;
    r.type = JavaType::Float;
    r.f = v;
    return r;
}

JavaValue JavaValue::ofString(std::string v)
{
    JavaValue r;
    r.type = JavaType::String;
    r.s = std::move(v);
    return r;
}

// Sets only the type; the zero value itself comes from the member initialisers of JavaValue.
JavaValue JavaValue::zero(JavaType type)
{
    JavaValue r;
    r.type = type;
    return r;
}

namespace {

// One type at `pos`; advances pos. False on anything the bridge does not carry.
bool parseType(const std::string& sig, size_t& pos, JavaType& out, bool allowVoid)
{
    if (pos >= sig.size()) return false;
    char c = sig[pos];
    switch (c) {
    case 'Z': out = JavaType::Boolean; ++pos; return true;
    case 'I': out = JavaType::Int; ++pos; return true;
    case 'F': out = JavaType::Float; ++pos; return true;
    case 'V':
        // Void is allowed only as a result, so "(V)V" is rejected.
        if (!allowVoid) return false;
        out = JavaType::Void;
        ++pos;
        return true;
    case 'L': {
        static const std::string kString = "Ljava/lang/String;";
        // String is the one class accepted. Another class, or a name cut short at the end of the
        // text, compares unequal and fails.
        if (sig.compare(pos, kString.size(), kString) != 0) return false;
        out = JavaType::String;
        pos += kString.size();
        return true;
    }
    default: return false;
    }
}

} // namespace

// Reads "(IF)Z" as parameters Int and Float with result Boolean. Each early return leaves valid
// false, and params may then hold the types read so far, so valid must be checked before the rest
// is used.
JavaSignature JavaSignature::parse(const std::string& signature)
{
    JavaSignature sig;
    size_t pos = 0;
    if (signature.empty() || signature[0] != '(') return sig;
    ++pos;
    while (pos < signature.size() && signature[pos] != ')') {
        JavaType t;
        if (!parseType(signature, pos, t, false)) return sig;
        sig.params.push_back(t);
    }
    // The loop also stops when the text runs out, so this rejects a signature without its closing
    // bracket.
    if (pos >= signature.size()) return sig;
    ++pos; // ')'
    // The result must be the last thing in the text: "()VV" fails because pos stops at 3 of 4.
    if (!parseType(signature, pos, sig.result, true) || pos != signature.size()) return sig;
    sig.valid = true;
    return sig;
}

// Compares position by position without conversion, so an Int does not satisfy an F parameter. An
// invalid signature accepts nothing, not even an empty list.
bool JavaSignature::accepts(const std::vector<JavaValue>& args) const
{
    if (!valid || args.size() != params.size()) return false;
    for (size_t k = 0; k < args.size(); ++k)
        if (args[k].type != params[k]) return false;
    return true;
}

namespace {

struct Registry {
    std::mutex mutex;
    std::shared_ptr<JavaBridge> bridge;
    // Keyed by class, method and signature, so overloads of one name are separate entries.
    std::map<std::tuple<std::string, std::string, std::string>, JavaBridge::NativeMethod> natives;
    // Limits the "no toolkit" log line to one until the next install, which resets it.
    bool warnedNone = false;
};

// Never destroyed: an installed toolkit may still be calling back while the
// process exits, and its destructor would otherwise run mid-teardown.
Registry& registry()
{
    static Registry* r = new Registry();
    return *r;
}

} // namespace

void JavaBridge::install(std::shared_ptr<JavaBridge> bridge)
{
    auto& r = registry();
    std::shared_ptr<JavaBridge> old;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        old = std::move(r.bridge);
        r.bridge = std::move(bridge);
        r.warnedNone = false;
    }
    // `old` is released here, outside the lock: its destructor may join threads.
}

std::shared_ptr<JavaBridge> JavaBridge::installed()
{
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // The caller gets a shared owner, so a bridge in use stays alive even if install replaces it
    // meanwhile.
    return r.bridge;
}

JavaResult JavaBridge::call(const std::string& classPath, const std::string& method, const std::string& signature,
                            const std::vector<JavaValue>& args)
{
    JavaSignature sig = JavaSignature::parse(signature);
    JavaResult none;
    none.value = JavaValue::zero(sig.valid ? sig.result : JavaType::Void);
    if (!sig.valid) {
        log("Java bridge: signature '%s' of %s.%s is not one the bridge carries (Z, I, F, java.lang.String, V)",
            signature.c_str(), classPath.c_str(), method.c_str());
        return none;
    }
    if (!sig.accepts(args)) {
        log("Java bridge: %s.%s%s called with %zu arguments of other types — match the call to the signature",
            classPath.c_str(), method.c_str(), signature.c_str(), args.size());
        return none;
    }
    std::shared_ptr<JavaBridge> bridge = installed();
    if (!bridge) {
        auto& r = registry();
        bool warn = false;
        {
            // Testing and setting the flag under one lock lets a single caller log; the logging
            // itself happens after the lock is released.
            std::lock_guard<std::mutex> lock(r.mutex);
            warn = !r.warnedNone;
            r.warnedNone = true;
        }
        if (warn)
            log("Java bridge: no toolkit installed, %s.%s and later calls read as not found — install one with "
                "eng::JavaBridge::install",
                classPath.c_str(), method.c_str());
        return none;
    }
    JavaResult result = bridge->callStatic(classPath, method, signature, args);
    // Whatever the implementation did, the caller gets the declared type.
    if (!result.found || result.value.type != sig.result) {
        // Saved before the overwrite, so a method that exists but answered with another type still
        // counts as found and reads as zero.
        bool found = result.found;
        result = none;
        result.found = found;
    }
    return result;
}

void JavaBridge::registerNative(const std::string& classPath, const std::string& method, const std::string& signature,
                                NativeMethod fn)
{
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.natives[{classPath, method, signature}] = std::move(fn);
}

void JavaBridge::unregisterNatives()
{
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // A call that callNative has already copied out of the map still runs to its end.
    r.natives.clear();
}

bool JavaBridge::callNative(const std::string& classPath, const std::string& method, const std::string& signature,
                            const std::vector<JavaValue>& args)
{
    NativeMethod fn;
    {
        auto& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.natives.find({classPath, method, signature});
        // Copied under the lock, so replacing or unregistering the entry cannot destroy the
        // function while it runs.
        if (it != r.natives.end()) fn = it->second;
    }
    // An empty function registered under the name is treated the same as no registration.
    if (!fn) {
        log("Java bridge: no native method %s.%s%s is registered — register it before the toolkit calls back",
            classPath.c_str(), method.c_str(), signature.c_str());
        return false;
    }
    if (!JavaSignature::parse(signature).accepts(args)) {
        log("Java bridge: native %s.%s%s called with arguments of other types", classPath.c_str(), method.c_str(),
            signature.c_str());
        return false;
    }
    fn(args); // outside the lock: the native may register others
    return true;
}

} // namespace eng
