#pragma once
// The platform toolkit in a browser: the desktop toolkit's table (the ad
// placeholders drawn over the frame, the event log, the callbacks), with what
// a page does differently:
//  - store and developer pages open in a new tab, http and https only;
//  - copyToPhoto offers the picture as a download of its PNG;
//  - analytics events are written to the browser's console;
//  - every toolkit call is appended to the page's `Module.salonToolkitCalls`
//    ({"class","method","args"}), which the browser tests read.
#include "toolkit/desktop/DesktopToolkit.h"

namespace toolkit {

class WebToolkit : public DesktopToolkit {
public:
    explicit WebToolkit(Settings settings);
    // Makes a new web toolkit the installed Java bridge and returns it.
    static std::shared_ptr<WebToolkit> install();

    eng::JavaResult callStatic(const std::string& classPath, const std::string& method, const std::string& signature,
                               const std::vector<eng::JavaValue>& args) override;

    // True for an http:// or https:// address without spaces or control characters.
    static bool isWebAddress(const std::string& address);
};

} // namespace toolkit
