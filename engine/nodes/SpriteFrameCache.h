#pragma once
// Sprite frames by name, registered from atlases (a property list of frames
// against one texture). Main thread only.
#include "engine/base/Plist.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/SpriteFrame.h"
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Registers every frame of the atlas `plist` against `texture`. A missing or
    // malformed plist, or a null texture, registers nothing and logs why.
    // Returns how many frames were registered.
    int addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Loads the texture named in the plist's metadata (next to the plist).
    int addSpriteFramesWithFile(const std::string& plist);
    // Reads and parses the atlas `plist` now, keeps it for its registration,
    // and tells the texture cache how its picture is stored (a big atlas's
    // comes in bands of rows, listed in its metadata): before its picture
    // is asked for, so that it loads whole.
    void readAtlas(const std::string& plist);
    // Reads and parses the atlases `plists` in the main thread's spare time
    // (one an early job), so that registering one of them later against its
    // texture only makes its frames: the loading scene has its atlases parsed
    // while their pictures decode. A file missing then is read again by the
    // registration; a malformed one is logged once.
    void preloadFiles(const std::vector<std::string>& plists);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null (and no log) when unknown: callers fall back to files. A frame of
    // an atlas released for memory loads its atlas again first.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    bool hasSpriteFrame(const std::string& name) const { return _frames.count(name) != 0 || _released.count(name) != 0; }
    // Low memory: forgets the frames of every atlas nothing but this cache
    // uses (no sprite or button holds one of its frames or its texture), so
    // the texture cache can let its pictures go. Their names stay known: the
    // first frame asked for loads its atlas again. Returns the atlases released.
    int removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }
    void removeSpriteFramesFromFile(const std::string& plist);
    // Whether the atlas `plist` has been registered (and not removed since).
    bool hasSpriteFramesFromFile(const std::string& plist) const { return _byFile.count(plist) != 0; }
    void removeSpriteFrames()
    {
        _frames.clear();
        _byFile.clear();
        _parsed.clear();
        _released.clear();
    }
    size_t size() const { return _frames.size(); }

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
    std::unordered_map<std::string, std::vector<std::string>> _byFile;
    // Parsed ahead by preloadFiles(), taken by the registration.
    std::unordered_map<std::string, PlistValue> _parsed;
    // Frames of atlases released for memory: frame name → its atlas.
    std::unordered_map<std::string, std::string> _released;
};

} // namespace eng
