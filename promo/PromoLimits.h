#pragma once
// What the promotion server may send, at most. The server is the maker's own,
// but a misconfigured or hijacked one, or anything on the path of a plain-http
// request, must not be able to fill the player's memory or disk, freeze a
// frame or hold the game. Every cap is many times what a real server sends;
// past a cap the reply, entry or icon is refused as a whole, never cut to fit.
#include <cstddef>
#include <cstdint>

namespace PromoLimits {

// A real list reply is a few KB (a handful of games, four short texts each).
// The cap is on the decoded body: a gzip reply counts as what it unpacks to.
constexpr size_t kMaxReplyBytes = 256 * 1024;
// Entries kept from one list, in reply order; the rest are dropped. The
// pop-up shows the first one; a real list holds three to ten.
constexpr size_t kMaxEntries = 20;
// A game's "Name" (both languages with their ";"), in bytes. A real one is
// under 60; a longer one skips its game (laying out 400,000 characters froze
// a frame for seconds).
constexpr size_t kMaxNameBytes = 256;
// A store address, an icon path or an SN, in bytes; a longer one skips its game.
constexpr size_t kMaxTextBytes = 2048;
// An icon file: a real one is a few tens of KB. A download past this is cut
// off and deleted.
constexpr std::int64_t kMaxIconBytes = 512 * 1024;
// An icon's width and height in pixels, read from the file's header before
// anything is decoded: the pop-up shows it about 200 points wide, and a
// 1024 × 1024 picture is 4 MB of texture (a 16,000 × 16,000 one was 1 GB).
constexpr int kMaxIconSide = 1024;
// Seconds one icon download may take in all, connection included, and
// seconds it may send nothing before it is given up. A real icon takes well
// under a second.
constexpr int kIconTotalSeconds = 20;
constexpr int kIconStallSeconds = 10;
// A list request has the HTTP client's own limit: 10 s for the whole
// transfer. However long a transfer takes, a headless frame waits for it only
// in its first second (eng::MainThreadQueue::networkWait), and the game's exit
// cuts it at once.

} // namespace PromoLimits
