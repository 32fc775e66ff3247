#pragma once
// The toolkit's native methods as JNI exports (Java_cn_nelvora_toolkit_…).
// On a device the VM finds them by name in the game's library; a VM embedded
// in a program (the desktop JNI tests) needs them registered with
// registerToolkitJniNatives(). Built only with a JDK (SALON_HAVE_JNI).
#ifdef SALON_HAVE_JNI
#include <jni.h>

// RegisterNatives for the three toolkit classes; false (exception cleared) when
// a class or a native declaration is missing.
bool registerToolkitJniNatives(JNIEnv* env);
#endif
