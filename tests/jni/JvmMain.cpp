#include "jni/JvmMain.h"
#include "platform/JniExports.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The VM catches SIGSEGV for its own null checks and keeps its arenas until
// exit: the sanitizer must leave that signal to it and not report those arenas.
extern "C" const char* __asan_default_options()
{
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}
#endif

namespace {

JavaVM* g_vm = nullptr;
JNIEnv* g_env = nullptr;

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string classPath = std::string("-Djava.class.path=") + SALON_JNI_CLASSPATH;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},
            {const_cast<char*>("-Xmx64m"), nullptr},
#if defined(__SANITIZE_THREAD__)
            // Fewer VM threads for the thread sanitizer to watch: no compilers,
            // one collector thread, no attach listener. Their own locking is
            // invisible to it and reads as races.
            {const_cast<char*>("-Xint"), nullptr},
            {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
            {const_cast<char*>("-XX:+DisableAttachMechanism"), nullptr},
#endif
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = jint(sizeof options / sizeof options[0]);
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&g_env), &args), JNI_OK)
            << "no Java VM could be made — is a JDK installed?";
        // The VM cannot find natives inside an executable by name: register them.
        ASSERT_TRUE(registerToolkitJniNatives(g_env)) << "toolkit classes missing from " << SALON_JNI_CLASSPATH;
    }
    // The VM is never destroyed: a process may create only one.
};

} // namespace

JavaVM* testJavaVM() { return g_vm; }
JNIEnv* testJniEnv() { return g_env; }

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment);
    return RUN_ALL_TESTS();
}
