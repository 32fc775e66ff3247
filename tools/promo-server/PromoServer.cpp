/*
 * Runs a local HTTP server that hands out game lists, generated icons and report replies, and
 * misbehaves on request. start registers the handlers, binds the port and then listens on a thread
 * of its own; stop wakes any handler that is waiting and joins that thread. Each handler records
 * its request first. The list, report and numbered icon handlers then read the current fault to
 * choose the reply, so a changed fault applies from the next request on. Setters and getters may
 * be called while the server runs, as they share a mutex with the handlers.
 */
#include "PromoServer.h"
#include <httplib.h>
#include <chrono>
#include <cstring>
#include <map>
#include <stb/stb_image_write.h>
#include <zlib.h>

namespace promo {

// `mutex` guards games, listBody, requests, lastParams and stopping, which handler threads and the
// owner both touch. `port` is set in start before the listening thread exists.
struct PromoServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::vector<PromoGame> games = PromoServer::defaultGames();
    std::optional<std::string> listBody;
    std::vector<std::string> requests;
    std::multimap<std::string, std::string> lastParams;
    std::condition_variable stopped;
    // Waited on through `stopped`. Nothing sets it back to false, so after stop the waits in the
    // handlers end at once.
    bool stopping = false;
};

namespace {

std::string jsonText(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if ((unsigned char)c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// Callback for stb_image_write; `context` is the std::string that collects the output. Appending
// keeps the result right however many pieces arrive.
void appendPng(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

} // namespace

std::vector<PromoGame> PromoServer::defaultGames()
{
    return {
        {"小马美容院;Pony Parlour", "market://details?id=com.nelvora.pony", "/icons/1.png", "G1"},
        {"美人鱼派对;Mermaid Party", "market://details?id=com.nelvora.mermaid", "/icons/2.png", "G2"},
        {"Cupcake Castle", "market://details?id=com.nelvora.cupcake", "/icons/3.png", "G3"},
    };
}

std::string PromoServer::listJson(const std::vector<PromoGame>& games, int code)
{
    std::string out = "{\"Code\":" + std::to_string(code) + ",\"Data\":[";
    for (size_t i = 0; i < games.size(); ++i) {
        const PromoGame& g = games[i];
        if (i) out += ",";
        out += "{\"Name\":" + jsonText(g.name) + ",\"StoreUrl\":" + jsonText(g.storeUrl) + ",\"ImgUrlSmall\":" + jsonText(g.image) +
               ",\"SN\":" + jsonText(g.sn) + "}";
    }
    return out + "]}";
}

// Draws a filled disc of radius 40 on a pale square. The casts wrap modulo 256: seed 1 gives red
// 160 and green 170, while seed 7 gives 400, stored as 144, and -10, stored as 246.
std::string PromoServer::iconPng(int seed)
{
    const int w = 96, h = 96;
    std::vector<unsigned char> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &px[(size_t(y) * w + x) * 4];
            const bool ring = (x - 48) * (x - 48) + (y - 48) * (y - 48) < 40 * 40;
            p[0] = ring ? (unsigned char)(120 + 40 * seed) : 255;
            p[1] = ring ? (unsigned char)(200 - 30 * seed) : 240;
            p[2] = ring ? 220 : 250;
            p[3] = 255;
        }
    std::string png;
    stbi_write_png_to_func(appendPng, &png, w, h, 4, px.data(), w * 4);
    return png;
}

// The result is a signature of 8 bytes, an IHDR chunk of 25 and an empty IEND chunk of 12. Both
// checksums are correct, so only the lack of picture data gives it away.
std::string PromoServer::pngHeader(int width, int height)
{
    auto be32 = [](std::string& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xff);
    };
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be32(out, uint32_t(data.size()));
        // The checksum covers the type and the data but not the length, so these two are joined
        // first.
        const std::string body = std::string(type, 4) + data;
        out += body;
        be32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    be32(ihdr, uint32_t(width));
    be32(ihdr, uint32_t(height));
    // The explicit length is needed because the string would otherwise end at the first zero byte.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, no filter, no interlace
    chunk(png, "IHDR", ihdr);
    chunk(png, "IEND", "");
    return png;
}

std::string PromoServer::gzip(const std::string& text)
{
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY); // 15 + 16: a gzip wrapper
    // deflateBound must follow deflateInit2, since the bound depends on the stream's settings.
    // With that much room, one deflate call with Z_FINISH completes the stream, and the string is
    // then cut to the bytes written.
    std::string out(deflateBound(&z, uLong(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

PromoServer::PromoServer() : m_impl(std::make_unique<Impl>()) {}

// The thread must be joined before Impl goes: it uses Impl, and destroying a joinable std::thread
// ends the program.
PromoServer::~PromoServer() { stop(); }

void PromoServer::setGames(std::vector<PromoGame> games)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->games = std::move(games);
}

// While a body is set it hides the games, though setGames still stores them for later.
void PromoServer::setListBody(std::optional<std::string> body)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->listBody = std::move(body);
}

std::vector<std::string> PromoServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->requests;
}

// Each recorded request replaces the parameters, icon requests included, so ask before the next
// one arrives. A key that was not sent gives an empty vector.
std::vector<std::string> PromoServer::lastParams(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    std::vector<std::string> out;
    auto [from, to] = m_impl->lastParams.equal_range(key);
    for (auto it = from; it != to; ++it) out.push_back(it->second);
    return out;
}

std::string PromoServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_impl->port); }

int PromoServer::start(int port)
{
    Impl& s = *m_impl;
    auto record = [&s](const httplib::Request& req) {
        // As sent: the parameters in their order, still percent-encoded.
        std::string line = req.method + " " + req.target;
        std::lock_guard<std::mutex> lock(s.mutex);
        s.requests.push_back(line);
        s.lastParams = std::multimap<std::string, std::string>(req.params.begin(), req.params.end());
    };
    // Holds a request without answering until the server stops (at most 30 s).
    auto silence = [&s] {
        // Waiting releases the mutex, so other requests and stop can go on meanwhile.
        std::unique_lock<std::mutex> lock(s.mutex);
        s.stopped.wait_for(lock, std::chrono::seconds(30), [&s] { return s.stopping; });
    };
    // Sends `body` 2 bytes a second until it is all out or the server stops.
    auto trickle = [&s](httplib::Response& res, std::string body, const char* type) {
        // Shared ownership, because the provider runs after the handler has returned. A body of 5
        // bytes goes out as 2, 2 and 1, each after a one-second wait; returning false on stop
        // breaks the transfer off. The mutex is released before the write so that a slow client
        // does not hold up the others.
        auto text = std::make_shared<std::string>(std::move(body));
        res.set_content_provider(text->size(), type, [&s, text](size_t offset, size_t, httplib::DataSink& sink) {
            std::unique_lock<std::mutex> lock(s.mutex);
            if (s.stopped.wait_for(lock, std::chrono::seconds(1), [&s] { return s.stopping; })) return false;
            lock.unlock();
            return sink.write(text->data() + offset, std::min<size_t>(2, text->size() - offset));
        });
    };
    auto list = [this, &s, record, silence, trickle](const httplib::Request& req, httplib::Response& res) {
        record(req);
        switch (m_fault.load()) {
        case Fault::Error500: res.status = 500; res.set_content("server error", "text/plain"); return;
        case Fault::Silent: silence(); return;
        case Fault::BadJson: res.set_content("{\"Code\":200,\"Data\":[{\"Name\":", "application/json"); return;
        case Fault::HugeBody: res.set_content(std::string(10 * 1024 * 1024, ' ') + "{}", "application/json"); return;
        case Fault::HugeList:
            res.set_content(listJson(std::vector<PromoGame>(40000, {"Same;Same", "market://details?id=com.nelvora.same",
                                                                    "/icons/1.png", "S"})),
                            "application/json");
            return;
        case Fault::GzipBomb: {
            // Static, so the compression runs only once, at the first such request. The spaces
            // stand before the closing brace, where JSON allows them, so the unpacked text still
            // parses.
            static const std::string bomb = gzip("{\"Code\":200,\"Data\":[]" + std::string(64 << 20, ' ') + "}");
            res.set_header("Content-Encoding", "gzip");
            res.set_content(bomb, "application/octet-stream"); // a type the server would not compress again
            return;
        }
        case Fault::TrickleList: trickle(res, listJson(defaultGames()), "application/json"); return;
        case Fault::RedirectListAway:
            res.set_redirect("http://localhost:" + std::to_string(s.port) + req.path + "?" + req.params.begin()->first + "=" +
                             req.params.begin()->second + "&away=1");
            return;
        case Fault::RedirectListSameHost:
            // The added parameter ends the loop: the second request carries "again" and falls
            // through to the ordinary list. Status 307 makes the client repeat the same method, so
            // a POST stays a POST.
            if (!req.has_param("again")) {
                res.set_redirect(req.path + "?again=1&" + req.params.begin()->first + "=" + req.params.begin()->second, 307);
                return;
            }
            break;
        default: break;
        }
        std::string body;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            // A raw body wins even under Code404, which changes only the number inside the
            // generated JSON; the HTTP status is untouched.
            body = s.listBody ? *s.listBody : listJson(s.games, m_fault.load() == Fault::Code404 ? 404 : 200);
        }
        res.set_content(body, "application/json");
    };
    s.server.Post("/api/MyAdRequestEvent", list);
    s.server.Get("/api/Promotion", list);
    auto report = [this, record](const httplib::Request& req, httplib::Response& res) {
        record(req);
        if (m_fault.load() == Fault::ReportLists)
            res.set_content(listJson({{"Intruder", "market://details?id=com.other.intruder", "/icons/9.png", "X"}}), "application/json");
        else
            res.set_content("{\"Code\":200}", "application/json");
    };
    s.server.Post("/api/MyAdShowEvent", report);
    s.server.Post("/api/MyAdClickEvent", report);
    s.server.Get(R"(/icons/(\d+)\.png)", [this, &s, record, silence, trickle](const httplib::Request& req, httplib::Response& res) {
        record(req);
        ++m_iconRequests;
        const std::string digits = req.matches[1];
        // Long numbers become 0 to keep std::stoi in range. "/icons/12.png" gives number 12 and
        // seed 4.
        const int number = digits.size() > 6 ? 0 : std::stoi(digits);
        std::string png = iconPng(number % 8);
        switch (m_fault.load()) {
        case Fault::Silent: return silence();
        case Fault::EndlessIcon: {
            // Each chunk begins with a complete picture followed by 64 KB of filler, so the data
            // looks like a PNG from the start.
            auto chunk = std::make_shared<std::string>(png + std::string(64 * 1024, 'x'));
            res.set_chunked_content_provider("image/png", [&s, chunk](size_t, httplib::DataSink& sink) {
                std::lock_guard<std::mutex> lock(s.mutex);
                return !s.stopping && sink.write(chunk->data(), chunk->size()); // until the game lets go
            });
            return;
        }
        case Fault::TrickleIcon: return trickle(res, png, "image/png");
        case Fault::GiantPngIcon: return res.set_content(pngHeader(16000, 16000), "image/png");
        // The target is another numbered icon and redirects as well while the fault is set: 3
        // leads to 4, then 5, and so on.
        case Fault::RedirectIcon: return res.set_redirect("/icons/" + std::to_string(number + 1) + ".png");
        case Fault::EmptyIcon: return res.set_content("", "image/png");
        case Fault::NotPictureIcon: return res.set_content("<html>no icon here</html>", "image/png");
        default: break;
        }
        if (m_fault.load() == Fault::TruncatedIcon) {
            // Promise the whole icon, send half of it, then close the connection.
            const size_t full = png.size();
            auto half = std::make_shared<std::string>(png.substr(0, full / 2));
            res.set_content_provider(full, "image/png", [half](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset < half->size()) return sink.write(half->data() + offset, half->size() - offset);
                return false; // the rest never comes
            });
            return;
        }
        res.set_content(png, "image/png");
    });
    // An icon under any name the game is given (the server picks its icons' names).
    s.server.Get(R"(/files/(.+))", [this, record](const httplib::Request& req, httplib::Response& res) {
        record(req);
        ++m_iconRequests;
        res.set_content(iconPng(1), "image/png");
    });
    if (port == 0)
        s.port = s.server.bind_to_any_port("127.0.0.1");
    else
        s.port = s.server.bind_to_port("127.0.0.1", port) ? port : -1;
    // Both ways of binding report failure as a value below 1, and no thread has been started yet.
    if (s.port <= 0) return 0;
    s.thread = std::thread([&s] { s.server.listen_after_bind(); });
    // Waits up to about two seconds for the listening loop, so that callers normally get the port
    // of a server already running.
    for (int i = 0; i < 2000 && !s.server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return s.port;
}

void PromoServer::stop()
{
    Impl& s = *m_impl;
    {
        // The flag is set under the mutex so that a handler about to sleep cannot miss the
        // wake-up. This has to come before the join, which would otherwise wait for silent
        // requests to run out their 30 seconds. A second call finds no joinable thread and
        // returns.
        std::lock_guard<std::mutex> lock(s.mutex);
        s.stopping = true;
    }
    s.stopped.notify_all();
    s.server.stop();
    if (s.thread.joinable()) s.thread.join();
}

} // namespace promo
