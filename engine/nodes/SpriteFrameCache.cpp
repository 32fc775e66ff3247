/*
 * Turns atlas property lists into named sprite frames and remembers which names came from which
 * list, so that an atlas can be removed as a whole. preloadFiles() can parse lists ahead of time
 * into a holding map; registration takes the parsed tree from there or else reads the file itself.
 * Lookups then use only the name map.
 */
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Plist.h"
#include "engine/nodes/AtlasFrame.h"
#include "engine/render/TextureCache.h"
#include "engine/base/Director.h"

namespace eng {

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    static SpriteFrameCache cache;
    return &cache;
}

int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture)
{
    if (!texture) {
        log("atlas: no texture for '%s'; its frames are not registered", plist.c_str());
        return 0;
    }
    PlistValue root;
    auto parsed = _parsed.find(plist);
    if (parsed != _parsed.end()) {
        // The parsed tree is moved out and its entry erased, so a preload serves one registration;
        // a later one for the same list reads the file again.
        root = std::move(parsed->second);
        _parsed.erase(parsed);
        if (root.type == PlistValue::Type::None) return 0; // malformed, and logged when parsed
    } else {
        auto& fu = FileUtils::getInstance();
        std::string xml = fu.getStringFromFile(plist);
        if (xml.empty()) {
            log("atlas: '%s' not found under %s — was the asset generator run?", plist.c_str(), fu.getResourceRoot().c_str());
            return 0;
        }
        if (!parsePlist(xml, root, plist)) return 0;
    }
    std::vector<AtlasFrame> frames;
    if (!readAtlasFrames(root, texture->getPixelsWide(), texture->getPixelsHigh(), plist, frames)) return 0;
    // Names are appended, so registering a list twice repeats them, which is harmless because
    // erasing an absent name does nothing. In the frame map a repeated name replaces the earlier
    // frame.
    auto& names = _byFile[plist];
    for (const AtlasFrame& f : frames) {
        _frames[f.name] = SpriteFrame::createWithTexture(texture, f.rect, f.rotated, f.offset, f.sourceSize);
        names.push_back(f.name);
    }
    return int(frames.size());
}

int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    std::string xml = FileUtils::getInstance().getStringFromFile(plist);
    PlistValue root;
    if (!xml.empty()) parsePlist(xml, root, plist);
    // This parse only yields the texture's name; the other overload obtains the frames itself, and
    // also reports a texture that could not be loaded.
    const std::string textureName = atlasTextureFile(root, plist);
    return addSpriteFramesWithFile(plist, Director::getInstance()->getTextureCache()->addImage(textureName));
}

void SpriteFrameCache::preloadFiles(const std::vector<std::string>& plists)
{
    for (const auto& plist : plists)
        MainThreadQueue::instance().postEarly([plist] {
            auto* cache = getInstance();
            // A tree still waiting to be used is not parsed again.
            if (cache->_parsed.count(plist)) return;
            std::string xml = FileUtils::getInstance().getStringFromFile(plist);
            if (xml.empty()) return; // the registration says it is missing
            PlistValue root; // stays empty when malformed (logged here, once)
            parsePlist(xml, root, plist);
            // A malformed list is stored too, as an empty value, so registration stops there
            // without parsing and logging it a second time.
            cache->_parsed.emplace(plist, std::move(root));
        });
}

// Frames added this way are not recorded under a list. A null frame is ignored and leaves an
// existing entry in place.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (frame) _frames[name] = frame;
}

// The returned pointer is borrowed from the cache; retain it if it must outlive the entry.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    auto it = _byFile.find(plist);
    if (it == _byFile.end()) return;
    for (auto& n : it->second) _frames.erase(n);
    _byFile.erase(it);
}

} // namespace eng
