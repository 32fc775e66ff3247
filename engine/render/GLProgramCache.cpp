/*
 * Finds or builds a linked program by the text of its two shaders, and keeps a second map for
 * programs registered by name. Lookups and insertions first compare the GL context generation and
 * empty both maps when it has changed.
 */
#include "engine/render/GLProgramCache.h"
#include "engine/platform/GLView.h"

namespace eng {

GLProgramCache& GLProgramCache::getInstance()
{
    static GLProgramCache cache;
    return cache;
}

void GLProgramCache::checkContext()
{
    // Program names of an old context mean nothing in a new one.
    if (_generation == glContextGeneration()) return;
    _generation = glContextGeneration();
    _bySource.clear();
    _byKey.clear();
}

GLProgram* GLProgramCache::getProgramForSources(const std::string& vs, const std::string& fs, const std::string& name)
{
    checkContext();
    std::string key;
    key.reserve(vs.size() + fs.size() + 1);
    // The zero byte marks where the vertex source ends: without it "ab" + "c" and "a" + "bc" would
    // share a key.
    key.append(vs).push_back('\0');
    key.append(fs);
    auto it = _bySource.find(key);
    if (it != _bySource.end()) return it->second.get();

    // Counted before the build, so failed attempts count as well.
    ++_compiles;
    auto* p = new GLProgram();
    if (!p->initWithByteArrays(vs, fs, name)) {
        delete p;
        return nullptr;
    }
    _bySource.emplace(std::move(key), p);
    p->release(); // the cache's RefPtr holds it
    return p;
}

void GLProgramCache::addProgram(GLProgram* program, const std::string& key)
{
    checkContext();
    _byKey[key] = program;
}

GLProgram* GLProgramCache::getProgram(const std::string& key)
{
    checkContext();
    auto it = _byKey.find(key);
    return it == _byKey.end() ? nullptr : it->second.get();
}

void GLProgramCache::purge()
{
    _bySource.clear();
    _byKey.clear();
}

} // namespace eng
