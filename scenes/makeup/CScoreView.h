#pragma once
// The photo the finales took, in a picture frame with a save button. Saving
// writes the picture as a PNG named from the local time into the writable
// directory, copies it into the photo album through the platform facade and
// reports the outcome in a toast: the black one only when the whole picture
// is in the album, the red "saveFaild" one for anything else (the picture
// could not be written, or not copied). A release anywhere else hides the
// view without saving.
//
// The view goes at once when save is pressed; the file is written on a
// later frame, and only then is the album copy tried. That completion holds
// nothing of the view, so leaving the finale meanwhile is safe.
#include "engine/base/RefPtr.h"
#include "engine/nodes/Sprite.h"
#include "gui/vaqUIDialog.h"
#include <string>

class vaqUIButton;

class CScoreView : public vaqUIDialog {
public:
    // `photo` (the capture's sprite) is adopted when the view shows. Autoreleased.
    static CScoreView* create(const std::string& backgroundName, eng::Sprite* photo);

    void onEnter() override;
    void onExit() override;
    // The save button.
    void onsave();

    const std::string& getBackgroundName() const { return m_backgroundName; }
    eng::Sprite* getPhoto() const { return m_photo.get(); }
    // The save button, once the view is on stage (null before).
    vaqUIButton* getSaveButton() const { return m_saveButton; }

protected:
    CScoreView();

private:
    std::string m_backgroundName;
    eng::RefPtr<eng::Sprite> m_photo;
    vaqUIButton* m_saveButton = nullptr; // child of the frame
};
