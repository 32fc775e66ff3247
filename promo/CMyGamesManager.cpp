#include "promo/CMyGamesManager.h"
#include "engine/base/FileUtils.h"
#include "platform/CPlatformDelegate.h"
#include "promo/CAdPopView.h"
#include "promo/CFileDown.h"
#include "promo/CHttpServer.h"
#include "promo/PromoIcon.h"
#include "promo/PromoLimits.h"
#include "promo/PromoReply.h"
#include "promo/PromoServerUrl.h"
#include <algorithm>

using namespace eng;

std::vector<LanguageType> CMyGamesManager::m_useLanguages;

void CMyGamesManager::addLanguage(LanguageType language) { m_useLanguages.push_back(language); }

const char* CMyGamesManager::languageFolder(LanguageType language)
{
    switch (language) {
    case LanguageType::ENGLISH: return "english";
    case LanguageType::CHINESE: return "chinese";
    case LanguageType::SPANISH: return "spanish";
    case LanguageType::RUSSIAN: return "russian";
    case LanguageType::JAPANESE: return "japanese";
    case LanguageType::PORTUGUESE: return "portuguess";
    default: return nullptr;
    }
}

CMyGamesManager::CMyGamesManager()
    : m_baseUrl(PromoServerUrl::get()),
      m_showEventFormat(m_baseUrl + "/api/MyAdShowEvent?sn="),
      m_clickEventFormat(m_baseUrl + "/api/MyAdClickEvent?sn=")
{
    CHttpServer* http = CHttpServer::getInstance();
    http->regHandler("1", this, &CMyGamesManager::onTypeLeftTopFinished);
    http->regHandler("2", this, &CMyGamesManager::onFullScreenFinished);
    http->regHandler("3", this, &CMyGamesManager::onExitFinished);
    http->regHandler("4", this, &CMyGamesManager::onMoreFinished);
    m_installed = CPlatformDelegate::getInstance()->getInstalledGames("nelvora");

    const LanguageType language = getCurrentLanguage();
    const bool used = std::find(m_useLanguages.begin(), m_useLanguages.end(), language) != m_useLanguages.end();
    if (!used)
        FileUtils::getInstance().addSearchPath("english");
    else if (const char* folder = languageFolder(language))
        FileUtils::getInstance().addSearchPath(folder);
    // What a run that was cut off left half-way; nothing outside the icon folder is touched.
    PromoIcon::removeStaleParts();
}

CMyGamesManager::~CMyGamesManager()
{
    m_downFinishedCall = nullptr;
    for (auto& [type, list] : m_pending)
        for (sGamesInfo* info : list) delete info;
    for (auto& [type, list] : m_ready)
        for (sGamesInfo* info : list) delete info;
    for (sGamesInfo* info : m_retired) delete info;
    for (auto& [type, info] : m_current)
        if (!downloadOf(info)) delete info;
    for (CFileDown* down : m_downloads) {
        // Its outcome may still come (the downloader lives until its worker is done): not to us.
        down->setFinishedCallback(nullptr);
        down->setErrorCallback(nullptr);
        delete down->getInfo();
        down->setInfo(nullptr);
        down->release();
    }
    CSingleton<CMyGamesManager>::m_this = nullptr;
}

void CMyGamesManager::setDownFinishedCall(CallFunc* call)
{
    if (m_downFinishedCall.get() != call) m_downFinishedCall = call;
    if (call) m_everHadDownFinishedCall = true;
}

bool CMyGamesManager::takeUnheardListEnd()
{
    const bool unheard = m_unheardListEnd;
    m_unheardListEnd = false;
    return unheard;
}

void CMyGamesManager::setFilterString(const std::string& text) { m_sn = "Android_" + text; }

// Tag "2" brings the reply to onFullScreenFinished, as for doReauestGamesWithFilterInstalled; that
// one is a GET carrying the HTTP server's filter id instead of m_sn.
void CMyGamesManager::doReauestRecommendGames()
{
    CAdPopView::setEnableShowEvent(true);
    const std::string url = m_baseUrl + "/api/MyAdRequestEvent?sn=" + CHttpServer::escapeQueryValue(m_sn) +
                            "&installed=" + CHttpServer::escapeQueryValue(m_installed, ",");
    CHttpServer::getInstance()->send(url, "2", false);
}

void CMyGamesManager::doReauestGamesInfoByType(EGamesInfoType type) { CHttpServer::getInstance()->send(int(type), true, ""); }

void CMyGamesManager::doReauestGamesWithFilterInstalled() { CHttpServer::getInstance()->send(2, true, m_installed); }

void CMyGamesManager::doRecommendGameShow(const std::string& sn)
{
    CHttpServer::getInstance()->send(m_showEventFormat + CHttpServer::escapeQueryValue(sn), kShowReportTag, false);
}

void CMyGamesManager::doRecommendGameClisk(const std::string& sn)
{
    CHttpServer::getInstance()->send(m_clickEventFormat + CHttpServer::escapeQueryValue(sn), kClickReportTag, false);
}

// Returns the live list: a later reply for the type empties it in place, so a caller that needs it
// longer must copy it. A type without replies gets an empty list.
const std::vector<sGamesInfo*>& CMyGamesManager::getGamesInfoByType(EGamesInfoType type) { return m_ready[int(type)]; }

size_t CMyGamesManager::getPendingCount(EGamesInfoType type) const
{
    auto it = m_pending.find(int(type));
    return it == m_pending.end() ? 0 : it->second.size();
}

void CMyGamesManager::onTypeLeftTopFinished(const std::string& body)
{
    if (body != "HttpError") _parseJson(body, eLeftTop);
}
void CMyGamesManager::onFullScreenFinished(const std::string& body)
{
    if (body != "HttpError") _parseJson(body, eFullScreen);
}
void CMyGamesManager::onExitFinished(const std::string& body)
{
    if (body != "HttpError") _parseJson(body, eExit);
}
void CMyGamesManager::onMoreFinished(const std::string& body)
{
    if (body != "HttpError") _parseJson(body, eMore);
}

void CMyGamesManager::_parseJson(const std::string& body, int type)
{
    if (body.empty() || body == "HttpError") return;
    auto& pending = m_pending[type];
    for (sGamesInfo* info : pending) delete info;
    pending.clear();
    auto& ready = m_ready[type];
    m_retired.insert(m_retired.end(), ready.begin(), ready.end());
    ready.clear();
    // The old chain ends here; a download of its still lands its file.
    if (auto it = m_current.find(type); it != m_current.end()) {
        if (!downloadOf(it->second)) delete it->second;
        m_current.erase(it);
    }

    const auto games = PromoReply::parse(body, getCurrentLanguage() == LanguageType::CHINESE, m_baseUrl);
    if (!games) return;
    for (const sGamesInfo& game : *games) pending.push_back(new sGamesInfo(game));
    _downGamesInfo(type);
}

void CMyGamesManager::_downGamesInfo(int type)
{
    // A loop, not a call per entry: a list of icons already on disk is walked in one go, whatever its length.
    auto& pending = m_pending[type];
    while (!pending.empty()) {
        if (m_current.count(type)) return; // waiting for a download
        sGamesInfo* next = pending.front();
        pending.pop_front();
        if (_downItemByInfo(next, type)) return;
    }
    if (RefPtr<CallFunc> call = m_downFinishedCall)
        call->execute();
    else if (!m_everHadDownFinishedCall && type == eFullScreen && !m_ready[type].empty())
        m_unheardListEnd = true;
}

CFileDown* CMyGamesManager::downloadOf(const sGamesInfo* info) const
{
    for (CFileDown* down : m_downloads)
        if (down->getInfo() == info) return down;
    return nullptr;
}

CFileDown* CMyGamesManager::downloadOf(const std::string& localPath) const
{
    for (CFileDown* down : m_downloads)
        if (down->getInfo() && down->getInfo()->localPath == localPath) return down;
    return nullptr;
}

bool CMyGamesManager::_downItemByInfo(sGamesInfo* info, int type)
{
    const std::string fileName = PromoIcon::fileNameOf(info->imgUrl);
    if (fileName.empty()) {
        delete info; // no file of that name is written anywhere
        return false;
    }
    info->localPath = PromoIcon::pathOf(fileName);
    if (FileUtils::getInstance().isFileExist(info->localPath)) {
        if (PromoIcon::fitsCaps(info->localPath)) {
            m_ready[type].push_back(info);
            return false;
        }
        FileUtils::getInstance().removeFile(info->localPath); // not an icon we would keep: fetched again
    }
    m_current[type] = info;
    if (downloadOf(info->localPath)) return true; // on its way already: one download of a file at a time
    PromoIcon::makeFolder();
    auto* down = new CFileDown();
    down->setFinishedCallback(CallFunc::create([this, down] { _onFileDownFinished(down); }));
    down->setErrorCallback(CallFunc::create([this, down] { _onFileDownFailed(down); }));
    down->setMaxBytes(PromoLimits::kMaxIconBytes);
    down->setFileCheck(&PromoIcon::isWholePicture);
    down->setType(type);
    down->setInfo(info);
    m_downloads.push_back(down);
    down->download(info->imgUrl, info->localPath, true);
    return true;
}

sGamesInfo* CMyGamesManager::_takeBackDownload(Ref* sender)
{
    auto* down = dynamic_cast<CFileDown*>(sender);
    if (!down || std::find(m_downloads.begin(), m_downloads.end(), down) == m_downloads.end()) return nullptr;
    sGamesInfo* info = down->getInfo();
    down->setInfo(nullptr);
    // The downloader stays alive until its own call has returned (it holds itself till then).
    m_downloads.remove(down);
    down->setFinishedCallback(nullptr);
    down->setErrorCallback(nullptr);
    down->release();
    return info;
}

void CMyGamesManager::_onFileDownFinished(Ref* sender)
{
    sGamesInfo* info = _takeBackDownload(sender);
    if (!info) return;
    // Every chain waiting for this file goes on: its own entry, or one that waited for this download.
    std::vector<int> resumed;
    bool placed = false;
    for (auto it = m_current.begin(); it != m_current.end();) {
        if (it->second == info || it->second->localPath == info->localPath) {
            placed = placed || it->second == info;
            m_ready[it->first].push_back(it->second);
            resumed.push_back(it->first);
            it = m_current.erase(it);
        } else {
            ++it;
        }
    }
    if (!placed) m_retired.push_back(info); // a replaced list's: its file is there, the entry is not shown
    for (int type : resumed) _downGamesInfo(type);
}

void CMyGamesManager::_onFileDownFailed(Ref* sender)
{
    sGamesInfo* info = _takeBackDownload(sender);
    if (!info) return;
    // The chains waiting for this file stop; their pending entries stay pending.
    for (auto it = m_current.begin(); it != m_current.end();) {
        if (it->second == info || it->second->localPath == info->localPath) {
            if (it->second != info) delete it->second;
            it = m_current.erase(it);
        } else {
            ++it;
        }
    }
    delete info; // never shown: it was not ready
}
