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
    // A big atlas comes in pages: `texture` is its first; the others are in
    // the texture cache by now (loaded with it) or load here.
    std::vector<Texture2D*> pages{texture};
    std::vector<Size> sizes{Size(float(texture->getPixelsWide()), float(texture->getPixelsHigh()))};
    const std::vector<std::string> files = atlasPageFiles(root, plist);
    for (size_t k = 1; k < files.size(); ++k) {
        Texture2D* page = files[k].empty() ? nullptr : Director::getInstance()->getTextureCache()->addImage(files[k]);
        if (!page && !files[k].empty()) log("atlas: no texture for page '%s' of '%s'; its frames are not registered", files[k].c_str(), plist.c_str());
        pages.push_back(page);
        // A page without a texture holds no frame: each of its frames lies outside it.
        sizes.push_back(page ? Size(float(page->getPixelsWide()), float(page->getPixelsHigh())) : Size::ZERO);
    }
    std::vector<AtlasFrame> frames;
    if (!readAtlasFrames(root, sizes, plist, frames)) return 0;
    auto& names = _byFile[plist];
    int registered = 0;
    for (const AtlasFrame& f : frames) {
        Texture2D* on = pages[size_t(f.page)];
        if (!on) continue;
        _frames[f.name] = SpriteFrame::createWithTexture(on, f.rect, f.rotated, f.offset, f.sourceSize);
        names.push_back(f.name);
        ++registered;
    }
    return registered;
}

int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    std::string xml = FileUtils::getInstance().getStringFromFile(plist);
    PlistValue root;
    if (!xml.empty() && parsePlist(xml, root, plist)) {
        const std::string textureName = atlasTextureFile(root, plist);
        _parsed[plist] = std::move(root); // the registration takes it, not parsed twice
        return addSpriteFramesWithFile(plist, Director::getInstance()->getTextureCache()->addImage(textureName));
    }
    return addSpriteFramesWithFile(plist, Director::getInstance()->getTextureCache()->addImage(atlasTextureFile(root, plist)));
}

std::vector<std::string> SpriteFrameCache::atlasPictures(const std::string& plist)
{
    auto parsed = _parsed.find(plist);
    if (parsed == _parsed.end()) {
        std::string xml = FileUtils::getInstance().getStringFromFile(plist);
        PlistValue root; // stays empty when missing or malformed (logged by the parser)
        if (!xml.empty()) parsePlist(xml, root, plist);
        parsed = _parsed.emplace(plist, std::move(root)).first;
        if (xml.empty()) {
            // The registration says it is missing.
            std::vector<std::string> one{atlasTextureFile(parsed->second, plist)};
            _parsed.erase(parsed);
            return one;
        }
    }
    return atlasPageFiles(parsed->second, plist);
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
            parsePlist(xml, root, plist);
            cache->_parsed.emplace(plist, std::move(root));
        });
}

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
