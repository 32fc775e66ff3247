#pragma once
// The maker's other games to recommend: lists fetched from the promotion
// server per list type, each game's icon downloaded into the writable
// directory one after another, and a call when a type's chain of downloads
// has ended. Reports to the server when a recommendation is shown or clicked.
// At construction it puts the device language's folder on the search path
// (the string table and other texts are found there first).
//
// A reply replaces its type's lists; the entries it replaces are kept
// (retired) as long as the manager lives, since a pop-up may still show one.
// An icon already on disk is not fetched again. A failed download stops its
// type's chain until a later reply starts a new one.
//
// Safe forms: the SN and the installed list are percent-encoded in URLs; an
// icon whose address is not a path on the server, or whose file name is not
// a plain name, skips its game.
//
// Main thread only (downloads hand back to it).
#include "engine/actions/ActionInstant.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Language.h"
#include "platform/CSingleton.h"
#include <list>
#include <map>
#include <string>
#include <vector>

class CFileDown;

struct sGamesInfo {
    std::string sn;        // the game's serial, for show and click reports
    std::string name;      // in the device's language
    std::string storeUrl;  // opened by the facade's doOpenStoreUrl
    std::string imgUrl;    // the promotion server's base URL + "ImgUrlSmall"
    std::string localPath; // writable path + the icon's file name
};

class CMyGamesManager : public CSingleton<CMyGamesManager>, public eng::Ref {
    friend class CSingleton<CMyGamesManager>;

public:
    enum EGamesInfoType { eLeftTop = 1, eFullScreen = 2, eExit = 3, eMore = 4 };

    // Releases the call, deletes every entry and download, clears the singleton pointer.
    ~CMyGamesManager() override;

    // A language with a folder of its own; counts only before the manager is first created.
    static void addLanguage(eng::LanguageType language);
    // sn becomes "Android_" + text.
    void setFilterString(const std::string& text);
    // The full-screen list, with the installed games reported.
    void doReauestRecommendGames();
    void doReauestGamesInfoByType(EGamesInfoType type);
    void doReauestGamesWithFilterInstalled();
    void doRecommendGameShow(const std::string& sn);
    void doRecommendGameClisk(const std::string& sn);
    // The games of a type whose icons are on disk, in reply order.
    const std::vector<sGamesInfo*>& getGamesInfoByType(EGamesInfoType type);

    // Run when a type's download chain has ended; retained.
    virtual eng::CallFunc* getDownFinishedCall() const { return m_downFinishedCall.get(); }
    virtual void setDownFinishedCall(eng::CallFunc* call);

    const std::string& getSn() const { return m_sn; }
    const std::string& getInstalled() const { return m_installed; }
    size_t getPendingCount(EGamesInfoType type) const;
    size_t getRetiredCount() const { return m_retired.size(); }
    size_t getDownloadCount() const { return m_downloads.size(); }

    // The reply handlers of the four types.
    void onTypeLeftTopFinished(const std::string& body);
    void onFullScreenFinished(const std::string& body);
    void onExitFinished(const std::string& body);
    void onMoreFinished(const std::string& body);

    // The search-path folder of a language, or null.
    static const char* languageFolder(eng::LanguageType language);
    // Whether `name` may be written as an icon file: no "/" or "\", not "." or "..", no control characters, ≤ 128 bytes.
    static bool isPlainFileName(const std::string& name);

private:
    CMyGamesManager();
    void _parseJson(const std::string& body, int type);
    void _downGamesInfo(int type);
    void _downItemByInfo(sGamesInfo* info, int type);
    void _onFileDownFinished(eng::Ref* sender);

    std::string m_baseUrl;
    eng::RefPtr<eng::CallFunc> m_downFinishedCall;
    std::string m_showEventFormat;
    std::string m_clickEventFormat;
    std::map<int, std::list<sGamesInfo*>> m_pending;
    std::map<int, std::vector<sGamesInfo*>> m_ready;
    std::vector<sGamesInfo*> m_retired;
    std::list<CFileDown*> m_downloads; // retained
    std::string m_sn;
    std::string m_installed;

    static std::vector<eng::LanguageType> m_useLanguages;
};
