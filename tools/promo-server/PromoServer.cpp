#include "PromoServer.h"
#include <httplib.h>
#include <chrono>
#include <cstring>
#include <map>
#include <stb/stb_image_write.h>

namespace promo {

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

PromoServer::PromoServer() : m_impl(std::make_unique<Impl>()) {}

PromoServer::~PromoServer() { stop(); }

void PromoServer::setGames(std::vector<PromoGame> games)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->games = std::move(games);
}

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
        std::unique_lock<std::mutex> lock(s.mutex);
        s.stopped.wait_for(lock, std::chrono::seconds(30), [&s] { return s.stopping; });
    };
    auto list = [this, &s, record, silence](const httplib::Request& req, httplib::Response& res) {
        record(req);
        switch (m_fault.load()) {
        case Fault::Error500: res.status = 500; res.set_content("server error", "text/plain"); return;
        case Fault::Silent: silence(); return;
        case Fault::BadJson: res.set_content("{\"Code\":200,\"Data\":[{\"Name\":", "application/json"); return;
        case Fault::HugeBody: res.set_content(std::string(10 * 1024 * 1024, ' ') + "{}", "application/json"); return;
        default: break;
        }
        std::string body;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            body = s.listBody ? *s.listBody : listJson(s.games, m_fault.load() == Fault::Code404 ? 404 : 200);
        }
        res.set_content(body, "application/json");
    };
    s.server.Post("/api/MyAdRequestEvent", list);
    s.server.Get("/api/Promotion", list);
    auto report = [record](const httplib::Request& req, httplib::Response& res) {
        record(req);
        res.set_content("{\"Code\":200}", "application/json");
    };
    s.server.Post("/api/MyAdShowEvent", report);
    s.server.Post("/api/MyAdClickEvent", report);
    s.server.Get(R"(/icons/(\d+)\.png)", [this, record, silence](const httplib::Request& req, httplib::Response& res) {
        record(req);
        ++m_iconRequests;
        if (m_fault.load() == Fault::Silent) return silence();
        std::string png = iconPng(std::stoi(req.matches[1]));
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
    if (port == 0)
        s.port = s.server.bind_to_any_port("127.0.0.1");
    else
        s.port = s.server.bind_to_port("127.0.0.1", port) ? port : -1;
    if (s.port <= 0) return 0;
    s.thread = std::thread([&s] { s.server.listen_after_bind(); });
    for (int i = 0; i < 2000 && !s.server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return s.port;
}

void PromoServer::stop()
{
    Impl& s = *m_impl;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.stopping = true;
    }
    s.stopped.notify_all();
    s.server.stop();
    if (s.thread.joinable()) s.thread.join();
}

} // namespace promo
