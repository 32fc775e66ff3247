#pragma once
// Files that arrive while the game runs. A page fetches the game's files in
// packs: the first before the game starts, the others in the background in the
// order a player reaches them. Before the launch the page says which packs are
// on their way and which files each brings; it reports each arrival when the
// pack's files are in place. On the desktop every file is there from the
// start: no pack is ever on its way, and every question here answers "arrived".
//
// A pack counts as arrived once its files and those of every pack expected
// before it are in: the page fetches them in that order, and a later pack may
// use an earlier one's files (makeup draws the face the spa brought).
//
// Main thread only. Jobs waiting for a pack run inside the arrived() call that
// completes it, in the order they were given.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {

class AssetPacks {
public:
    static AssetPacks& instance();

    // Pack `name` is on its way and brings `files` (resource names: "img/Spa.png").
    void expect(const std::string& name, const std::vector<std::string>& files);
    // Pack `name`'s files are in place: runs what waited for it. Unknown or repeated arrivals are ignored.
    void arrived(const std::string& name);
    // False while `name` or a pack expected before it is on its way; true for a pack never expected.
    bool hasArrived(const std::string& name) const;
    // The pack that still has to bring `file`, "" when the file is not on its way.
    std::string packOnItsWay(const std::string& file) const;
    // Runs `job` once `name` has arrived (at once when it has).
    void whenArrived(const std::string& name, std::function<void()> job);
    // A player waits for `name`: tells the fetcher, which brings it (in its turn,
    // or at once for a pack it fetches only when asked).
    void request(const std::string& name);
    // Who fetches the packs (the page); null: nobody to ask.
    void setRequestHandler(std::function<void(const std::string&)> handler) { _onRequest = std::move(handler); }
    // Packs on their way, in the order they were expected.
    std::vector<std::string> onTheirWay() const;

    // Forgets every pack, job and handler (tests).
    void reset();

private:
    struct Pack {
        std::vector<std::string> files;
        int order = 0;
    };
    struct Job {
        std::string pack;
        std::function<void()> run;
    };
    std::map<std::string, Pack> _onTheirWay;
    std::map<std::string, int> _order; // every pack ever expected, by name
    std::vector<Job> _waiting;
    std::map<std::string, std::string> _fileToPack;
    std::function<void(const std::string&)> _onRequest;
    int _expected = 0;
};

} // namespace eng
