/*
 * Carries out the bridge's static calls on a Java VM through JNI. callStatic gets the thread's
 * environment, opens a local frame, resolves the class and method, converts the arguments, calls
 * the variant for the result type and clears any exception. Once the frame is open, every exit
 * must pop it. Strings cross through newString and toUtf8, which convert between UTF-8 and UTF-16
 * by hand.
 */
#ifdef SALON_HAVE_JNI
#include "engine/platform/JniBridge.h"
#include "engine/base/Log.h"
#include <vector>

namespace eng {

namespace {

// UTF-8 → UTF-16; malformed sequences become U+FFFD.
std::u16string utf8To16(const std::string& in)
{
    std::u16string out;
    out.reserve(in.size());
    size_t i = 0, n = in.size();
    // Tests the bound before reading, so a sequence cut off at the end of the text fails instead
    // of reading past it.
    auto cont = [&](size_t k) { return k < n && (static_cast<unsigned char>(in[k]) & 0xC0) == 0x80; };
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        char32_t cp = 0xFFFD;
        // By default one byte is consumed and replaced, after which decoding resumes at the next.
        // A text ending in E2 82 therefore yields two U+FFFD.
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c < 0xE0 && cont(i + 1)) {
            // C3 A9 becomes (3 << 6) | 0x29 = 0xE9. Leads C0 and C1 are kept out because they
            // could only spell values below 0x80.
            cp = char32_t(c & 0x1F) << 6 | (in[i + 1] & 0x3F);
            len = 2;
        } else if (c >= 0xE0 && c < 0xF0 && cont(i + 1) && cont(i + 2)) {
            cp = char32_t(c & 0x0F) << 12 | char32_t(in[i + 1] & 0x3F) << 6 | (in[i + 2] & 0x3F);
            len = 3;
            if (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000)) cp = 0xFFFD; // overlong or a lone surrogate
        } else if (c >= 0xF0 && c < 0xF5 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            cp = char32_t(c & 0x07) << 18 | char32_t(in[i + 1] & 0x3F) << 12 | char32_t(in[i + 2] & 0x3F) << 6 |
                 (in[i + 3] & 0x3F);
            len = 4;
            // Rejects overlong forms and values beyond the Unicode range; all four bytes are
            // consumed for one U+FFFD.
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
        }
        i += len;
        if (cp >= 0x10000) {
            // Splits the value into a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits 0x3D
            // give D83D and lower bits 0x200 give DE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

// Writes one to four bytes by range: 0x20AC becomes E2 82 AC. Surrogates are not checked here, so
// the caller replaces them first.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Detaches threads this bridge attached, when they end.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread()
    {
        if (vm) vm->DetachCurrentThread();
    }
};
// Its vm stays null until getEnv attaches the thread, so threads that were attached by someone
// else are not detached here.
thread_local AttachedThread t_attached;

// Describes and clears a pending exception; true when there was one.
bool clearException(JNIEnv* env)
{
    if (!env->ExceptionCheck()) return false;
    // JNI allows few calls while an exception is pending, so it must be cleared before the next
    // ordinary one.
    env->ExceptionClear();
    return true;
}

} // namespace

JniBridge::JniBridge(JavaVM* vm) : _vm(vm) {}

// An environment belongs to one thread, so it is asked for on each call and not stored in the
// bridge.
JNIEnv* JniBridge::getEnv() const
{
    if (!_vm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = _vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    // Only a detached thread is worth attaching; other errors, such as an unsupported JNI version,
    // give null.
    if (rc != JNI_EDETACHED) return nullptr;
    if (_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    t_attached.vm = _vm;
    return env;
}

std::string JniBridge::toUtf8(JNIEnv* env, jstring text)
{
    std::string out;
    if (!env || !text) return out;
    jsize len = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return out;
    }
    out.reserve(size_t(len));
    for (jsize k = 0; k < len; ++k) {
        char32_t c = chars[k];
        // Joins a high and a low surrogate: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        // The length test keeps a high surrogate at the end from reading past the text.
        if (c >= 0xD800 && c < 0xDC00 && k + 1 < len && chars[k + 1] >= 0xDC00 && chars[k + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (chars[k + 1] - 0xDC00);
            ++k;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD; // a lone surrogate has no UTF-8 form
        }
        appendUtf8(out, c);
    }
    env->ReleaseStringChars(text, chars);
    return out;
}

jstring JniBridge::newString(JNIEnv* env, const std::string& utf8)
{
    std::u16string wide = utf8To16(utf8);
    // The length counts UTF-16 units, so a character outside the BMP counts as two.
    jstring s = env->NewString(reinterpret_cast<const jchar*>(wide.data()), jsize(wide.size()));
    if (!s) clearException(env);
    return s;
}

JavaResult JniBridge::callStatic(const std::string& classPath, const std::string& method,
                                 const std::string& signature, const std::vector<JavaValue>& args)
{
    JavaSignature sig = JavaSignature::parse(signature);
    JavaResult result;
    result.value = JavaValue::zero(sig.result);
    JNIEnv* env = getEnv();
    if (!env) {
        log("JNI: this thread cannot reach the Java VM; %s.%s is skipped", classPath.c_str(), method.c_str());
        return result;
    }
    // Class, method, argument strings and the returned string all live in this frame.
    if (env->PushLocalFrame(jint(args.size() + 4)) != 0) {
        // No frame was pushed, so this exit must not pop one.
        clearException(env);
        return result;
    }
    jclass cls = env->FindClass(classPath.c_str());
    if (!cls) {
        clearException(env);
        log("JNI: class %s not found — is the toolkit's Java code in the application?", classPath.c_str());
        env->PopLocalFrame(nullptr);
        return result;
    }
    jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    if (!id) {
        clearException(env);
        log("JNI: static method %s.%s%s not found — the toolkit lacks it; the call is skipped", classPath.c_str(),
            method.c_str(), signature.c_str());
        env->PopLocalFrame(nullptr);
        return result;
    }
    // Set before the call, so a method that throws still reads as found, with a zero value.
    result.found = true;

    // A jvalue is a union and the VM picks the member by the signature, so the argument types must
    // already match it; JavaBridge::call checks that.
    std::vector<jvalue> jargs(args.size());
    for (size_t k = 0; k < args.size(); ++k) {
        const JavaValue& a = args[k];
        switch (a.type) {
        case JavaType::Boolean: jargs[k].z = a.z ? JNI_TRUE : JNI_FALSE; break;
        case JavaType::Int: jargs[k].i = a.i; break;
        case JavaType::Float: jargs[k].f = a.f; break;
        case JavaType::String: jargs[k].l = newString(env, a.s); break;
        case JavaType::Void: jargs[k].l = nullptr; break;
        }
    }
    const jvalue* argv = jargs.empty() ? nullptr : jargs.data();
    switch (sig.result) {
    case JavaType::Void: env->CallStaticVoidMethodA(cls, id, argv); break;
    case JavaType::Boolean: result.value.z = env->CallStaticBooleanMethodA(cls, id, argv) == JNI_TRUE; break;
    case JavaType::Int: result.value.i = env->CallStaticIntMethodA(cls, id, argv); break;
    case JavaType::Float: result.value.f = env->CallStaticFloatMethodA(cls, id, argv); break;
    case JavaType::String: {
        auto text = static_cast<jstring>(env->CallStaticObjectMethodA(cls, id, argv));
        // After an exception the returned reference is not usable, and toUtf8 would make JNI calls
        // with the exception still pending.
        if (!env->ExceptionCheck()) result.value.s = toUtf8(env, text);
        break;
    }
    }
    if (clearException(env)) {
        log("JNI: %s.%s threw; its result reads as zero", classPath.c_str(), method.c_str());
        // Whatever the call returned when it threw is discarded.
        result.value = JavaValue::zero(sig.result);
    }
    // A returned string has already been copied into result, so no reference needs to survive the
    // frame.
    env->PopLocalFrame(nullptr);
    return result;
}

} // namespace eng
#endif
