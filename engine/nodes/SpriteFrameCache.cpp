#include "engine/nodes/SpriteFrameCache.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Plist.h"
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
    auto& fu = FileUtils::getInstance();
    std::string xml = fu.getStringFromFile(plist);
    if (xml.empty()) {
        log("atlas: '%s' not found under %s — was the asset generator run?", plist.c_str(), fu.getResourceRoot().c_str());
        return 0;
    }
    PlistValue root;
    if (!parsePlist(xml, root, plist)) return 0;
    const PlistValue* frames = root.find("frames");
    if (!frames || !frames->isDict()) {
        log("atlas: '%s' has no frames dictionary", plist.c_str());
        return 0;
    }
    int added = 0;
    auto& names = _byFile[plist];
    for (const auto& [name, f] : frames->dict) {
        if (!f.isDict()) continue;
        float r[4] = {0, 0, 0, 0}, off[2] = {0, 0}, src[2] = {0, 0};
        bool rotated = false;
        if (auto* v = f.find("frame")) {
            if (!parsePlistNumbers(v->asString(), r, 4)) {
                log("atlas: frame '%s' of '%s' has no valid rectangle ('%s'); skipped", name.c_str(), plist.c_str(),
                    v->asString().c_str());
                continue;
            }
        } else if (f.find("x")) { // older layout: separate numbers
            r[0] = float(f.find("x")->asNumber());
            r[1] = f.find("y") ? float(f.find("y")->asNumber()) : 0;
            r[2] = f.find("width") ? float(f.find("width")->asNumber()) : 0;
            r[3] = f.find("height") ? float(f.find("height")->asNumber()) : 0;
        }
        if (auto* v = f.find("rotated")) rotated = v->asBool();
        if (auto* v = f.find("offset")) parsePlistNumbers(v->asString(), off, 2);
        if (auto* v = f.find("sourceSize")) parsePlistNumbers(v->asString(), src, 2);
        // A frame outside its texture would sample garbage: skip it.
        float w = rotated ? r[3] : r[2], h = rotated ? r[2] : r[3];
        if (r[2] <= 0 || r[3] <= 0 || r[0] < 0 || r[1] < 0 || r[0] + w > texture->getPixelsWide() + 0.5f ||
            r[1] + h > texture->getPixelsHigh() + 0.5f) {
            log("atlas: frame '%s' of '%s' lies outside its texture; skipped", name.c_str(), plist.c_str());
            continue;
        }
        auto* frame = SpriteFrame::createWithTexture(texture, Rect(r[0], r[1], r[2], r[3]), rotated, Vec2(off[0], off[1]),
                                                     Size(src[0], src[1]));
        _frames[name] = frame;
        names.push_back(name);
        ++added;
    }
    return added;
}

int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    std::string xml = FileUtils::getInstance().getStringFromFile(plist);
    PlistValue root;
    std::string textureName;
    if (!xml.empty() && parsePlist(xml, root, plist)) {
        if (auto* meta = root.find("metadata"))
            if (auto* t = meta->find("textureFileName")) textureName = t->asString();
    }
    if (textureName.empty()) {
        textureName = plist;
        auto dot = textureName.rfind('.');
        if (dot != std::string::npos) textureName = textureName.substr(0, dot);
        textureName += ".png";
    } else {
        auto slash = plist.rfind('/');
        if (slash != std::string::npos) textureName = plist.substr(0, slash + 1) + textureName;
    }
    return addSpriteFramesWithFile(plist, Director::getInstance()->getTextureCache()->addImage(textureName));
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (frame) _frames[name] = frame;
}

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
