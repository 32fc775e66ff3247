/*
 * Keeps the books on packs still being fetched: expect() numbers a pack and maps its files to it,
 * and arrived() removes it and runs the waiting jobs whose packs are now complete. Completeness is
 * worked out from those numbers on each query, so a pack can be in place and still count as on its
 * way behind an earlier one.
 */
#include "engine/base/AssetPacks.h"
#include "engine/base/Trace.h"
#include <algorithm>

namespace eng {

AssetPacks& AssetPacks::instance()
{
    static AssetPacks packs;
    return packs;
}

void AssetPacks::expect(const std::string& name, const std::vector<std::string>& files)
{
    Pack& pack = _onTheirWay[name];
    // A name keeps its first number when expected again, even after it arrived, so its place in
    // the order never moves.
    pack.order = _order.count(name) ? _order[name] : (_order[name] = _expected++);
    for (const auto& f : files) {
        pack.files.push_back(f);
        _fileToPack[f] = name;
    }
}

void AssetPacks::arrived(const std::string& name)
{
    auto it = _onTheirWay.find(name);
    if (it == _onTheirWay.end()) return;
    Pack pack = std::move(it->second);
    _onTheirWay.erase(it);
    for (const auto& f : pack.files) {
        auto fp = _fileToPack.find(f);
        // A later expect() may have given the file to another pack; that entry must stay.
        if (fp != _fileToPack.end() && fp->second == name) _fileToPack.erase(fp);
    }
    Trace::instance().record("pack", {{"name", name}});
    // The jobs whose packs are now complete, in the order they were given
    // (taken out first: a job may wait for another pack).
    std::vector<Job> ready, still;
    for (auto& job : _waiting) (hasArrived(job.pack) ? ready : still).push_back(std::move(job));
    _waiting = std::move(still);
    for (auto& job : ready) job.run();
}

bool AssetPacks::hasArrived(const std::string& name) const
{
    auto order = _order.find(name);
    if (order == _order.end()) return true;
    // With packs 0 and 1 expected and 1 in first, 0 <= 1 holds back both; once 0 arrives, both
    // count as arrived.
    for (const auto& [other, pack] : _onTheirWay)
        if (pack.order <= order->second) return false;
    return true;
}

std::string AssetPacks::packOnItsWay(const std::string& file) const
{
    auto it = _fileToPack.find(file);
    return it == _fileToPack.end() ? std::string() : it->second;
}

void AssetPacks::whenArrived(const std::string& name, std::function<void()> job)
{
    if (hasArrived(name)) {
        job();
        return;
    }
    _waiting.push_back({name, std::move(job)});
}

void AssetPacks::request(const std::string& name)
{
    if (hasArrived(name)) return;
    Trace::instance().record("pack", {{"request", name}});
    if (_onRequest) _onRequest(name);
}

std::vector<std::string> AssetPacks::onTheirWay() const
{
    // The map iterates by name, so the pairs put the number first to sort by expected order.
    std::vector<std::pair<int, std::string>> byOrder;
    for (const auto& [name, pack] : _onTheirWay) byOrder.emplace_back(pack.order, name);
    std::sort(byOrder.begin(), byOrder.end());
    std::vector<std::string> names;
    for (auto& [order, name] : byOrder) names.push_back(name);
    return names;
}

void AssetPacks::reset()
{
    _onTheirWay.clear();
    _order.clear();
    _waiting.clear();
    _fileToPack.clear();
    _onRequest = nullptr;
    _expected = 0;
}

} // namespace eng
