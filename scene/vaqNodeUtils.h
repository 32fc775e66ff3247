#pragma once
// The free functions every scene and widget builds nodes with.
//
// An image name is looked up first as a frame of the sprite-frame cache (the
// atlases the loading scene registers), then as a file, so one name serves
// atlas frames and loose files alike. None of the builders returns null: a
// missing picture gives an empty node. Positions are fractions of a node's
// (or the window's) content size, in design points.
//
// Main thread only.
#include "engine/actions/Action.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include <ctime>
#include <functional>
#include <string>
#include <vector>

// The frame of `name`: the cached frame, else the whole picture of that file,
// else the (empty) frame of an empty sprite. Never null; autoreleased unless cached.
eng::SpriteFrame* vaq_GetSpriteFrame(const std::string& name);

// A sprite of the cached frame `name`, else of the file `name`, named `name`;
// an empty name gives an empty sprite named "", a picture that is nowhere an
// empty sprite without a name. Never null; autoreleased.
eng::Sprite* vaq_CreateSprite(const std::string& name);

// A nine-slice sprite of the cached frame `name`, else of the file; stretched
// to `preferredSize` (design points) only when both sides are above 0.
// Never null; autoreleased.
eng::Scale9Sprite* vaq_CreateScale9Sprite(const std::string& name, const eng::Size& preferredSize = eng::Size::ZERO);

// A label of `text` in the widget library's font, size and text colour
// (vaqUiGlobalData), left and top aligned, as big as the text. Never null; autoreleased.
eng::Label* vaq_CreateLabel(const std::string& text);

// Renders `node` (its content size, truncated to whole points) into an RGBA
// PNG in the writable directory, named `fileName`, or from the local time as
// "year_month_day_hour_minute_second.png" when it is empty; a time name
// already taken (two saves in one second, in this game or another on the same
// data directory) gets the next free number, "..._3-2.png", and never
// replaces a photo. The file is written whole or not at all on a later frame;
// then, on the main thread, its full path is stored under "preSaveImageFile"
// and `completion` (retained until then; may be null) runs once.
// `copyToPhoto` copies the picture into the photo album through the platform
// facade and `showMessage` reports the outcome in a message box. The
// completion runs with the render texture as its target. When the write
// fails, "preSaveImageFile" is stored empty and the completion still runs.
void vaq_SaveToFile(eng::Node* node, eng::Action* completion, const std::string& fileName, bool copyToPhoto,
                    bool showMessage);
// Installs the photo-album copier vaq_SaveToFile uses for `copyToPhoto` (the
// platform facade's doCopyPictureToPhoto; true when copied) and returns the
// one it replaces. Until one is installed a copy is reported as failed, with
// one log line.
using vaqCopyPictureHandler = std::function<bool(const std::string& fullPath, const std::string& fileName)>;
vaqCopyPictureHandler vaq_SetCopyPictureHandler(vaqCopyPictureHandler handler);
// The name a photo taken at `when` (seconds since the epoch) gets: local
// "year_month_day_hour_minute_second.png", e.g. "2017_3_3_9_5_3.png".
std::string vaq_PhotoFileName(time_t when);

// True for the names photos get: vaq_PhotoFileName's, perhaps numbered ("2017_3_3_9_5_3-2.png").
bool vaq_IsPhotoFileName(const std::string& name);
// Removes the temporaries of photo writes that never finished (the game was
// killed mid-save) from the writable directory; a write still running in
// another game on the same directory is left alone. Returns how many went.
int vaq_RemoveStalePhotoTemporaries();

// A picture name from a printf pattern and its numbers:
// vaq_PictureName("Spa/%d.png", 13) → "Spa/13.png". A null pattern gives "".
std::string vaq_PictureName(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// Places `node` at the centre of `parent`'s content, or of the window when `parent` is null.
void vaq_ToNodeCenter(eng::Node* node, eng::Node* parent);

// Plays the effect `name` through the audio engine (pitch 1, pan 0, gain 1),
// adding the widget library's default extension when the name has no ".".
// Consults no sound switch: the calling widget checks its own. `unused` is ignored.
void vaq_PlayEffect(const std::string& name, bool loop = false, bool unused = false);

// Splits at every `separator` and drops the piece after the last one:
// "a,b," → a, b; "a,b" → a; "" → nothing; "," → one empty piece.
std::vector<std::string> splitString(const std::string& text, const std::string& separator);

// (fx × width, fy × height) of `node`'s content size, or of the window when `node` is null.
eng::Vec2 perVec(float fx, float fy, eng::Node* node = nullptr);
// The same as perVec.
eng::Vec2 perVec2(float fx, float fy, eng::Node* node = nullptr);
// (fx × size.width, fy × size.height).
eng::Vec2 perVec2(float fx, float fy, const eng::Size& size);
