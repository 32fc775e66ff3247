/*
 * Turns a server reply into a list of games whose icons are on disk. A reply enters through its
 * type's handler, _parseJson fills that type's pending list, and _downGamesInfo takes entries one
 * at a time until none is left and the call runs. An entry moves from pending, through a download
 * when its icon is not on disk yet, to ready, and to retired when a later reply arrives. It has
 * one owner at each point, which lets the destructor delete it exactly once.
 */
#include "promo/CMyGamesManager.h"
#include "engine/base/FileUtils.h"
#include "platform/CPlatformDelegate.h"
#include "promo/CAdPopView.h"
#include "promo/CFileDown.h"
#include "promo/CHttpServer.h"
#include "promo/PromoServerUrl.h"
#include <algorithm>
#include <rapidjson/document.h>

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

// The cast to unsigned matters: UTF-8 bytes from 0x80 up are negative where char is signed and
// would count as control characters. An empty name comes from an address ending in a slash.
bool CMyGamesManager::isPlainFileName(const std::string& name)
{
    if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || (unsigned char)c < 0x20 || c == 0x7f; });
}

// The event addresses are built from m_baseUrl, so it must stay declared before them in the class.
CMyGamesManager::CMyGamesManager()
    : m_baseUrl(PromoServerUrl::get()),
      m_showEventFormat(m_baseUrl + "/api/MyAdShowEvent?sn="),
      m_clickEventFormat(m_baseUrl + "/api/MyAdClickEvent?sn=")
{
    CHttpServer* http = CHttpServer::getInstance();
    // The tags equal the EGamesInfoType values, since a request sent by type is tagged with that
    // number in decimal.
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
}

CMyGamesManager::~CMyGamesManager()
{
    m_downFinishedCall = nullptr;
    for (auto& [type, list] : m_pending)
        for (sGamesInfo* info : list) delete info;
    for (auto& [type, list] : m_ready)
        for (sGamesInfo* info : list) delete info;
    for (sGamesInfo* info : m_retired) delete info;
    // Failed downloads are still here too, each with its entry: only a success takes one off this
    // list.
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

// The SN doubles as the tag. This manager registers only "1" to "4", so it does not handle a reply
// under another tag.
void CMyGamesManager::doRecommendGameShow(const std::string& sn)
{
    CHttpServer::getInstance()->send(m_showEventFormat + CHttpServer::escapeQueryValue(sn), sn, false);
}

void CMyGamesManager::doRecommendGameClisk(const std::string& sn)
{
    CHttpServer::getInstance()->send(m_clickEventFormat + CHttpServer::escapeQueryValue(sn), sn, false);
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

// An empty body or "HttpError" keeps the old lists. Any other body clears them before parsing, so
// malformed JSON leaves the type with no games and starts no chain. The entry of a running
// download is in neither list and stays untouched.
void CMyGamesManager::_parseJson(const std::string& body, int type)
{
    if (body.empty() || body == "HttpError") return;
    auto& pending = m_pending[type];
    for (sGamesInfo* info : pending) delete info;
    pending.clear();
    auto& ready = m_ready[type];
    m_retired.insert(m_retired.end(), ready.begin(), ready.end());
    ready.clear();

    rapidjson::Document doc;
    // Iterative: a reply nested deeper than the stack must not take the game down.
    doc.Parse<rapidjson::kParseIterativeFlag>(body.c_str(), body.size());
    if (doc.HasParseError() || !doc.IsObject() || doc.MemberCount() == 0 || !doc.HasMember("Data")) return;
    // A missing or non-numeric "Code" passes; only a number other than 200 rejects the reply.
    if (doc.HasMember("Code") && doc["Code"].IsNumber() && doc["Code"].GetDouble() != 200) return;
    const rapidjson::Value& data = doc["Data"];
    if (!data.IsArray()) return;
    const bool chinese = getCurrentLanguage() == LanguageType::CHINESE;
    auto text = [](const rapidjson::Value& v, const char* key) {
        return v.HasMember(key) && v[key].IsString() ? std::string(v[key].GetString(), v[key].GetStringLength()) : std::string();
    };
    for (const auto& game : data.GetArray()) {
        if (!game.IsObject() || !game.HasMember("Name") || !game.HasMember("StoreUrl") || !game.HasMember("ImgUrlSmall")) continue;
        if (!game["Name"].IsString()) continue;
        const std::string image = text(game, "ImgUrlSmall");
        // The icon must be a path on the promotion server: anything else could point the download elsewhere.
        if (image.empty() || image[0] != '/' || image.find_first_of("@\\ ") != std::string::npos ||
            std::any_of(image.begin(), image.end(), [](char c) { return (unsigned char)c < 0x20; }))
            continue;
        auto* info = new sGamesInfo();
        info->name = text(game, "Name");
        // A name may hold two forms: from "A;B" Chinese takes "A", other languages "B". Without a
        // semicolon it stays whole.
        if (size_t semi = info->name.find(';'); semi != std::string::npos)
            info->name = chinese ? info->name.substr(0, semi) : info->name.substr(semi + 1);
        info->storeUrl = text(game, "StoreUrl");
        info->sn = text(game, "SN");
        info->imgUrl = m_baseUrl + image;
        pending.push_back(info);
    }
    _downGamesInfo(type);
}

void CMyGamesManager::_downGamesInfo(int type)
{
    auto& pending = m_pending[type];
    if (!pending.empty()) {
        sGamesInfo* next = pending.front();
        pending.pop_front();
        _downItemByInfo(next, type);
        return;
    }
    // Reached at once when a reply listed no usable game. The local RefPtr keeps the call alive
    // while it runs, even if it replaces itself through setDownFinishedCall.
    if (RefPtr<CallFunc> call = m_downFinishedCall) call->execute();
}

void CMyGamesManager::_downItemByInfo(sGamesInfo* info, int type)
{
    const std::string fileName = info->imgUrl.substr(info->imgUrl.find_last_of('/') + 1);
    if (!isPlainFileName(fileName)) {
        delete info; // no file of that name is written anywhere
        _downGamesInfo(type);
        return;
    }
    info->localPath = FileUtils::getInstance().getWritablePath() + fileName;
    if (FileUtils::getInstance().isFileExist(info->localPath)) {
        m_ready[type].push_back(info);
        _downGamesInfo(type);
        return;
    }
    // The reference from new belongs to m_downloads until success or the destructor releases it.
    // The callback captures a plain pointer, as a counted one would make the downloader hold
    // itself. Type, entry and list place are set before download, which starts at once.
    auto* down = new CFileDown();
    down->setFinishedCallback(CallFunc::create([this, down] { _onFileDownFinished(down); }));
    down->setType(type);
    down->setInfo(info);
    m_downloads.push_back(down);
    down->download(info->imgUrl, info->localPath, true);
}

void CMyGamesManager::_onFileDownFinished(Ref* sender)
{
    auto* down = dynamic_cast<CFileDown*>(sender);
    if (!down) return;
    const int type = down->getType();
    // Ready takes the entry before the chain moves on, so the final call sees the last icon too.
    // Clearing the info completes the handover of ownership.
    if (sGamesInfo* info = down->getInfo()) m_ready[type].push_back(info);
    down->setInfo(nullptr);
    _downGamesInfo(type);
    // The downloader stays alive until its own call has returned (it holds itself till then).
    m_downloads.remove(down);
    down->setFinishedCallback(nullptr);
    down->release();
}
