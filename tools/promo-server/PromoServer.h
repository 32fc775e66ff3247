#pragma once
// A small promotion server for demos and tests, on 127.0.0.1 only. It speaks
// the game's promotion protocol:
//   POST /api/MyAdRequestEvent?sn=&installed=   the recommended (full-screen) list
//   GET  /api/Promotion?type=N&sn=[&installed=]  the list of type N
//   POST /api/MyAdShowEvent?sn=, /api/MyAdClickEvent?sn=   reports ({"Code":200})
//   GET  /icons/<n>.png                          a generated icon
//   GET  /files/<any name>                       the same icon under any name
// and can be told to fail in the ways a real network does, or to attack the
// game the ways a hijacked server could (Fault).
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace promo {

struct PromoGame {
    std::string name; // "Chinese;English" or one name
    std::string storeUrl;
    std::string image; // "ImgUrlSmall": a path on this server
    std::string sn;
};

class PromoServer {
public:
    enum class Fault {
        None,
        Error500,     // every list request answers 500
        Silent,       // list requests and icons get no answer until the server stops
        TruncatedIcon, // icons stop halfway
        BadJson,      // the list reply is not JSON
        HugeBody,     // the list reply is 10 MB of padding
        Code404,      // the list reply says "Code": 404
        // Hostile lists:
        HugeList,     // 40,000 games sharing one icon (4.6 MB)
        GzipBomb,     // a gzip list reply of 64 KB that unpacks to 64 MB
        TrickleList,  // the list reply comes 2 bytes a second
        RedirectListAway,     // list requests answer 302 to the same server under another host name
        RedirectListSameHost, // list requests answer 307 to the same path on the same host (followed)
        ReportLists,  // show and click reports answer with a list of one game, "Intruder"
        // Hostile icons:
        EndlessIcon,  // icons never end (chunks as fast as they go)
        TrickleIcon,  // icons come 2 bytes a second
        GiantPngIcon, // icons are PNGs of 16,000 x 16,000 (a header saying so, 57 bytes)
        RedirectIcon, // icons answer 302 to another icon
        EmptyIcon,    // icons are empty 200 answers
        NotPictureIcon, // icons are text
    };

    PromoServer();
    ~PromoServer();
    // Listens on 127.0.0.1:`port` (0: any free port) on its own thread; returns the port, or 0.
    int start(int port = 0);
    void stop();
    std::string baseUrl() const;

    void setFault(Fault fault) { m_fault = fault; }
    // The games of every list reply (three generated ones at first).
    void setGames(std::vector<PromoGame> games);
    // A raw list reply body instead of the games (an empty one too); nullopt: the games again.
    void setListBody(std::optional<std::string> body);
    // Every request so far, as "METHOD /path?query" exactly as it came: the
    // parameters in the order sent, percent-encoding kept.
    std::vector<std::string> requests() const;
    // The values of query parameter `key` in the last request.
    std::vector<std::string> lastParams(const std::string& key) const;
    int iconRequests() const { return m_iconRequests.load(); }

    static std::vector<PromoGame> defaultGames();
    static std::string listJson(const std::vector<PromoGame>& games, int code = 200);
    // A small PNG icon, its colour from `seed`.
    static std::string iconPng(int seed);
    // A PNG whose header says width x height, with no picture data.
    static std::string pngHeader(int width, int height);
    // `text` gzip-compressed.
    static std::string gzip(const std::string& text);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::atomic<Fault> m_fault{Fault::None};
    std::atomic<int> m_iconRequests{0};
};

} // namespace promo
