/*
 * Loads the player's stored values into memory once and writes a value back as soon as its setter
 * runs. One table ties a key to its member and default; the loader walks it and the setters search
 * it by member, so both sides agree on key, type and clamping. Values outside the table live in
 * memory only and start afresh at launch. The daily mark takes its date from a replaceable clock,
 * is stored as comma-separated text and is split again on loading.
 */
#include "app/GameData.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/platform/Language.h"
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

using namespace eng;

GameData* GameData::s_instance = nullptr;
// A static object whose destructor runs at process exit, which is what frees the instance.
GameData::CGarbo GameData::s_garbo;

namespace {

// Kept as a local static so that it is constructed on first use, whatever the order in which other
// statics are initialised. Returned by reference so that setTimeSource() can replace it.
std::function<time_t()>& timeSource()
{
    static std::function<time_t()> source;
    return source;
}

// A decimal integer as far as the text is one: "61" → 61, "x" → 0, and a
// number too big for an int is clamped. A store written by another build may
// hold anything here, so nothing may throw.
int parseInt(const std::string& text)
{
    // strtol itself stops at the limits of long. Where long is wider than int, the checks below do
    // the rest: "99999999999" becomes 2147483647.
    long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

// Colours are addressed by position, and load() puts white in front, so entry 0 here is palette
// index 1. Inserting or reordering entries changes the colour behind existing indexes.
const char* const kPaletteHex[16] = {
    "da9c9f", "96a5b3", "e1c5b8", "cc98be", "c8a292", "b37b62", "976262", "534d4d",
    "2a6881", "ab578a", "4668bf", "7e46a8", "881078", "a45e45", "7d3b3a", "484848",
};

UserDefault* store() { return UserDefault::getInstance(); }

// Stored times are doubles; another build may have left anything there
// (NaN, 1e300), and casting such a double to an integer is undefined.
long long wholeSeconds(double seconds)
{
    // NaN is the one value that does not equal itself.
    if (!(seconds == seconds)) return 0;
    // The bound lies a little below the long long maximum of about 9.22e18, so whatever passes
    // both checks fits the cast, which then drops the fraction: 12.9 becomes 12.
    if (seconds >= 9.0e18) return 9000000000000000000LL;
    if (seconds <= -9.0e18) return -9000000000000000000LL;
    return (long long)seconds;
}

} // namespace

GameData::CGarbo::~CGarbo()
{
    delete GameData::s_instance;
    GameData::s_instance = nullptr;
}

GameData* GameData::getInstance()
{
    if (!s_instance) {
        // The pointer is set before load() runs, so a getInstance() call made during loading would
        // get this object instead of building a second one.
        s_instance = new GameData();
        s_instance->load();
    }
    return s_instance;
}

void GameData::resetForTest()
{
    delete s_instance;
    s_instance = nullptr;
}

void GameData::setTimeSource(std::function<time_t()> source) { timeSource() = std::move(source); }

time_t GameData::now()
{
    auto& source = timeSource();
    // An empty function tests false, which is how a null source brings back the real clock.
    return source ? source() : time(nullptr);
}

// The C library counts years from 1900 and months from 0, and both are shifted here; the day of
// year stays zero-based. 1 March 2024 gives 2024, 3, 1 and 60.
void getYDay(int& year, int& month, int& day, int& yearDay)
{
    time_t t = GameData::now();
    std::tm local{};
    localtime_r(&t, &local);
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
    yearDay = local.tm_yday;
}

GameData::GameData() = default;

// The member pointer's type decides which store call is used, so changing a member's type also
// changes how its key is read and written. Renaming a key makes existing players fall back to the
// default. Defaults are held as doubles and converted on loading; for a bool, nonzero means true.
const std::vector<GameData::StoredSetting>& GameData::storedSettings()
{
    static const std::vector<StoredSetting> settings = {
        {"fail_times", &GameData::m_gameFailTimes, 0},
        // Balances are never negative (the setters clamp); a store from a
        // broken build that holds a negative one reads as 0.
        {"golds", &GameData::m_goldNum, 1000, true},
        {"diamonds", &GameData::m_diamondNum, 0, true},
        {"music_enable", &GameData::m_isMusicEnable, 1},
        {"sound_enable", &GameData::m_isSoundEnable, 1},
        {"latest_relive", std::monostate(), 0}, // "year,month,day,yearDay", read into the daily mark
        {"has_guided", &GameData::m_hasGuided, 0},
        {"select_index", &GameData::m_selectIndex, -2},
        {"wheelSurf_time", &GameData::m_wheelSurfTime, 0},
        {"ket_lottery", &GameData::m_isLottery, 0},
        {"Rose_Home_Time", &GameData::m_roseHomeTime, 0},
        {"Rose_Home_Gold_Count", &GameData::m_roseHomeGoldCount, 0},
        {"Rose_Home_QianDai_Count", &GameData::m_roseHomeQianDaiGold, 0},
        {"Rose_Home_ReceiveGold", &GameData::m_receiveGold, 0},
        {"Rose_Home_WaterTimes", &GameData::m_waterTimes, 0},
        {"Choose_UnLock", &GameData::m_personTypeUnlock, 1},
        {"refresh_rate", &GameData::m_isRefresh, 0},
    };
    return settings;
}

namespace {
// Finds an entry by its member pointer. Variants are equal only when they hold the same
// alternative with the same value, so an int member cannot match a bool one. A new setter built on
// setStored() needs its member in the table first, or the process aborts here.
const GameData::StoredSetting& settingOf(const GameData::StoredSetting::Field& field)
{
    for (const auto& s : GameData::storedSettings())
        if (s.field == field) return s;
    // Every setter names a member of the table; reaching here is a typo in this file.
    std::abort();
}
} // namespace

// Clamps before assigning, so memory and store receive the same value: setGoldNum(-50) leaves 0 in
// both. The type checks are made at compile time, so each instantiation contains just its own
// store call, and long long values go out as doubles.
template <typename T>
void GameData::setStored(T GameData::*field, T v)
{
    const StoredSetting& s = settingOf(field);
    if constexpr (!std::is_same_v<T, bool>)
        if (s.neverNegative && v < 0) v = 0;
    this->*field = v;
    if constexpr (std::is_same_v<T, bool>)
        store()->setBoolForKey(s.key, v);
    else if constexpr (std::is_same_v<T, int>)
        store()->setIntegerForKey(s.key, v);
    else
        store()->setDoubleForKey(s.key, double(v));
}

GameData::~GameData()
{
    // Clears the pointer however the instance is deleted, so that the next getInstance() builds a
    // new one instead of returning freed memory.
    if (s_instance == this) s_instance = nullptr;
}

void GameData::load()
{
    m_blockMoveSpeed = 0;
    m_blockMoveSpeedInit = 0;
    m_blockMoveSpeedScaled = 1.0f;
    m_bannerHeight = 0;
    m_personType = 1;
    m_isHomeSceneLoaded = false;
    m_ADFullIndex = 0;

    m_languageFont = getCurrentLanguage() == LanguageType::CHINESE ? "fonts/cn_classic_round.ttf" : "fonts/arial.ttf";

    UserDefault* ud = store();
    std::string relive;
    for (const StoredSetting& s : storedSettings()) {
        const double d = s.defaultValue;
        if (auto* i = std::get_if<int GameData::*>(&s.field)) {
            int v = ud->getIntegerForKey(s.key, int(d));
            // Corrects the value in memory only: a stored balance of -20 loads as 0, and the store
            // keeps -20 until the setter next runs.
            this->*(*i) = s.neverNegative ? std::max(0, v) : v;
        } else if (auto* b = std::get_if<bool GameData::*>(&s.field)) {
            this->*(*b) = ud->getBoolForKey(s.key, d != 0);
        } else if (auto* seconds = std::get_if<long long GameData::*>(&s.field)) {
            this->*(*seconds) = wholeSeconds(ud->getDoubleForKey(s.key, d));
        } else {
            // Only the entry without a member gets here. The text is kept for parsing after the
            // loop and for the guided rule.
            relive = ud->getStringForKey(s.key, "");
        }
    }

    m_latestRelive = std::tm{};
    if (!relive.empty()) {
        std::vector<std::string> parts = split(relive, ",");
        // Text with fewer than four parts leaves the mark at zero, yet it still counts as a used
        // mark for the guided rule below.
        if (parts.size() >= 4) {
            // The mark holds the full year and a month from 1, as getYDay() gives them, not the
            // offsets the C library expects in a tm. Do not pass it to mktime or strftime.
            m_latestRelive.tm_year = parseInt(parts[0]);
            m_latestRelive.tm_mon = parseInt(parts[1]);
            m_latestRelive.tm_mday = parseInt(parts[2]);
            m_latestRelive.tm_yday = parseInt(parts[3]);
        }
    }

    // A player who already failed once or used the daily mark has been guided.
    if (!m_hasGuided && (!relive.empty() || m_gameFailTimes > 0)) setHasGuided(true);

    m_colors.clear();
    // White goes first so that it is index 0; the 16 hex colours follow as 1 to 16.
    m_colors.push_back(Color4F(1, 1, 1, 1));
    for (const char* hex : kPaletteHex) m_colors.push_back(createColor3B_hexStr(hex));
}

void GameData::setDiamondNum(int v) { setStored(&GameData::m_diamondNum, v); }
void GameData::setGoldNum(int v) { setStored(&GameData::m_goldNum, v); }
void GameData::setGameFailTimes(int v) { setStored(&GameData::m_gameFailTimes, v); }
void GameData::setIsMusicEnable(bool v) { setStored(&GameData::m_isMusicEnable, v); }
void GameData::setIsSoundEnable(bool v) { setStored(&GameData::m_isSoundEnable, v); }
void GameData::setHasGuided(bool v) { setStored(&GameData::m_hasGuided, v); }
void GameData::setSelectIndex(int v) { setStored(&GameData::m_selectIndex, v); }
void GameData::setWheelSurfTime(long long v) { setStored(&GameData::m_wheelSurfTime, v); }
void GameData::setIsLottery(bool v) { setStored(&GameData::m_isLottery, v); }
void GameData::setRoseHomeTime(long long v) { setStored(&GameData::m_roseHomeTime, v); }
void GameData::setRoseHomeGoldCount(int v) { setStored(&GameData::m_roseHomeGoldCount, v); }
void GameData::setRoseHomeQianDaiGold(int v) { setStored(&GameData::m_roseHomeQianDaiGold, v); }
void GameData::setReceiveGold(int v) { setStored(&GameData::m_receiveGold, v); }
void GameData::setWaterTimes(int v) { setStored(&GameData::m_waterTimes, v); }
void GameData::setPersonTypeUnlock(int v) { setStored(&GameData::m_personTypeUnlock, v); }
void GameData::setIsRefresh(bool v) { setStored(&GameData::m_isRefresh, v); }

bool GameData::takeADFullTurn()
{
    int index = getADFullIndex();
    // Starting from 0, four calls raise the index to 4 and return false; the fifth finds 4 and
    // resets it.
    if (index > 3) {
        setADFullIndex(0);
        return true;
    }
    setADFullIndex(index + 1);
    return false;
}

Color4F GameData::getColors(int index) const
{
    // The negative test has to come first, because a negative index cast to size_t would turn into
    // a huge number.
    if (index < 0 || size_t(index) >= m_colors.size()) {
        log("GameData: no palette colour %d (0..%d) — pass a palette index; using white", index,
            int(m_colors.size()) - 1);
        return Color4F(1, 1, 1, 1);
    }
    return m_colors[size_t(index)];
}

bool GameData::hasFreeRelivedToday() const
{
    int year, month, day, yearDay;
    getYDay(year, month, day, yearDay);
    // The year is needed because the day of year repeats annually. An unset mark has year 0, so it
    // does not match a present-day date.
    return m_latestRelive.tm_year == year && m_latestRelive.tm_yday == yearDay;
}

void GameData::useFreeRelivedToday()
{
    int year, month, day, yearDay;
    getYDay(year, month, day, yearDay);
    // Month and day of month in memory stay as they were: only year and day of
    // year take part in the comparison.
    m_latestRelive.tm_year = year;
    m_latestRelive.tm_yday = yearDay;
    char text[64];
    // Four ints of at most 11 characters, three commas and the terminator need 48 bytes, so the
    // buffer cannot cut the text short. load() reads the parts back in this order.
    snprintf(text, sizeof text, "%d,%d,%d,%d", year, month, day, yearDay);
    store()->setStringForKey(settingOf(std::monostate()).key, text); // the one text setting
}

namespace {
int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}
} // namespace

Color4F GameData::createColor3B_hexStr(const std::string& text)
{
    if (text.size() != 6) return Color4F(0, 0, 0, 1);
    float channel[3];
    for (int i = 0; i < 3; ++i) {
        // Two digits make one channel: "7e" is 16 × 7 + 14 = 126, which is then divided by 255 to
        // give about 0.494.
        int value = 16 * hexDigit(text[size_t(2 * i)]) + hexDigit(text[size_t(2 * i + 1)]);
        channel[i] = float(value) / 255.0f;
    }
    return Color4F(channel[0], channel[1], channel[2], 1.0f);
}

std::vector<std::string> GameData::split(std::string text, const std::string& separator)
{
    std::vector<std::string> result;
    // An empty separator would find itself at every position and never move on.
    if (separator.empty()) {
        result.push_back(text);
        return result;
    }
    // With a separator added at the end, the last piece is closed like the others and needs no
    // special case: "7,8" becomes "7,8," and yields 7 and 8. Empty text yields one empty piece.
    // The text is a by-value copy, so the caller's string is untouched.
    text += separator;
    size_t i = 0;
    while (i < text.size()) {
        size_t at = text.find(separator, i);
        if (at == std::string::npos) break;
        result.push_back(text.substr(i, at - i));
        i = at + separator.size();
    }
    return result;
}
