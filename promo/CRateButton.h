#pragma once
// The red carpet's rate button. Created, it counts the day's creations
// ("RunTimes", up to 5): from the fifth of a day on it opens the rate prompt
// by itself, once per day and never after "noShowAgain"; otherwise it shows an
// interstitial. A tap opens the prompt any time.
#include "engine/nodes/Node.h"
#include <string>

namespace eng {
class Sprite;
} // namespace eng

class vaqUISpriteEx;

class CRateButton : public eng::Node {
public:
    static CRateButton* create(const std::string& buttonImage, const std::string& hintImage);

    // Reads "RunTimes" into m_appRunTimes and counts it up to 5.
    static void onAppRun();
    // Opens the prompt (unless the button or its parent is hidden); its close shows an interstitial.
    void onRateBtn();

    vaqUISpriteEx* getRateBtn() const { return m_rateBtn; }
    eng::Sprite* getBtnAniImg() const { return m_btnAniImg; }
    static int getAppRunTimes() { return m_appRunTimes; }

protected:
    CRateButton() = default;
    bool initButton(const std::string& buttonImage, const std::string& hintImage);

private:
    vaqUISpriteEx* m_rateBtn = nullptr; // child
    eng::Sprite* m_btnAniImg = nullptr; // child while it blinks
    static int m_appRunTimes;
};
