#include "engine/nodes/SpriteFrameCache.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Plist.h"
#include "engine/nodes/AtlasFrame.h"
#include "engine/render/TextureCache.h"
#include "engine/base/Director.h"

namespace eng {

namespace {
// The texture cache learns the bands an atlas's picture is stored in (the
// metadata's "bands": files beside the picture, top to bottom below it).
// True when it has bands.
bool tellBands(const PlistValue& root, const std::string& plist)
{
    const PlistValue* meta = root.find("metadata");
    const PlistValue* bands = meta ? meta->find("bands") : nullptr;
    if (!bands || bands->type != PlistValue::Type::Array || bands->array.empty()) return false;
    std::vector<std::string> names;
    for (const PlistValue& b : bands->array) {
        const std::string name = b.asString();
        // A band is a picture beside the atlas's: a name that leaves its folder is refused.
        if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
            log("atlas: '%s' names a band '%s' that is not a file beside its picture; its picture loads without its bands",
                plist.c_str(), name.c_str());
            return false;
        }
        names.push_back(name);
    }
    Director::getInstance()->getTextureCache()->setPictureBands(atlasTextureFile(root, plist), std::move(names));
    return true;
}

// The picture's height the atlas states (metadata "size"), or 0.
float statedHeight(const PlistValue& root)
{
    const PlistValue* meta = root.find("metadata");
    const PlistValue* size = meta ? meta->find("size") : nullptr;
    float wh[2] = {0, 0};
    return size && parsePlistNumbers(size->asString(), wh, 2) ? wh[1] : 0;
}
} // namespace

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
        tellBands(root, plist);
    }
    // Its picture was loaded before its atlas was read, so without its lower
    // bands: loaded again, whole.
    const std::string picture = atlasTextureFile(root, plist);
    if (texture->getPath() == picture && float(texture->getPixelsHigh()) < statedHeight(root) &&
        Director::getInstance()->getTextureCache()->getTextureForKey(picture) == texture) {
        auto* cache = Director::getInstance()->getTextureCache();
        cache->removeTextureForKey(picture);
        if (Texture2D* whole = cache->addImage(picture)) texture = whole;
    }
    std::vector<AtlasFrame> frames;
    if (!readAtlasFrames(root, texture->getPixelsWide(), texture->getPixelsHigh(), plist, frames)) return 0;
    auto& names = _byFile[plist];
    for (const AtlasFrame& f : frames) {
        _frames[f.name] = SpriteFrame::createWithTexture(texture, f.rect, f.rotated, f.offset, f.sourceSize);
        names.push_back(f.name);
    }
    return int(frames.size());
}

int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    readAtlas(plist);
    auto parsed = _parsed.find(plist);
    const std::string textureName = atlasTextureFile(parsed != _parsed.end() ? parsed->second : PlistValue(), plist);
    return addSpriteFramesWithFile(plist, Director::getInstance()->getTextureCache()->addImage(textureName));
}

void SpriteFrameCache::readAtlas(const std::string& plist)
{
    if (_parsed.count(plist)) return;
    std::string xml = FileUtils::getInstance().getStringFromFile(plist);
    if (xml.empty()) return; // the registration says it is missing
    PlistValue root; // stays empty when malformed (logged here, once)
    if (parsePlist(xml, root, plist)) tellBands(root, plist);
    _parsed.emplace(plist, std::move(root));
}

void SpriteFrameCache::preloadFiles(const std::vector<std::string>& plists)
{
    for (const auto& plist : plists)
        MainThreadQueue::instance().postEarly([plist] {
            auto* cache = getInstance();
            if (cache->_parsed.count(plist)) return;
            std::string xml = FileUtils::getInstance().getStringFromFile(plist);
            if (xml.empty()) return; // the registration says it is missing
            PlistValue root; // stays empty when malformed (logged here, once)
            if (parsePlist(xml, root, plist)) tellBands(root, plist);
            cache->_parsed.emplace(plist, std::move(root));
        });
}

// Frames added this way are not recorded under a list. A null frame is ignored and leaves an
// existing entry in place.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (frame) _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name)
{
    auto it = _frames.find(name);
    if (it != _frames.end()) return it->second.get();
    auto released = _released.find(name);
    if (released == _released.end()) return nullptr;
    // Its atlas was released for memory: load it again, as it was registered.
    const std::string plist = released->second;
    for (auto r = _released.begin(); r != _released.end();)
        r = r->second == plist ? _released.erase(r) : std::next(r);
    addSpriteFramesWithFile(plist);
    it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second.get();
}

int SpriteFrameCache::removeUnusedSpriteFrames()
{
    int atlases = 0;
    for (auto file = _byFile.begin(); file != _byFile.end();) {
        // Unused: no frame held beyond this cache, and each texture held by
        // nothing but its frames here and the texture cache.
        std::unordered_map<Texture2D*, unsigned> framesOn;
        bool used = false;
        for (const auto& name : file->second) {
            auto f = _frames.find(name);
            if (f == _frames.end()) continue;
            if (f->second->getReferenceCount() > 1) used = true;
            if (Texture2D* t = f->second->getTexture()) ++framesOn[t];
        }
        for (const auto& [texture, frames] : framesOn)
            if (texture->getReferenceCount() > frames + 1) used = true;
        if (used || framesOn.empty()) {
            ++file;
            continue;
        }
        for (const auto& name : file->second) {
            _frames.erase(name);
            _released[name] = file->first;
        }
        file = _byFile.erase(file);
        ++atlases;
    }
    return atlases;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    auto it = _byFile.find(plist);
    if (it == _byFile.end()) return;
    for (auto& n : it->second) _frames.erase(n);
    _byFile.erase(it);
}

} // namespace eng
