#pragma once
// Whether this build may start threads of its own. The web build for a page
// that is not cross-origin isolated has no shared memory, so no threads: the
// work other builds hand to a thread (texture decoding, PNG encoding, the
// toolkit's jobs) runs on the main thread there, a piece at a time, between
// frames.
namespace eng {

class Threads {
public:
    static bool available();
    // Tests: behave as the build without threads does (false undoes it).
    static void setUnavailableForTesting(bool unavailable);
};

} // namespace eng
