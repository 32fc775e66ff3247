#pragma once
// The player's state for the whole process: values loaded once from the stored
// settings on the first getInstance(), kept in memory and written back key by
// key when a setter changes them. Also the chosen princess (memory only), the
// interstitial pacing index (memory only), the 17-colour palette of the makeup
// and dress-up items, and the daily mark and rate-prompt flag.
//
// The stored keys, their types and their defaults when absent are one table,
// storedSettings() (GameData.cpp), which loading and the setters both read.
// Loading writes nothing, except "has_guided" = true under the guided rule
// (a player who already failed once or used the daily mark has been guided).
//
// Main thread only.
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include <ctime>
#include <functional>
#include <string>
#include <variant>
#include <vector>

class GameData : public eng::Ref {
public:
    // The single instance, created and loaded on first call. Owned by the class; deleted at exit.
    static GameData* getInstance();
    // Deletes the instance so the next getInstance() loads the store again (tests only).
    static void resetForTest();

    // Where "now" comes from for the daily mark and the photo names (seconds
    // since the epoch, read as local time). Null restores the real clock.
    static void setTimeSource(std::function<time_t()> source);
    static time_t now();

    ~GameData() override;

    virtual bool getIsHomeSceneLoaded() const { return m_isHomeSceneLoaded; }
    virtual void setIsHomeSceneLoaded(bool v) { m_isHomeSceneLoaded = v; }
    virtual float getBlockMoveSpeed() const { return m_blockMoveSpeed; }
    virtual void setBlockMoveSpeed(float v) { m_blockMoveSpeed = v; }
    virtual float getBlockMoveSpeedInit() const { return m_blockMoveSpeedInit; }
    virtual void setBlockMoveSpeedInit(float v) { m_blockMoveSpeedInit = v; }
    virtual float getBlockMoveSpeedScaled() const { return m_blockMoveSpeedScaled; }
    virtual void setBlockMoveSpeedScaled(float v) { m_blockMoveSpeedScaled = v; }
    virtual int getDiamondNum() const { return m_diamondNum; }
    // Negative values are stored as 0 ("diamonds").
    virtual void setDiamondNum(int v);
    virtual int getGoldNum() const { return m_goldNum; }
    // Negative values are stored as 0 ("golds").
    virtual void setGoldNum(int v);
    // The font file for the device language: the Chinese round font or Arial.
    virtual const std::string& getLanguageFont() const { return m_languageFont; }
    virtual void setLanguageFont(const std::string& v) { m_languageFont = v; }
    virtual int getGameFailTimes() const { return m_gameFailTimes; }
    virtual void setGameFailTimes(int v);
    virtual bool getIsMusicEnable() const { return m_isMusicEnable; }
    virtual void setIsMusicEnable(bool v);
    virtual bool getIsSoundEnable() const { return m_isSoundEnable; }
    virtual void setIsSoundEnable(bool v);
    virtual float getBannerHeight() const { return m_bannerHeight; }
    virtual void setBannerHeight(float v) { m_bannerHeight = v; }
    virtual bool getHasGuided() const { return m_hasGuided; }
    virtual void setHasGuided(bool v);
    virtual int getSelectIndex() const { return m_selectIndex; }
    virtual void setSelectIndex(int v);
    // Whole seconds.
    virtual long long getWheelSurfTime() const { return m_wheelSurfTime; }
    virtual void setWheelSurfTime(long long v);
    virtual bool getIsLottery() const { return m_isLottery; }
    virtual void setIsLottery(bool v);
    // Whole seconds.
    virtual long long getRoseHomeTime() const { return m_roseHomeTime; }
    virtual void setRoseHomeTime(long long v);
    virtual int getRoseHomeGoldCount() const { return m_roseHomeGoldCount; }
    virtual void setRoseHomeGoldCount(int v);
    virtual int getRoseHomeQianDaiGold() const { return m_roseHomeQianDaiGold; }
    virtual void setRoseHomeQianDaiGold(int v);
    virtual int getReceiveGold() const { return m_receiveGold; }
    virtual void setReceiveGold(int v);
    virtual int getWaterTimes() const { return m_waterTimes; }
    virtual void setWaterTimes(int v);
    virtual int getPersonTypeUnlock() const { return m_personTypeUnlock; }
    virtual void setPersonTypeUnlock(int v);
    // The chosen princess: 1 white, 2 yellow, 3 black. Memory only.
    virtual int getPersonType() const { return m_personType; }
    virtual void setPersonType(int v) { m_personType = v; }
    // The rate-prompt flag; the setter stores "refresh_rate" at once.
    virtual bool getIsRefresh() const { return m_isRefresh; }
    virtual void setIsRefresh(bool v);
    // The interstitial pacing index. Memory only: 0 at every launch.
    virtual int getADFullIndex() const { return m_ADFullIndex; }
    virtual void setADFullIndex(int v) { m_ADFullIndex = v; }

    // The pacing rule every qualifying moment applies (a back button, the show
    // finale's back): above 3 the index goes back to 0 and the caller shows an
    // interstitial (returns true); otherwise the index counts up (false). So
    // the 5th, 10th, 15th ... moment after launch shows one.
    bool takeADFullTurn();

    // Palette entry 0 (opaque white) .. 16; another index logs and gives white.
    eng::Color4F getColors(int index) const;

    // True when the daily mark's year and day of year are today's.
    bool hasFreeRelivedToday() const;
    // Sets the daily mark to today and stores "latest_relive" as "y,m,d,yday".
    void useFreeRelivedToday();
    // The daily mark as loaded or last set (zero when none).
    const std::tm& getLatestRelive() const { return m_latestRelive; }

    // "da9c9f" → (218, 156, 159)/255, alpha 1. Not exactly six characters: opaque
    // black. A character that is not a hex digit counts as 0.
    static eng::Color4F createColor3B_hexStr(const std::string& text);
    // Splits at every `separator`, keeping the piece after the last one:
    // "a,,b" → a, "", b; "a," → a, "".
    static std::vector<std::string> split(std::string text, const std::string& separator);

    // One stored setting: its key, the member it loads into (whose type gives
    // the store's: int an integer, bool a boolean, long long whole seconds
    // stored as a double; none: text the loader reads itself), its default
    // when absent, and whether it is never negative (a negative value loads
    // and stores as 0).
    struct StoredSetting {
        using Field = std::variant<std::monostate, int GameData::*, bool GameData::*, long long GameData::*>;
        const char* key;
        Field field;
        double defaultValue; // for text, the empty text
        bool neverNegative = false;
    };
    // Every stored setting, in the order loading reads them.
    static const std::vector<StoredSetting>& storedSettings();

    // Deletes the instance when the process ends.
    class CGarbo {
    public:
        ~CGarbo();
    };

private:
    GameData();
    void load();
    // Sets `field` to `v` (0 for a negative value of a never-negative
    // setting) and writes it under its key.
    template <typename T>
    void setStored(T GameData::*field, T v);

    int m_diamondNum = 0;
    int m_goldNum = 0;
    int m_gameFailTimes = 0;
    bool m_isMusicEnable = false;
    bool m_isSoundEnable = false;
    bool m_hasGuided = false;
    int m_personTypeUnlock = 0;
    int m_personType = 1;
    bool m_isRefresh = false;
    int m_ADFullIndex = 0;
    std::tm m_latestRelive{};
    std::vector<eng::Color4F> m_colors;

    bool m_isHomeSceneLoaded = false;
    float m_blockMoveSpeed = 0, m_blockMoveSpeedInit = 0, m_blockMoveSpeedScaled = 1.0f;
    float m_bannerHeight = 0;
    std::string m_languageFont;
    int m_selectIndex = 0;
    long long m_wheelSurfTime = 0;
    bool m_isLottery = false;
    long long m_roseHomeTime = 0;
    int m_roseHomeGoldCount = 0, m_roseHomeQianDaiGold = 0, m_receiveGold = 0, m_waterTimes = 0;

    static GameData* s_instance;
    static CGarbo s_garbo;
};

// Today's local date: full year, month 1–12, day of month 1–31, day of year 0–365.
void getYDay(int& year, int& month, int& day, int& yearDay);
