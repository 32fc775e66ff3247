/*
 * Keeps one process-wide optional seed that overrides the clock while set; a fixed 0 still counts
 * as set.
 */
#include "app/RandomSeed.h"
#include "app/GameData.h"

namespace {
std::optional<long>& fixedSeed()
{
    static std::optional<long> seed;
    return seed;
}
} // namespace

long vaq_RandomSeed() { return fixedSeed() ? *fixedSeed() : long(GameData::now()); }

void vaq_SetRandomSeed(std::optional<long> seed) { fixedSeed() = seed; }
