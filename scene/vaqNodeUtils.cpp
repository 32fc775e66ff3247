#include "scene/vaqNodeUtils.h"
#include "app/CStrinCfg.h"
#include "app/GameData.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/RefPtr.h"
#include "engine/base/UserDefault.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/MessageBox.h"
#include "gui/vaqUiGlobalData.h"
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <utility>

using namespace eng;

SpriteFrame* vaq_GetSpriteFrame(const std::string& name)
{
    if (!name.empty()) {
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) return frame;
        Sprite* fromFile = Sprite::create(name);
        if (fromFile->getTexture()) return fromFile->getSpriteFrame();
    }
    return Sprite::create()->getSpriteFrame();
}

Sprite* vaq_CreateSprite(const std::string& name)
{
    Sprite* sprite = nullptr;
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        sprite = Sprite::createWithSpriteFrame(frame);
    } else if (!name.empty()) {
        sprite = Sprite::create(name);
        // The texture cache has logged the missing file; the caller gets an empty sprite.
        if (!sprite->getTexture()) return Sprite::create();
    } else {
        sprite = Sprite::create();
    }
    sprite->setName(name);
    return sprite;
}

Scale9Sprite* vaq_CreateScale9Sprite(const std::string& name, const Size& preferredSize)
{
    Scale9Sprite* sprite = nullptr;
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        sprite = Scale9Sprite::createWithSpriteFrame(frame);
    else if (!name.empty())
        sprite = Scale9Sprite::create(name);
    else
        sprite = Scale9Sprite::create();
    if (preferredSize.width > 0 && preferredSize.height > 0) sprite->setPreferredSize(preferredSize);
    return sprite;
}

Label* vaq_CreateLabel(const std::string& text)
{
    vaqUiGlobalData* g = vaqUiGlobalData::getInstance();
    std::string font = g->fontName;
    float scale = 1.0f;
    float size = g->fontSize;
    if (font.find(".fnt") != std::string::npos) {
        // Our engine draws no bitmap fonts: the text is set in the default font
        // at the bitmap font's base size and scaled as the bitmap label would be.
        log("vaq_CreateLabel: bitmap font '%s' is not supported — set vaqUiGlobalData::fontName to a TTF file;"
            " using the default font",
            font.c_str());
        font = "";
        size = g->fntBaseSize > 0 ? g->fntBaseSize : g->fontSize;
        scale = g->fntBaseSize > 0 ? g->fontSize / g->fntBaseSize : 1.0f;
    }
    Label* label = Label::createWithSystemFont(text, font, size, Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP);
    label->setTextColor(Color4B(g->textColor, 255));
    if (scale != 1.0f) label->setScale(scale);
    return label;
}

namespace {

vaqCopyPictureHandler& copyPictureHandler()
{
    static vaqCopyPictureHandler handler;
    return handler;
}

// The save's completion on the main thread: `fullPath` is "" when the file
// could not be written.
void finishSave(RenderTexture* target, const std::string& fullPath, bool copyToPhoto, bool showMessage)
{
    // Stored even when empty, so a caller reading it back never picks up an
    // earlier picture after a failed write.
    UserDefault::getInstance()->setStringForKey("preSaveImageFile", fullPath);
    if (auto* completion = dynamic_cast<Action*>(target->getUserObject())) {
        completion->startWithTarget(target);
        completion->update(1.0f);
        completion->stop();
        target->setUserObject(nullptr);
    }
    std::string fileName = fullPath.substr(fullPath.find_last_of('/') + 1);
    if (!copyToPhoto) return;
    bool copied = false;
    if (fullPath.empty()) {
        // Nothing was written, so there is nothing to copy.
    } else if (auto& copy = copyPictureHandler()) {
        copied = copy(fullPath, fileName);
    } else {
        // The platform facade installs its doCopyPictureToPhoto as the copier
        // when it is created; before that there is no album to copy into.
        log("vaq_SaveToFile: no photo-album copier installed — call vaq_SetCopyPictureHandler; '%s' stays in the "
            "data directory",
            fullPath.c_str());
    }
    if (showMessage) messageBox(getLocalString(copied ? "saveTip" : "saveFaild"), "");
}

} // namespace

vaqCopyPictureHandler vaq_SetCopyPictureHandler(vaqCopyPictureHandler handler)
{
    return std::exchange(copyPictureHandler(), std::move(handler));
}

std::string vaq_PhotoFileName(time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char name[96];
    snprintf(name, sizeof name, "%d_%d_%d_%d_%d_%d.png", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
             local.tm_hour, local.tm_min, local.tm_sec);
    return name;
}

void vaq_SaveToFile(Node* node, Action* completion, const std::string& fileName, bool copyToPhoto, bool showMessage)
{
    if (!node) {
        log("vaq_SaveToFile: no node to save — pass the node to photograph");
        return;
    }
    Size size = node->getContentSize();
    RenderTexture* target = RenderTexture::create(int(size.width), int(size.height), true);
    if (completion) target->setUserObject(completion);

    // A new target's pixels are undefined in GL: start from transparent.
    target->beginWithClear(0, 0, 0, 0);
    node->visit(Director::getInstance()->getRenderer(), AffineTransform::IDENTITY);
    target->end();

    std::string name = fileName.empty() ? vaq_PhotoFileName(GameData::now()) : fileName;
    // A name from the clock never replaces an earlier photo: a second save in
    // the same second, here or in another game on the same data directory,
    // gets the next free number. A name the caller gave is that file.
    const auto ifTaken = fileName.empty() ? AtomicFile::IfTaken::NextFreeName : AtomicFile::IfTaken::Replace;
    bool scheduled = target->saveToFile(
        name, true,
        [copyToPhoto, showMessage](RenderTexture* rt, const std::string& fullPath) {
            finishSave(rt, fullPath, copyToPhoto, showMessage);
        },
        ifTaken);
    if (!scheduled) {
        // A zero-size node: nothing to write. The completion still comes on a
        // later frame, as it would after a write, reporting the failure.
        log("vaq_SaveToFile: '%s' not written — the node has no size (%.0f x %.0f)", name.c_str(), size.width,
            size.height);
        RefPtr<RenderTexture> hold(target);
        MainThreadQueue::instance().post([hold, copyToPhoto, showMessage] {
            finishSave(hold.get(), "", copyToPhoto, showMessage);
        });
    }
}

bool vaq_IsPhotoFileName(const std::string& name)
{
    // Six numbers joined by "_", then perhaps "-" and a number, then ".png".
    size_t i = 0;
    auto number = [&] {
        size_t start = i;
        while (i < name.size() && name[i] >= '0' && name[i] <= '9' && i - start < 10) ++i;
        return i > start;
    };
    for (int k = 0; k < 6; ++k) {
        if (k > 0 && (i >= name.size() || name[i++] != '_')) return false;
        if (!number()) return false;
    }
    if (i < name.size() && name[i] == '-' && (++i, !number())) return false;
    return name.compare(i, std::string::npos, ".png") == 0;
}

int vaq_RemoveStalePhotoTemporaries()
{
    return AtomicFile::removeStaleTemporaries(FileUtils::getInstance().getWritablePath(), vaq_IsPhotoFileName);
}

std::string vaq_PictureName(const char* pattern, ...)
{
    if (!pattern) return "";
    char name[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(name, sizeof name, pattern, args);
    va_end(args);
    return name;
}

void vaq_ToNodeCenter(Node* node, Node* parent)
{
    if (!node) return;
    Size size = parent ? parent->getContentSize() : Director::getInstance()->getWinSize();
    node->setPosition(Vec2(size.width / 2, size.height / 2));
}

void vaq_PlayEffect(const std::string& name, bool loop, bool)
{
    std::string path = name;
    if (path.find('.') == std::string::npos) path += vaqUiGlobalData::getInstance()->effectExt;
    SimpleAudioEngine::getInstance()->playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

std::vector<std::string> splitString(const std::string& text, const std::string& separator)
{
    std::vector<std::string> result;
    // An empty separator would match at every position without moving on.
    if (separator.empty()) return result;
    size_t i = 0;
    while (i < text.size()) {
        size_t at = text.find(separator, i);
        if (at == std::string::npos) break;
        result.push_back(text.substr(i, at - i));
        i = at + separator.size();
    }
    return result;
}

Vec2 perVec(float fx, float fy, Node* node)
{
    Size size = node ? node->getContentSize() : Director::getInstance()->getWinSize();
    return Vec2(fx * size.width, fy * size.height);
}

Vec2 perVec2(float fx, float fy, Node* node) { return perVec(fx, fy, node); }

Vec2 perVec2(float fx, float fy, const Size& size) { return Vec2(fx * size.width, fy * size.height); }
