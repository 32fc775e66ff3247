#pragma once
// Sprite frames by name, registered from atlases (a property list of frames
// against one texture). Main thread only.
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
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null (and no log) when unknown: callers fall back to files.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return _frames.count(name) != 0; }
    void removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrames() { _frames.clear(); _byFile.clear(); }
    size_t size() const { return _frames.size(); }

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
    std::unordered_map<std::string, std::vector<std::string>> _byFile;
};

} // namespace eng
