#pragma once
// Linked shader programs shared by source text.
//
// Building the same vertex/fragment pair twice returns the program compiled the
// first time: every tinted sprite asks for its own program, and compiling one
// per sprite costs a few milliseconds each on a phone. Sharing the program is
// safe because uniform values live in each sprite's GLProgramState and are
// uploaded before each of its draw calls. A pair that fails to compile or link
// is not kept: each attempt logs why, so a fixed shader file works at once.
// Main thread only (GL). Entries are dropped when the GL context is recreated.
#include "engine/base/RefPtr.h"
#include "engine/render/GLProgram.h"
#include <string>
#include <unordered_map>

namespace eng {

class GLProgramCache {
public:
    static GLProgramCache& getInstance();

    // The program for this source pair, compiled on first use. Owned by the
    // cache (retain it to keep it past purge()); null when it does not build.
    GLProgram* getProgramForSources(const std::string& vertexSource, const std::string& fragmentSource,
                                    const std::string& nameForLog = "");
    // Programs the engine registers by name (e.g. the stencil alpha test); the cache retains them.
    void addProgram(GLProgram* program, const std::string& key);
    // A program registered under `key`, or null.
    GLProgram* getProgram(const std::string& key);
    // Forgets every program (the ones still used by program states stay alive there).
    void purge();
    // Compiles attempted since start-up (tests check reuse with it).
    int getCompileCount() const { return _compiles; }

private:
    GLProgramCache() = default;
    void checkContext();
    std::unordered_map<std::string, RefPtr<GLProgram>> _bySource;
    std::unordered_map<std::string, RefPtr<GLProgram>> _byKey;
    unsigned _generation = ~0u;
    int _compiles = 0;
};

} // namespace eng
