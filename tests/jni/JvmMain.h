#pragma once
// The one Java VM of the JNI test binary, made before the first test (with
// -Xrs, so the VM leaves the process's signals alone) and kept until exit.
#include <jni.h>

JavaVM* testJavaVM();
// The calling (main) thread's environment.
JNIEnv* testJniEnv();
