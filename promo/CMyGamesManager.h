#pragma once
// The maker's other games to recommend: lists fetched from the promotion
// server per list type, each game's icon downloaded into the icon folder
// (PromoIcon) one after another, and a call when a type's chain of downloads
// has ended. Reports to the server when a recommendation is shown or clicked.
// At construction it puts the device language's folder on the search path
// (the string table and other texts are found there first).
//
// A reply replaces its type's lists; the entries it replaces are kept
// (retired) as long as the manager lives, since a pop-up may still show one.
// Each type has one chain, the latest reply's: a download still running for
// an older reply lands its file, and its entry is retired, not made ready.
// The chain is a loop, however long the list. An icon already on disk (within
// the caps) is not fetched again, and one file is never fetched twice at once:
// a chain that needs a file already on its way waits for that download. A
// failed download stops its type's chain until a later reply starts a new one.
//
// The server is outside input (PromoReply, PromoIcon, PromoLimits): the SN and
// the installed list are percent-encoded in URLs; games with hostile or
// oversized fields are skipped; only whole pictures within the caps become
// icons; show and click reports go out under tags no list handler has, so
// their replies are never read as lists.
//
// Main thread only (downloads hand back to it).
#include "engine/actions/ActionInstant.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Language.h"
#include "platform/CSingleton.h"
#include "promo/sGamesInfo.h"
#include <list>
#include <map>
#include <string>
#include <vector>

class CFileDown;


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

    // True once (then false) when a full-screen chain ended with games ready
    // before any down-finished call was ever set: the launch's list can be
    // ready before the scene with the promotion button has come on stage.
    bool takeUnheardListEnd();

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
    // The tags of the show and click reports' requests.
    static constexpr const char* kShowReportTag = "MyAdShowEvent";
    static constexpr const char* kClickReportTag = "MyAdClickEvent";

private:
    CMyGamesManager();
    void _parseJson(const std::string& body, int type);
    void _downGamesInfo(int type);
    // True when the chain now waits for a download of the entry's icon.
    bool _downItemByInfo(sGamesInfo* info, int type);
    // Lets go of a download of ours that has ended; its entry, or null when
    // the sender is not ours or carried none.
    sGamesInfo* _takeBackDownload(eng::Ref* sender);
    void _onFileDownFinished(eng::Ref* sender);
    void _onFileDownFailed(eng::Ref* sender);
    CFileDown* downloadOf(const sGamesInfo* info) const;
    CFileDown* downloadOf(const std::string& localPath) const;

    std::string m_baseUrl;
    eng::RefPtr<eng::CallFunc> m_downFinishedCall;
    std::string m_showEventFormat;
    std::string m_clickEventFormat;
    std::map<int, std::list<sGamesInfo*>> m_pending;
    std::map<int, std::vector<sGamesInfo*>> m_ready;
    std::vector<sGamesInfo*> m_retired;
    // Per type, the entry whose icon its chain waits for: its own download's
    // (owned by that download) or another one's of the same file (owned here).
    std::map<int, sGamesInfo*> m_current;
    std::list<CFileDown*> m_downloads; // retained
    std::string m_sn;
    std::string m_installed;
    bool m_everHadDownFinishedCall = false;
    bool m_unheardListEnd = false;

    static std::vector<eng::LanguageType> m_useLanguages;
};
