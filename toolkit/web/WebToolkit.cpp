/*
 * Adapts the desktop toolkit to a browser page. install prepares the settings, constructs the
 * toolkit and hands it to the Java bridge; the constructor registers handlers that open pages in a
 * tab or offer a picture for download. Calls come in through callStatic, which lets the desktop
 * class answer first and then reports the call to the page's JavaScript.
 */
#if defined(__EMSCRIPTEN__)
#include "toolkit/web/WebToolkit.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include <emscripten/emscripten.h>

using eng::JavaValue;

namespace toolkit {

namespace {
void openInNewTab(const std::string& address)
{
    // The call blocks until the browser's main thread has run the script, so the c_str() pointer
    // stays valid throughout. "noopener" leaves the new page without a handle to this one.
    MAIN_THREAD_EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, address.c_str());
}

// Offers `bytes` as a download named `name`, of type image/png.
void offerDownload(const std::vector<uint8_t>& bytes, const std::string& name)
{
    MAIN_THREAD_EM_ASM({ salonDownload($0, $1, UTF8ToString($2)); }, bytes.data(), bytes.size(), name.c_str());
}

std::string baseName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

bool WebToolkit::isWebAddress(const std::string& address)
{
    auto lower = [&](size_t n) {
        std::string s = address.substr(0, n);
        for (char& c : s) c = char(std::tolower((unsigned char)c));
        return s;
    };
    size_t scheme = lower(7) == "http://" ? 7 : lower(8) == "https://" ? 8 : 0;
    if (!scheme || address.size() <= scheme) return false;
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

WebToolkit::WebToolkit(Settings settings) : DesktopToolkit(std::move(settings))
{
    const char* F = kFunctionLibrary;
    for (const char* m : {"doOpenStoreUrl", "doOpenStoreUrlForQuorvane", "doListDeveloperApps"})
        setMethod(F, m, "(Ljava/lang/String;)V",
                  [](const std::vector<JavaValue>& a) {
                      if (isWebAddress(a[0].s))
                          openInNewTab(a[0].s);
                      else
                          eng::log("toolkit: '%s' is not an http or https address; not opened", a[0].s.c_str());
                      return JavaValue{};
                  },
                  true);
    setMethod(F, "copyToPhoto", "(Ljava/lang/String;Ljava/lang/String;)Z",
              [](const std::vector<JavaValue>& a) {
                  std::vector<uint8_t> bytes = eng::FileUtils::getInstance().getDataFromFile(a[0].s);
                  if (bytes.empty()) {
                      eng::log("toolkit: no picture at '%s' to download", a[0].s.c_str());
                      return JavaValue::ofBool(false);
                  }
                  // An empty second argument falls back to the source's name, and folders are
                  // dropped either way: "album/cat" becomes "cat.png". The size test comes first
                  // because size() - 4 would wrap round for shorter names.
                  std::string name = a[1].s.empty() ? baseName(a[0].s) : baseName(a[1].s);
                  if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) name += ".png";
                  offerDownload(bytes, name);
                  // True means the download was offered, not that a file was saved.
                  return JavaValue::ofBool(true);
              },
              true);
}

std::shared_ptr<WebToolkit> WebToolkit::install()
{
    Settings settings;
    settings.openUrls = false; // the table above opens pages itself
    settings.picturesDir = eng::FileUtils::getInstance().getWritablePath() + "Pictures";
    auto tk = std::make_shared<WebToolkit>(settings);
    eng::JavaBridge::install(tk);
    return tk;
}

eng::JavaResult WebToolkit::callStatic(const std::string& classPath, const std::string& method,
                                       const std::string& signature, const std::vector<JavaValue>& args)
{
    eng::JavaResult result = DesktopToolkit::callStatic(classPath, method, signature, args);
    std::string argsJson = argumentsJson(args);
    // rfind with position 0 is a prefix test. Events the desktop class did not find are not logged
    // here, while the report below is made for every call, found or not.
    if (result.found && method.rfind("doEvent", 0) == 0)
        MAIN_THREAD_EM_ASM({ console.log("analytics: " + UTF8ToString($0) + " " + UTF8ToString($1)); },
                           method.c_str(), argsJson.c_str());
    MAIN_THREAD_EM_ASM({ salonToolkitCall(UTF8ToString($0), UTF8ToString($1), UTF8ToString($2)); }, classPath.c_str(),
                       method.c_str(), argsJson.c_str());
    return result;
}

} // namespace toolkit
#endif
