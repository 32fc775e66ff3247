#pragma once
// What the game seeds its random draws with (at launch, and each time the
// exit dialog picks a promotion): the current time in seconds, unless the run
// fixes it, so that a replayed run draws the same pauses and pictures.
#include <optional>

long vaq_RandomSeed();
// Fixes the seed; an empty value goes back to the time.
void vaq_SetRandomSeed(std::optional<long> seed);
